#include "ttff_tracker.h"

#include <cstdio>

namespace {

// snprintf's result made safe to add up: never past the end, never negative.
size_t clampedLength(int written, size_t capacity)
{
    if (written < 0 || capacity == 0)
        return 0;
    return static_cast<size_t>(written) < capacity ? static_cast<size_t>(written) : capacity - 1;
}

double seconds(int32_t ms)
{
    return ms / 1000.0;
}

}  // namespace

const char* restartKindTitle(TtffRestartKind kind)
{
    switch (kind) {
    case TtffRestartKind::Hot:
        return "Hot start";
    case TtffRestartKind::Warm:
        return "Warm start";
    case TtffRestartKind::Cold:
        return "Cold start";
    case TtffRestartKind::Factory:
        return "Factory reset";
    }
    return "Restart";
}

const char* restartKindWord(TtffRestartKind kind)
{
    switch (kind) {
    case TtffRestartKind::Hot:
        return "hot";
    case TtffRestartKind::Warm:
        return "warm";
    case TtffRestartKind::Cold:
        return "cold";
    case TtffRestartKind::Factory:
        return "factory";
    }
    return "restart";
}

bool restartKindFromMode(uint8_t mode, TtffRestartKind* kind)
{
    // The command forms' reset configuration: the low nibble is the kind, the higher bits
    // switch extra output on. 0 is what a hot start sends in the handheld's form.
    switch (mode & 0x0F) {
    case 0:
    case 1:
        *kind = TtffRestartKind::Hot;
        return true;
    case 2:
        *kind = TtffRestartKind::Warm;
        return true;
    case 4:
        *kind = TtffRestartKind::Cold;
        return true;
    case 8:
        *kind = TtffRestartKind::Factory;
        return true;
    default:
        return false;
    }
}

const char* trialOutcomeWord(TrialOutcome outcome)
{
    switch (outcome) {
    case TrialOutcome::Running:
        return "running";
    case TrialOutcome::Fixed:
        return "fixed";
    case TrialOutcome::FixKept:
        return "kept";
    case TrialOutcome::TimedOut:
        return "timeout";
    case TrialOutcome::Interrupted:
        return "interrupted";
    case TrialOutcome::Stopped:
        return "stopped";
    }
    return "unknown";
}

void TtffTracker::reach(int milestone, uint32_t nowMs)
{
    if (!running_ || trial_.milestoneMs[milestone] != kMilestoneNotReached)
        return;
    const uint32_t elapsed = nowMs - startMs_;
    trial_.milestoneMs[milestone] =
        elapsed > 0x7FFFFFFFu ? 0x7FFFFFFF : static_cast<int32_t>(elapsed);
}

void TtffTracker::settleKeptTracking()
{
    if (!waitingForTrackLoss_)
        return;
    waitingForTrackLoss_ = false;
    if (trial_.milestoneMs[MilestoneFirstTracked] == kMilestoneNotReached)
        trial_.milestoneMs[MilestoneFirstTracked] = keptTrackedMs_;
}

void TtffTracker::finish(TrialOutcome outcome, uint32_t nowMs)
{
    if (!running_)
        return;
    settleKeptTracking();
    running_ = false;
    trial_.outcome = outcome;
    const uint32_t elapsed = nowMs - startMs_;
    trial_.endedMs = elapsed > 0x7FFFFFFFu ? 0x7FFFFFFF : static_cast<int32_t>(elapsed);
    if (finishedCount_ == kFinishedQueue) {
        // Nobody takes them: keep the newest.
        for (int i = 1; i < kFinishedQueue; ++i)
            finished_[i - 1] = finished_[i];
        --finishedCount_;
    }
    finished_[finishedCount_++] = trial_;
}

bool TtffTracker::takeFinished(TrialResult* result)
{
    if (finishedCount_ == 0)
        return false;
    *result = finished_[0];
    for (int i = 1; i < finishedCount_; ++i)
        finished_[i - 1] = finished_[i];
    --finishedCount_;
    return true;
}

