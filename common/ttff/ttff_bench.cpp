#include "ttff_bench.h"

#include <cstdio>

namespace {

size_t clampedLength(int written, size_t capacity)
{
    if (written < 0 || capacity == 0)
        return 0;
    return static_cast<size_t>(written) < capacity ? static_cast<size_t>(written) : capacity - 1;
}

// Later deadlines compare correctly across the tick counter's wrap.
bool reached(uint32_t nowMs, uint32_t deadlineMs)
{
    return static_cast<int32_t>(nowMs - deadlineMs) >= 0;
}

bool countsInFigures(TrialOutcome outcome)
{
    return outcome == TrialOutcome::Fixed || outcome == TrialOutcome::FixKept ||
           outcome == TrialOutcome::TimedOut;
}

}  // namespace

const char* benchPlanProblem(const BenchPlan& plan)
{
    if (plan.trials < 1 || plan.trials > kMaxBenchTrials)
        return "The number of trials must be between 1 and 100.";
    if (plan.timeoutMs < 1000)
        return "The time limit per trial must be at least 1 second.";
    if (!plan.startAfterFix && plan.intervalMs < 1000)
        return "The interval between restarts must be at least 1 second.";
    return nullptr;
}

TrialStatistics trialStatistics(const TrialResult* trials, int count, int milestone)
{
    TrialStatistics s{};
    if (!trials || milestone < 0 || milestone >= kTtffMilestoneCount)
        return s;
    int32_t sorted[kMaxBenchTrials];
    int n = 0;
    for (int i = 0; i < count; ++i) {
        if (!countsInFigures(trials[i].outcome))
            continue;
        const int32_t ms = trials[i].milestoneMs[milestone];
        if (ms == kMilestoneNotReached || n == kMaxBenchTrials) {
            ++s.timedOut;
            continue;
        }
        // Insertion keeps the few values sorted without any allocation.
        int at = n++;
        while (at > 0 && sorted[at - 1] > ms) {
            sorted[at] = sorted[at - 1];
            --at;
        }
        sorted[at] = ms;
    }
    s.fixed = n;
    if (n == 0)
        return s;
    double sum = 0;
    for (int i = 0; i < n; ++i)
        sum += sorted[i];
    s.minSeconds = sorted[0] / 1000.0;
    s.maxSeconds = sorted[n - 1] / 1000.0;
    s.meanSeconds = sum / n / 1000.0;
    s.medianSeconds = (n % 2 == 1)
                          ? sorted[n / 2] / 1000.0
                          : (sorted[n / 2 - 1] + static_cast<double>(sorted[n / 2])) / 2000.0;
    return s;
}

size_t formatStatistics(const char* label, const TrialStatistics& s, char* out, size_t capacity)
{
    if (!out || capacity == 0)
        return 0;
    int written;
    if (s.fixed == 0)
        written = std::snprintf(out, capacity, "%s: no figures (%d timed out)", label, s.timedOut);
    else
        written = std::snprintf(out, capacity,
                                "%s: min %.1f  median %.1f  max %.1f  mean %.1f s (%d fixed, %d "
                                "timed out)",
                                label, s.minSeconds, s.medianSeconds, s.maxSeconds, s.meanSeconds,
                                s.fixed, s.timedOut);
    return clampedLength(written, capacity);
}

size_t formatCsvHeader(char* out, size_t capacity)
{
    if (!out || capacity == 0)
        return 0;
    const int written =
        std::snprintf(out, capacity,
                      "kind,start_utc,first_data_s,first_tracked_s,first_fix_s,fix_3d_s,"
                      "time_valid_s,satellites_used,hdop,outcome\r\n");
    return clampedLength(written, capacity);
}

