// The bench's series, its statistics and its CSV rows.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ttff_bench.h"

namespace {

constexpr int X = kMilestoneNotReached;

TrialResult trialWithFix(int32_t fixMs, TrialOutcome outcome = TrialOutcome::Fixed)
{
    TrialResult t{};
    t.kind = TtffRestartKind::Cold;
    t.outcome = outcome;
    t.startUtc = TrialStartTime{2026, 12, 24, 7, 5, 9};
    for (int32_t& ms : t.milestoneMs)
        ms = X;
    t.milestoneMs[MilestoneFirstData] = 250;
    t.milestoneMs[MilestoneFirstFix] = fixMs;
    t.hdopAtFix = -1.0;
    return t;
}

struct StatisticsCase {
    const char* name;
    std::vector<TrialResult> trials;
    int fixed;
    int timedOut;
    double min, median, max, mean;
};

TEST(TtffStatistics, FiguresOverTheTrialsThatFixed)
{
    const TrialResult timeout = trialWithFix(X, TrialOutcome::TimedOut);
    const TrialResult stopped = trialWithFix(X, TrialOutcome::Stopped);
    const TrialResult interrupted = trialWithFix(X, TrialOutcome::Interrupted);
    const std::vector<StatisticsCase> cases = {
        {"odd count: the middle value",
         {trialWithFix(40000), trialWithFix(30000), trialWithFix(35000)},
         3,
         0,
         30.0,
         35.0,
         40.0,
         35.0},
        {"even count: the mean of the two middle values",
         {trialWithFix(31000), trialWithFix(30000), trialWithFix(36000), trialWithFix(60000)},
         4,
         0,
         30.0,
         33.5,
         60.0,
         39.25},
        {"timeouts excluded from the figures and counted",
         {trialWithFix(30000), timeout, trialWithFix(32000), timeout},
         2,
         2,
         30.0,
         31.0,
         32.0,
         31.0},
        {"stopped and interrupted trials count nowhere",
         {stopped, trialWithFix(2000), interrupted},
         1,
         0,
         2.0,
         2.0,
         2.0,
         2.0},
        {"a kept fix is a figure too",
         {trialWithFix(800, TrialOutcome::FixKept), trialWithFix(1200)},
         2,
         0,
         0.8,
         1.0,
         1.2,
         1.0},
        {"nothing fixed: no figures", {timeout, timeout, timeout}, 0, 3, 0, 0, 0, 0},
        {"no trials", {}, 0, 0, 0, 0, 0, 0},
    };
    for (const StatisticsCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TrialStatistics s =
            trialStatistics(c.trials.data(), static_cast<int>(c.trials.size()), MilestoneFirstFix);
        EXPECT_EQ(s.fixed, c.fixed);
        EXPECT_EQ(s.timedOut, c.timedOut);
        EXPECT_DOUBLE_EQ(s.minSeconds, c.min);
        EXPECT_DOUBLE_EQ(s.medianSeconds, c.median);
        EXPECT_DOUBLE_EQ(s.maxSeconds, c.max);
        EXPECT_DOUBLE_EQ(s.meanSeconds, c.mean);
    }
}

TEST(TtffStatistics, TextAndBadArguments)
{
    const TrialResult trials[] = {trialWithFix(30000), trialWithFix(X, TrialOutcome::TimedOut)};
    const TrialStatistics s = trialStatistics(trials, 2, MilestoneFirstFix);
    char text[160];
    formatStatistics("first fix", s, text, sizeof text);
    EXPECT_STREQ(text,
                 "first fix: min 30.0  median 30.0  max 30.0  mean 30.0 s (1 fixed, 1 timed out)");
    formatStatistics("3D fix", trialStatistics(trials, 2, Milestone3dFix), text, sizeof text);
    EXPECT_STREQ(text, "3D fix: no figures (2 timed out)");
    EXPECT_EQ(trialStatistics(trials, 2, kTtffMilestoneCount).fixed, 0);
    EXPECT_EQ(trialStatistics(nullptr, 2, MilestoneFirstFix).fixed, 0);
}

TEST(TtffCsv, HeaderAndRows)
{
    char line[256];
    formatCsvHeader(line, sizeof line);
    EXPECT_STREQ(line, "kind,start_utc,first_data_s,first_tracked_s,first_fix_s,fix_3d_s,"
                       "time_valid_s,satellites_used,hdop,outcome\r\n");

    TrialResult fixed = trialWithFix(34200);
    fixed.milestoneMs[MilestoneFirstTracked] = 5001;
    fixed.milestoneMs[Milestone3dFix] = 36000;
    fixed.milestoneMs[MilestoneTimeValid] = 34200;
    fixed.satellitesUsedAtFix = 7;
    fixed.hdopAtFix = 1.25;
    const struct {
        TrialResult trial;
        const char* row;
    } cases[] = {
        {fixed, "cold,2026-12-24T07:05:09Z,0.250,5.001,34.200,36.000,34.200,7,1.2,fixed\r\n"},
        {trialWithFix(X, TrialOutcome::TimedOut),
         "cold,2026-12-24T07:05:09Z,0.250,,,,,,,timeout\r\n"},
    };
    for (const auto& c : cases) {
        formatCsvRow(c.trial, line, sizeof line);
        EXPECT_STREQ(line, c.row);
    }
    // A short buffer gets a cut, terminated row.
    char shortLine[20];
    EXPECT_EQ(formatCsvRow(fixed, shortLine, sizeof shortLine), 19u);
    EXPECT_EQ(std::string(shortLine), "cold,2026-12-24T07:");
}

// An hdop no receiver reports (too big to print in the row, infinite, not a number) leaves
// its field empty, so the row keeps its line end and its columns.
TEST(TtffCsv, HdopOutOfAnyRangeLeavesItsFieldEmpty)
{
    const struct {
        double hdop;
        const char* row;
    } cases[] = {
        {9999.9, "cold,2026-12-24T07:05:09Z,0.250,,34.200,,,,9999.9,fixed\r\n"},
        {1e4, "cold,2026-12-24T07:05:09Z,0.250,,34.200,,,,,fixed\r\n"},
        {1e300, "cold,2026-12-24T07:05:09Z,0.250,,34.200,,,,,fixed\r\n"},
        {HUGE_VAL, "cold,2026-12-24T07:05:09Z,0.250,,34.200,,,,,fixed\r\n"},
        {std::nan(""), "cold,2026-12-24T07:05:09Z,0.250,,34.200,,,,,fixed\r\n"},
    };
    for (const auto& c : cases) {
        TrialResult trial = trialWithFix(34200);
        trial.hdopAtFix = c.hdop;
        char line[256];
        formatCsvRow(trial, line, sizeof line);
        EXPECT_STREQ(line, c.row) << c.hdop;
    }
}

// The series driven as the dialogs drive it: ask, send, feed the trials back.
TEST(TtffBench, AfterFixSeriesWaitsTheSettleTimeBetweenTrials)
{
    BenchPlan plan;
    plan.trials = 3;
    plan.startAfterFix = true;
    plan.settleMs = 5000;
    TtffBench bench;
    ASSERT_TRUE(bench.begin(plan, 1000));
    EXPECT_EQ(bench.poll(1000), BenchStep::SendRestart);
    bench.restartSent(1000, true);
    EXPECT_EQ(bench.poll(2000), BenchStep::Idle);
    bench.trialEnded(trialWithFix(30000), 31000);
    EXPECT_EQ(bench.poll(35999), BenchStep::Idle);
    EXPECT_EQ(bench.msUntilNextRestart(35999), 1u);
    EXPECT_EQ(bench.poll(36000), BenchStep::SendRestart);
    bench.restartSent(36000, true);
    bench.trialEnded(trialWithFix(X, TrialOutcome::TimedOut), 216000);
    EXPECT_EQ(bench.poll(221000), BenchStep::SendRestart);
    bench.restartSent(221000, true);
    EXPECT_TRUE(bench.active());
    bench.trialEnded(trialWithFix(31000), 252000);
    EXPECT_FALSE(bench.active());
    EXPECT_EQ(bench.poll(252000), BenchStep::Finished);
    EXPECT_EQ(bench.poll(253000), BenchStep::Idle);
    EXPECT_EQ(bench.trialCount(), 3);
    EXPECT_FALSE(bench.stopped());
}

TEST(TtffBench, IntervalSeriesCountsFromEachRestart)
{
    BenchPlan plan;
    plan.trials = 3;
    plan.startAfterFix = false;
    plan.intervalMs = 60000;
    TtffBench bench;
    ASSERT_TRUE(bench.begin(plan, 0));
    ASSERT_EQ(bench.poll(0), BenchStep::SendRestart);
    bench.restartSent(0, true);
    bench.trialEnded(trialWithFix(30000), 31000);
    EXPECT_EQ(bench.poll(59999), BenchStep::Idle);
    ASSERT_EQ(bench.poll(60000), BenchStep::SendRestart);
    bench.restartSent(60000, true);
    // A trial that outlasts the interval: the next restart follows its end at once.
    bench.trialEnded(trialWithFix(X, TrialOutcome::TimedOut), 130000);
    EXPECT_EQ(bench.poll(130000), BenchStep::SendRestart);
}

TEST(TtffBench, StopInMidTrialKeepsTheStoppedTrialAndAsksForNothingMore)
{
    BenchPlan plan;
    plan.trials = 5;
    TtffBench bench;
    ASSERT_TRUE(bench.begin(plan, 0));
    ASSERT_EQ(bench.poll(0), BenchStep::SendRestart);
    bench.restartSent(0, true);
    bench.trialEnded(trialWithFix(30000), 30000);
    ASSERT_EQ(bench.poll(35000), BenchStep::SendRestart);
    bench.restartSent(35000, true);
    bench.stop();
    EXPECT_FALSE(bench.active());
    EXPECT_TRUE(bench.stopped());
    bench.trialEnded(trialWithFix(X, TrialOutcome::Stopped), 36000);
    EXPECT_EQ(bench.trialCount(), 2);
    EXPECT_EQ(bench.trial(1).outcome, TrialOutcome::Stopped);
    EXPECT_EQ(bench.poll(36000), BenchStep::Finished);
    for (uint32_t t = 36000; t < 400000; t += 1000)
        ASSERT_NE(bench.poll(t), BenchStep::SendRestart);
    // A late trial of another restart is not taken in.
    bench.trialEnded(trialWithFix(1000), 400000);
    EXPECT_EQ(bench.trialCount(), 2);
}

TEST(TtffBench, StopWhileWaitingAndFailedWrites)
{
    BenchPlan plan;
    TtffBench bench;
    ASSERT_TRUE(bench.begin(plan, 0));
    bench.restartSent(0, true);
    bench.trialEnded(trialWithFix(30000), 30000);
    bench.stop();
    bench.trialEnded(trialWithFix(1000), 31000);  // nothing was running: not taken
    EXPECT_EQ(bench.trialCount(), 1);
    EXPECT_EQ(bench.poll(40000), BenchStep::Finished);

    ASSERT_TRUE(bench.begin(plan, 50000));
    EXPECT_EQ(bench.trialCount(), 0);
    ASSERT_EQ(bench.poll(50000), BenchStep::SendRestart);
    bench.restartSent(50000, false);
    EXPECT_FALSE(bench.active());
    EXPECT_EQ(bench.poll(50000), BenchStep::Finished);
}

TEST(TtffBench, PlansThatCannotRun)
{
    const struct {
        int trials;
        bool afterFix;
        uint32_t intervalMs;
        uint32_t timeoutMs;
        bool runs;
    } cases[] = {
        {5, true, 0, 60000, true},  {1, false, 1000, 1000, true}, {100, true, 0, 60000, true},
        {0, true, 0, 60000, false}, {101, true, 0, 60000, false}, {5, false, 999, 60000, false},
        {5, true, 0, 999, false},
    };
    for (const auto& c : cases) {
        BenchPlan plan;
        plan.trials = c.trials;
        plan.startAfterFix = c.afterFix;
        plan.intervalMs = c.intervalMs;
        plan.timeoutMs = c.timeoutMs;
        EXPECT_EQ(benchPlanProblem(plan) == nullptr, c.runs) << c.trials << " " << c.intervalMs;
        TtffBench bench;
        EXPECT_EQ(bench.begin(plan, 0), c.runs);
        EXPECT_EQ(bench.active(), c.runs);
    }
}

}  // namespace