void TtffTracker::start(TtffRestartKind kind, uint32_t nowMs, const TrialStartTime& startUtc)
{
    finish(TrialOutcome::Interrupted, nowMs);
    trial_ = TrialResult{};
    trial_.kind = kind;
    trial_.outcome = TrialOutcome::Running;
    trial_.startUtc = startUtc;
    trial_.fixPresentAtStart = receiverHasFix();
    for (int32_t& ms : trial_.milestoneMs)
        ms = kMilestoneNotReached;
    trial_.hdopAtFix = -1.0;
    hasTrial_ = true;
    running_ = true;
    startMs_ = nowMs;
    waitingForLoss_ = trial_.fixPresentAtStart;
    trial_.oldFixReported = trial_.fixPresentAtStart;
    keptFixMs_ = kMilestoneNotReached;
    kept3dMs_ = kMilestoneNotReached;
    keptSatellites_ = 0;
    keptHdop_ = -1.0;
    waitingForTrackLoss_ = lastTracked_ != 0;
    keptTrackedMs_ = kMilestoneNotReached;
}

void TtffTracker::stop(uint32_t nowMs)
{
    finish(TrialOutcome::Stopped, nowMs);
}

void TtffTracker::observeData(uint32_t nowMs)
{
    reach(MilestoneFirstData, nowMs);
}

void TtffTracker::observeTracked(uint32_t nowMs, int trackedSatellites)
{
    lastTracked_ = trackedSatellites > 0 ? trackedSatellites : 0;
    if (!running_)
        return;
    if (waitingForTrackLoss_) {
        if (trackedSatellites <= 0)
            waitingForTrackLoss_ = false;
        else if (keptTrackedMs_ == kMilestoneNotReached)
            keptTrackedMs_ = static_cast<int32_t>((nowMs - startMs_) & 0x7FFFFFFFu);
        return;
    }
    if (trackedSatellites > 0)
        reach(MilestoneFirstTracked, nowMs);
}

void TtffTracker::observeTimeValid(uint32_t nowMs)
{
    reach(MilestoneTimeValid, nowMs);
}

void TtffTracker::noteFixDetails(const FixReport& report)
{
    if (trial_.satellitesUsedAtFix == 0 && report.satellitesUsed > 0)
        trial_.satellitesUsedAtFix = report.satellitesUsed;
    if (trial_.hdopAtFix < 0.0 && report.hdop >= 0.0)
        trial_.hdopAtFix = report.hdop;
}

void TtffTracker::observeFix(uint32_t nowMs, const FixReport& report)
{
    lastDimension_ = report.dimension;
    if (!running_)
        return;
    const int32_t elapsed = static_cast<int32_t>((nowMs - startMs_) & 0x7FFFFFFFu);
    if (waitingForLoss_) {
        if (report.dimension == FixDimension::None) {
            // Lost once: from here on a fix is the receiver's new one.
            waitingForLoss_ = false;
            trial_.oldFixReported = false;
            return;
        }
        if (keptFixMs_ == kMilestoneNotReached)
            keptFixMs_ = elapsed;
        if (report.dimension == FixDimension::ThreeD && kept3dMs_ == kMilestoneNotReached)
            kept3dMs_ = elapsed;
        if (keptSatellites_ == 0)
            keptSatellites_ = report.satellitesUsed;
        if (keptHdop_ < 0.0)
            keptHdop_ = report.hdop;
        return;
    }
    if (report.dimension == FixDimension::None)
        return;
    reach(MilestoneFirstFix, nowMs);
    if (report.dimension == FixDimension::ThreeD)
        reach(Milestone3dFix, nowMs);
    noteFixDetails(report);
}

void TtffTracker::tick(uint32_t nowMs)
{
    if (!running_)
        return;
    const uint32_t elapsed = nowMs - startMs_;
    if (waitingForLoss_ && elapsed >= limits.keptFixWindowMs &&
        keptFixMs_ != kMilestoneNotReached) {
        trial_.milestoneMs[MilestoneFirstFix] = keptFixMs_;
        trial_.milestoneMs[Milestone3dFix] = kept3dMs_;
        trial_.satellitesUsedAtFix = keptSatellites_;
        trial_.hdopAtFix = keptHdop_;
        finish(TrialOutcome::FixKept, nowMs);
        return;
    }
    const int32_t firstFix = trial_.milestoneMs[MilestoneFirstFix];
    if (firstFix != kMilestoneNotReached) {
        const bool complete = trial_.milestoneMs[Milestone3dFix] != kMilestoneNotReached &&
                              trial_.milestoneMs[MilestoneTimeValid] != kMilestoneNotReached;
        if (complete || elapsed - static_cast<uint32_t>(firstFix) >= limits.afterFixWaitMs)
            finish(TrialOutcome::Fixed, nowMs);
        return;
    }
    if (elapsed >= limits.timeoutMs)
        finish(TrialOutcome::TimedOut, nowMs);
}