size_t formatCsvRow(const TrialResult& trial, char* out, size_t capacity)
{
    if (!out || capacity == 0)
        return 0;
    const TrialStartTime& t = trial.startUtc;
    int written = std::snprintf(out, capacity, "%s,%04u-%02u-%02uT%02u:%02u:%02uZ",
                                restartKindWord(trial.kind), t.year, t.month, t.day, t.hour,
                                t.minute, t.second);
    size_t length = clampedLength(written, capacity);
    for (int m = 0; m < kTtffMilestoneCount; ++m) {
        if (trial.milestoneMs[m] == kMilestoneNotReached)
            written = std::snprintf(out + length, capacity - length, ",");
        else
            written = std::snprintf(out + length, capacity - length, ",%.3f",
                                    trial.milestoneMs[m] / 1000.0);
        length += clampedLength(written, capacity - length);
    }
    const bool fixed = trial.milestoneMs[MilestoneFirstFix] != kMilestoneNotReached;
    if (fixed && trial.satellitesUsedAtFix > 0)
        written = std::snprintf(out + length, capacity - length, ",%u", trial.satellitesUsedAtFix);
    else
        written = std::snprintf(out + length, capacity - length, ",");
    length += clampedLength(written, capacity - length);
    if (fixed && trial.hdopAtFix >= 0.0 && trial.hdopAtFix < kCsvHdopLimit)
        written = std::snprintf(out + length, capacity - length, ",%.1f", trial.hdopAtFix);
    else
        written = std::snprintf(out + length, capacity - length, ",");
    length += clampedLength(written, capacity - length);
    written =
        std::snprintf(out + length, capacity - length, ",%s\r\n", trialOutcomeWord(trial.outcome));
    length += clampedLength(written, capacity - length);
    return length;
}

bool TtffBench::begin(const BenchPlan& plan, uint32_t nowMs)
{
    if (benchPlanProblem(plan))
        return false;
    plan_ = plan;
    count_ = 0;
    state_ = State::WaitingToSend;
    finishedShown_ = false;
    stoppedByUser_ = false;
    awaitingStoppedTrial_ = false;
    nextSendMs_ = nowMs;
    lastSendMs_ = nowMs;
    return true;
}

BenchStep TtffBench::poll(uint32_t nowMs)
{
    switch (state_) {
    case State::WaitingToSend:
        return reached(nowMs, nextSendMs_) ? BenchStep::SendRestart : BenchStep::Idle;
    case State::Done:
        if (finishedShown_)
            return BenchStep::Idle;
        finishedShown_ = true;
        return BenchStep::Finished;
    default:
        return BenchStep::Idle;
    }
}

void TtffBench::restartSent(uint32_t nowMs, bool written)
{
    if (state_ != State::WaitingToSend)
        return;
    lastSendMs_ = nowMs;
    if (!written) {
        state_ = State::Done;
        return;
    }
    state_ = State::TrialRunning;
}

void TtffBench::trialEnded(const TrialResult& trial, uint32_t nowMs)
{
    if (state_ == State::Done && awaitingStoppedTrial_) {
        // The trial the stop cut short: kept in the list and the file, out of the figures.
        awaitingStoppedTrial_ = false;
        if (count_ < kMaxBenchTrials)
            trials_[count_++] = trial;
        return;
    }
    if (state_ != State::TrialRunning)
        return;
    if (count_ < kMaxBenchTrials)
        trials_[count_++] = trial;
    if (count_ >= plan_.trials) {
        state_ = State::Done;
        return;
    }
    state_ = State::WaitingToSend;
    if (plan_.startAfterFix) {
        nextSendMs_ = nowMs + plan_.settleMs;
    } else {
        const uint32_t due = lastSendMs_ + plan_.intervalMs;
        nextSendMs_ = reached(nowMs, due) ? nowMs : due;
    }
}

void TtffBench::stop()
{
    if (state_ != State::TrialRunning && state_ != State::WaitingToSend)
        return;
    awaitingStoppedTrial_ = state_ == State::TrialRunning;
    stoppedByUser_ = true;
    state_ = State::Done;
}

uint32_t TtffBench::msUntilNextRestart(uint32_t nowMs) const
{
    if (state_ != State::WaitingToSend || reached(nowMs, nextSendMs_))
        return 0;
    return nextSendMs_ - nowMs;
}
