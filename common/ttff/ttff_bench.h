// The TTFF bench: a series of restarts of one kind, their statistics and their CSV file.
// The series runs on the caller's clock; the caller writes the restarts it asks for and
// feeds the trials back. No platform calls, no allocation.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ttff_tracker.h"

constexpr int kMaxBenchTrials = 100;

struct BenchPlan {
    TtffRestartKind kind = TtffRestartKind::Cold;
    int trials = 5;  // 1 .. kMaxBenchTrials
    // Next restart as soon as the previous trial ended plus settleMs, or else intervalMs
    // after the previous restart (never before the previous trial ended).
    bool startAfterFix = true;
    uint32_t intervalMs = 120000;
    uint32_t settleMs = 5000;
    uint32_t timeoutMs = 180000;
};

// Why a plan cannot run, as a sentence for the user; null when it can.
const char* benchPlanProblem(const BenchPlan& plan);

struct TrialStatistics {
    int fixed;     // trials that reached the milestone (these make the figures)
    int timedOut;  // trials that did not: left out of the figures, counted here
    double minSeconds;
    double medianSeconds;
    double maxSeconds;
    double meanSeconds;
};

// Figures of one milestone over the trials that reached it. Stopped and interrupted
// trials count in neither figure. With no trial fixed all seconds are 0.
TrialStatistics trialStatistics(const TrialResult* trials, int count, int milestone);
// "first fix: min 30.1  median 33.0  max 40.2  mean 34.0 s (5 fixed, 0 timed out)".
size_t formatStatistics(const char* label, const TrialStatistics& statistics, char* out,
                        size_t capacity);

// The CSV: a header line, then one line per trial, each ending in CR LF. Seconds with
// three decimals, an empty field for a milestone that did not come.
// An hdop from this on (or not a number) is no reading but damage, and too wide for a row:
// its field is left empty, as for a receiver that did not say.
constexpr double kCsvHdopLimit = 10000.0;
size_t formatCsvHeader(char* out, size_t capacity);
size_t formatCsvRow(const TrialResult& trial, char* out, size_t capacity);

enum class BenchStep : uint8_t {
    Idle,         // no series, or waiting: nothing to do now
    SendRestart,  // write the restart now, then call restartSent
    Finished,     // the series ended (all trials done or stopped): shown once
};

class TtffBench {
public:
    // Starts a series; the first restart is due at once. False (and nothing starts) for a
    // plan benchPlanProblem refuses.
    bool begin(const BenchPlan& plan, uint32_t nowMs);
    // What to do now. While a trial runs the tracker decides when it ends.
    BenchStep poll(uint32_t nowMs);
    // The restart was written (or could not be: the trial then counts as stopped and the
    // series ends, since a receiver that cannot be reached gives no figures).
    void restartSent(uint32_t nowMs, bool written);
    // A trial the tracker handed out; trials of restarts the bench did not send are ignored.
    // After a stop in mid-trial, the Stopped trial is still taken into the list.
    void trialEnded(const TrialResult& trial, uint32_t nowMs);
    // Stops the series: no further restart is asked for. A restart is only ever asked for
    // whole, so the receiver is never left with half a command.
    void stop();

    bool active() const
    {
        return state_ == State::WaitingToSend || state_ == State::TrialRunning;
    }
    bool trialRunning() const
    {
        return state_ == State::TrialRunning;
    }
    bool stopped() const
    {
        return stoppedByUser_;
    }
    const BenchPlan& plan() const
    {
        return plan_;
    }
    int trialCount() const
    {
        return count_;
    }
    const TrialResult& trial(int index) const
    {
        return trials_[index];
    }
    const TrialResult* trials() const
    {
        return trials_;
    }
    // Milliseconds until the next restart is due (0 when due or none is waiting).
    uint32_t msUntilNextRestart(uint32_t nowMs) const;

private:
    enum class State : uint8_t { Idle, WaitingToSend, TrialRunning, Done };
    BenchPlan plan_{};
    State state_ = State::Idle;
    bool finishedShown_ = false;
    bool stoppedByUser_ = false;
    bool awaitingStoppedTrial_ = false;  // stopped mid-trial: its Stopped result still comes
    uint32_t nextSendMs_ = 0;
    uint32_t lastSendMs_ = 0;
    int count_ = 0;
    TrialResult trials_[kMaxBenchTrials]{};
};