size_t formatTrialReadout(const TrialResult& trial, uint32_t elapsedMs, char* out, size_t capacity)
{
    if (!out || capacity == 0)
        return 0;
    const char* title = restartKindTitle(trial.kind);
    const int32_t* ms = trial.milestoneMs;
    int written = 0;
    switch (trial.outcome) {
    case TrialOutcome::Running:
        if (ms[MilestoneFirstFix] != kMilestoneNotReached)
            written = std::snprintf(out, capacity, "%s: first fix %.1f s, waiting for 3D (%.1f s)",
                                    title, seconds(ms[MilestoneFirstFix]), elapsedMs / 1000.0);
        else if (trial.oldFixReported)
            written = std::snprintf(out, capacity, "%s: old fix still reported, %.1f s", title,
                                    elapsedMs / 1000.0);
        else
            written = std::snprintf(out, capacity, "%s: waiting for first fix... %.1f s", title,
                                    elapsedMs / 1000.0);
        break;
    case TrialOutcome::Fixed:
    case TrialOutcome::FixKept: {
        const char* kept =
            trial.outcome == TrialOutcome::FixKept ? ", fix kept through the restart" : "";
        if (ms[Milestone3dFix] != kMilestoneNotReached)
            written =
                std::snprintf(out, capacity, "%s: first fix %.1f s (3D %.1f s)%s", title,
                              seconds(ms[MilestoneFirstFix]), seconds(ms[Milestone3dFix]), kept);
        else
            written = std::snprintf(out, capacity, "%s: first fix %.1f s (no 3D)%s", title,
                                    seconds(ms[MilestoneFirstFix]), kept);
        break;
    }
    case TrialOutcome::TimedOut:
        written =
            std::snprintf(out, capacity, "%s: no fix within %.0f s", title, trial.endedMs / 1000.0);
        break;
    case TrialOutcome::Interrupted:
        written = std::snprintf(out, capacity, "%s: interrupted by another restart", title);
        break;
    case TrialOutcome::Stopped:
        written = std::snprintf(out, capacity, "%s: stopped", title);
        break;
    }
    return clampedLength(written, capacity);
}

size_t formatTrialShort(const TrialResult& trial, uint32_t elapsedMs, char* out, size_t capacity)
{
    if (!out || capacity == 0)
        return 0;
    int written = 0;
    switch (trial.outcome) {
    case TrialOutcome::Running:
        written = std::snprintf(out, capacity, "TTFF %u s...", elapsedMs / 1000u);
        break;
    case TrialOutcome::Fixed:
        written = std::snprintf(out, capacity, "TTFF %.1f s",
                                seconds(trial.milestoneMs[MilestoneFirstFix]));
        break;
    case TrialOutcome::FixKept:
        written = std::snprintf(out, capacity, "TTFF kept");
        break;
    case TrialOutcome::TimedOut:
        written = std::snprintf(out, capacity, "No fix");
        break;
    case TrialOutcome::Interrupted:
    case TrialOutcome::Stopped:
        written = std::snprintf(out, capacity, "Stopped");
        break;
    }
    return clampedLength(written, capacity);
}

size_t formatTrialTimes(const TrialResult& trial, char* out, size_t capacity)
{
    if (!out || capacity == 0)
        return 0;
    out[0] = '\0';
    size_t length = 0;
    for (int m = 0; m < kTtffMilestoneCount; ++m) {
        const char* separator = m == 0 ? "" : " / ";
        int written;
        if (trial.milestoneMs[m] == kMilestoneNotReached)
            written = std::snprintf(out + length, capacity - length, "%s-", separator);
        else
            written = std::snprintf(out + length, capacity - length, "%s%.1f", separator,
                                    seconds(trial.milestoneMs[m]));
        length += clampedLength(written, capacity - length);
    }
    int written = std::snprintf(out + length, capacity - length, " s");
    length += clampedLength(written, capacity - length);
    if (trial.outcome != TrialOutcome::Fixed) {
        written = std::snprintf(out + length, capacity - length, " (%s)",
                                trialOutcomeWord(trial.outcome));
        length += clampedLength(written, capacity - length);
    }
    return length;
}
