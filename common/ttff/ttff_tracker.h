// Time to first fix after a restart the program sent: the milestone tracker that watches
// the receiver's reports, and the readout texts made from its trials.
//
// The tracker is fed every decoded report, whether a trial runs or not, so that at the
// moment a restart is written it already knows whether the receiver had a fix. Times are
// the caller's millisecond tick (a wrapping 32-bit counter is fine: only differences are
// used). No platform calls, no allocation.
#pragma once

#include <cstddef>
#include <cstdint>

enum class TtffRestartKind : uint8_t { Hot = 0, Warm = 1, Cold = 2, Factory = 3 };
constexpr int kTtffRestartKindCount = 4;

// "Hot start", "Warm start", "Cold start", "Factory reset".
const char* restartKindTitle(TtffRestartKind kind);
// "hot", "warm", "cold", "factory" (the CSV's words).
const char* restartKindWord(TtffRestartKind kind);
// The kind a restart mode bit of the command forms names (1 hot, 2 warm, 4 cold, 8 factory;
// the higher configuration bits are ignored). False for anything else.
bool restartKindFromMode(uint8_t mode, TtffRestartKind* kind);

// What the receiver reached, in the order they usually come.
enum TtffMilestone : int {
    MilestoneFirstData = 0,     // any sentence or frame
    MilestoneFirstTracked = 1,  // a satellite with a signal (SNR above 0)
    MilestoneFirstFix = 2,      // a 2D fix or better
    Milestone3dFix = 3,
    MilestoneTimeValid = 4,  // UTC with a valid date
};
constexpr int kTtffMilestoneCount = 5;
constexpr int32_t kMilestoneNotReached = -1;

enum class TrialOutcome : uint8_t {
    Running = 0,
    Fixed,        // the fix came (or came back) after the restart
    FixKept,      // the receiver never dropped the fix it had when the restart was sent
    TimedOut,     // no fix within the trial's time limit
    Interrupted,  // another restart was sent before this one fixed
    Stopped,      // the user stopped the series
};

// "fixed", "kept", "timeout", "interrupted", "stopped" ("running" for a trial in progress).
const char* trialOutcomeWord(TrialOutcome outcome);

// UTC on the PC when the restart was written.
struct TrialStartTime {
    uint16_t year;
    uint8_t month;
    uint8_t day;
    uint8_t hour;
    uint8_t minute;
    uint8_t second;
};

struct TrialResult {
    TtffRestartKind kind;
    TrialOutcome outcome;
    TrialStartTime startUtc;
    bool fixPresentAtStart;
    // While it runs: the receiver still reports the fix it had before the restart (it has not
    // dropped it yet), so the readouts' fix is not the new one.
    bool oldFixReported;
    // Milliseconds from the restart's last byte; kMilestoneNotReached when it did not come.
    int32_t milestoneMs[kTtffMilestoneCount];
    int32_t endedMs;              // when the trial ended, from the restart; 0 while it runs
    uint8_t satellitesUsedAtFix;  // 0 when the receiver did not say
    double hdopAtFix;             // below 0 when the receiver did not say
};

enum class FixDimension : uint8_t { None = 0, TwoD = 2, ThreeD = 3 };

// One report about the fix: a GGA, a GSA, a SiRF navigation message.
struct FixReport {
    FixDimension dimension;
    uint8_t satellitesUsed;  // 0 when this report does not carry it
    double hdop;             // below 0 when this report does not carry it
};

struct TrackerLimits {
    uint32_t timeoutMs = 300000;  // no fix by then: the trial timed out
    // After the first fix, how long the trial still waits for a 3D fix and a valid time.
    uint32_t afterFixWaitMs = 10000;
    // A fix held at the restart that is still there this long afterwards was never
    // dropped: the receiver kept it through the restart.
    uint32_t keptFixWindowMs = 5000;
};

class TtffTracker {
public:
    TrackerLimits limits;

    // ---- Reports, in the order the receiver sent them.
    void observeData(uint32_t nowMs);
    // Satellites with a signal in the latest satellite report.
    void observeTracked(uint32_t nowMs, int trackedSatellites);
    void observeFix(uint32_t nowMs, const FixReport& report);
    void observeTimeValid(uint32_t nowMs);

    // The restart's last byte was written at nowMs. A trial still running is ended as
    // Interrupted (and handed out by takeFinished) before the new one starts.
    void start(TtffRestartKind kind, uint32_t nowMs, const TrialStartTime& startUtc);
    // Ends a running trial as Stopped.
    void stop(uint32_t nowMs);
    // Time-driven ends (timeout, kept fix, the wait for 3D after the first fix); call it
    // at least a few times a second while a trial runs.
    void tick(uint32_t nowMs);

    bool running() const
    {
        return running_;
    }
    // The trial in progress, or the last one that ended.
    const TrialResult& current() const
    {
        return trial_;
    }
    bool hasTrial() const
    {
        return hasTrial_;
    }
    uint32_t elapsedMs(uint32_t nowMs) const
    {
        return nowMs - startMs_;
    }
    // A trial that ended since the last call (oldest first; two can be waiting when a
    // restart interrupted a trial that had just ended). False when none.
    bool takeFinished(TrialResult* result);
    // What the receiver reports right now, whatever the trials.
    bool receiverHasFix() const
    {
        return lastDimension_ != FixDimension::None;
    }

private:
    void reach(int milestone, uint32_t nowMs);
    void finish(TrialOutcome outcome, uint32_t nowMs);
    void noteFixDetails(const FixReport& report);
    void settleKeptTracking();

    static constexpr int kFinishedQueue = 4;
    TrialResult trial_{};
    TrialResult finished_[kFinishedQueue]{};
    int finishedCount_ = 0;
    bool hasTrial_ = false;
    bool running_ = false;
    uint32_t startMs_ = 0;
    // A fix held when the restart was written counts only once it was lost, unless it is
    // never lost; until then the fix reports after the restart are only provisional.
    bool waitingForLoss_ = false;
    int32_t keptFixMs_ = kMilestoneNotReached;
    int32_t kept3dMs_ = kMilestoneNotReached;
    uint8_t keptSatellites_ = 0;
    double keptHdop_ = -1.0;
    FixDimension lastDimension_ = FixDimension::None;
    // Satellites tracked at the restart are treated like a held fix: the reports still on
    // their way from before it must not count, so they count once the receiver lost them
    // all, or when it never did. Before the first satellite report nobody knows what the
    // receiver tracks, and what comes first may still be from before the restart.
    bool waitingForTrackLoss_ = false;
    int32_t keptTrackedMs_ = kMilestoneNotReached;
    int lastTracked_ = -1;  // -1: no satellite report yet
};

// The readout: the running clock while a trial runs ("Cold start: waiting for first fix...
// 12.3 s"), then its result ("Cold start: first fix 34.2 s (3D 36.0 s)"). elapsedMs is read only
// while the trial runs. Always NUL-terminated; returns the length written.
size_t formatTrialReadout(const TrialResult& trial, uint32_t elapsedMs, char* out, size_t capacity);
// The same for a narrow place (a status bar part): "TTFF 12 s..." while it runs, then
// "TTFF 34.2 s", "TTFF kept", "No fix", "Stopped"; the "TTFF " may be left off where
// even that is too wide.
size_t formatTrialShort(const TrialResult& trial, uint32_t elapsedMs, char* out, size_t capacity);
// One trial's times for a list line: "3.2 / 5.0 / 34.2 / 36.0 / 34.5 s" style, "-" where
// a milestone did not come, followed by the outcome when it is not a plain fix.
size_t formatTrialTimes(const TrialResult& trial, char* out, size_t capacity);
