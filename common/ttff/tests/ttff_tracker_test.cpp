// The milestone tracker driven by scripted report sequences, as a receiver sends them
// around a restart.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ttff_tracker.h"

namespace {

constexpr int X = kMilestoneNotReached;

// One scripted step: a report, a restart, a clock tick or a stop, at a tick time.
struct Step {
    char what;  // 'D' data, 'T' tracked satellites, 'F' fix dimension, 'V' time valid,
                // 'S' restart written (value = kind), 'K' clock tick, 'X' stop
    uint32_t atMs;
    int value = 0;
};

struct Expected {
    TrialOutcome outcome;
    bool fixPresentAtStart;
    int32_t milestones[kTtffMilestoneCount];  // data, tracked, fix, 3D, time valid
};

struct TrackerCase {
    const char* name;
    std::vector<Step> steps;
    // Every trial handed out by takeFinished, in order.
    std::vector<Expected> finished;
};

constexpr TrialStartTime kStart{2026, 12, 24, 7, 30, 0};

void play(TtffTracker& tracker, const Step& step)
{
    switch (step.what) {
    case 'D':
        tracker.observeData(step.atMs);
        break;
    case 'T':
        tracker.observeTracked(step.atMs, step.value);
        break;
    case 'F':
        tracker.observeFix(step.atMs, FixReport{static_cast<FixDimension>(step.value), 7, 1.2});
        break;
    case 'V':
        tracker.observeTimeValid(step.atMs);
        break;
    case 'S':
        tracker.start(static_cast<TtffRestartKind>(step.value), step.atMs, kStart);
        break;
    case 'K':
        tracker.tick(step.atMs);
        break;
    case 'X':
        tracker.stop(step.atMs);
        break;
    }
}

// A receiver report of one second: a sentence, its satellites and its fix.
std::vector<Step> second(uint32_t atMs, int tracked, int dimension)
{
    return {{'D', atMs}, {'T', atMs, tracked}, {'F', atMs, dimension}, {'K', atMs}};
}

std::vector<Step> join(std::initializer_list<std::vector<Step>> parts)
{
    std::vector<Step> all;
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

const int kCold = static_cast<int>(TtffRestartKind::Cold);
const int kHot = static_cast<int>(TtffRestartKind::Hot);

std::vector<TrackerCase> trackerCases()
{
    return {
        {"cold start from no fix: each milestone when it first comes",
         join({second(0, 0, 0),
               {{'S', 1000, kCold}},
               second(1400, 0, 0),
               second(6000, 3, 0),
               {{'V', 8000}},
               second(31000, 6, 2),
               second(33000, 7, 3),
               second(34000, 7, 3)}),
         {{TrialOutcome::Fixed, false, {400, 5000, 30000, 32000, 7000}}}},
        {"fix kept through a hot start: reported as kept once the window has passed",
         join({second(0, 8, 3),
               {{'S', 500, kHot}},
               second(1000, 8, 3),
               second(2000, 8, 3),
               second(5000, 8, 3),
               second(5600, 8, 3)}),
         {{TrialOutcome::FixKept, true, {500, 500, 500, 500, X}}}},
        {"fix lost and regained: the stale fix after the restart does not count",
         join({second(0, 8, 3),
               {{'S', 500, kHot}},
               second(1000, 8, 3),
               second(2000, 0, 0),
               second(3000, 4, 0),
               second(4000, 6, 3),
               {{'V', 4000}, {'K', 4100}}}),
         {{TrialOutcome::Fixed, true, {500, 2500, 3500, 3500, 3500}}}},
        {"satellites tracked at the restart count once lost; a stale report does not",
         join({second(0, 8, 3),
               {{'S', 500, kCold}},
               second(700, 8, 3),
               second(1700, 0, 0),
               second(3000, 2, 0),
               second(6000, 5, 3),
               {{'V', 6000}, {'K', 6001}}}),
         {{TrialOutcome::Fixed, true, {200, 2500, 5500, 5500, 5500}}}},
        {"satellites never lost through a warm start: the first report after it counts",
         join({second(0, 6, 0),
               {{'S', 0, 1}},
               second(300, 6, 0),
               second(1300, 7, 0),
               second(5300, 7, 2),
               {{'V', 5300}},
               second(6300, 7, 3)}),
         {{TrialOutcome::Fixed, false, {300, 300, 5300, 6300, 5300}}}},
        {"2D before 3D: both times kept, the readout waits for the 3D fix",
         join({{{'S', 0, kCold}},
               second(10000, 4, 2),
               {{'V', 10000}},
               second(11000, 4, 2),
               second(12500, 5, 3)}),
         {{TrialOutcome::Fixed, false, {10000, 10000, 10000, 12500, 10000}}}},
        {"2D only: the trial ends a while after the first fix without a 3D time",
         join({{{'S', 0, kCold}}, second(10000, 3, 2), second(19999, 3, 2), second(20000, 3, 2)}),
         {{TrialOutcome::Fixed, false, {10000, 10000, 10000, X, X}}}},
        {"no fix before the timeout: timed out, the milestones reached are kept",
         join({{{'S', 0, kCold}},
               second(2000, 0, 0),
               second(9000, 2, 0),
               second(29999, 2, 0),
               second(30000, 2, 0)}),
         {{TrialOutcome::TimedOut, false, {2000, 9000, X, X, X}}}},
        {"a restart during a trial interrupts it; the new trial counts from its own restart",
         join({{{'S', 0, kCold}},
               second(1000, 0, 0),
               second(5000, 2, 0),
               {{'S', 8000, kCold}},
               second(9000, 0, 0),
               second(20000, 5, 3),
               {{'V', 20000}, {'K', 20001}}}),
         {{TrialOutcome::Interrupted, false, {1000, 5000, X, X, X}},
          {TrialOutcome::Fixed, false, {1000, 12000, 12000, 12000, 12000}}}},
        {"stopped by the user in mid-trial",
         join({{{'S', 0, kCold}}, second(1000, 0, 0), {{'X', 1500}}, second(2000, 5, 3)}),
         {{TrialOutcome::Stopped, false, {1000, X, X, X, X}}}},
        {"no satellite report before the restart: the first one may be stale, its loss counts",
         join({{{'S', 0, kCold}},
               second(200, 6, 0),
               second(1200, 0, 0),
               second(2500, 3, 0),
               second(9000, 5, 3),
               {{'V', 9000}, {'K', 9001}}}),
         {{TrialOutcome::Fixed, false, {200, 2500, 9000, 9000, 9000}}}},
        {"reports before any restart start no trial",
         join({second(0, 8, 3), second(1000, 8, 3)}),
         {}},
    };
}

TEST(TtffTracker, ScriptedSequences)
{
    for (const TrackerCase& c : trackerCases()) {
        SCOPED_TRACE(c.name);
        TtffTracker tracker;
        tracker.limits.timeoutMs = 30000;
        tracker.limits.afterFixWaitMs = 10000;
        tracker.limits.keptFixWindowMs = 5000;
        for (const Step& step : c.steps)
            play(tracker, step);
        std::vector<TrialResult> got;
        TrialResult r{};
        while (tracker.takeFinished(&r))
            got.push_back(r);
        ASSERT_EQ(got.size(), c.finished.size());
        for (size_t i = 0; i < got.size(); ++i) {
            SCOPED_TRACE("trial " + std::to_string(i));
            EXPECT_STREQ(trialOutcomeWord(got[i].outcome), trialOutcomeWord(c.finished[i].outcome));
            EXPECT_EQ(got[i].fixPresentAtStart, c.finished[i].fixPresentAtStart);
            for (int m = 0; m < kTtffMilestoneCount; ++m)
                EXPECT_EQ(got[i].milestoneMs[m], c.finished[i].milestones[m]) << "milestone " << m;
        }
        EXPECT_FALSE(tracker.running());
    }
}

TEST(TtffTracker, FixDetailsComeFromTheFirstReportThatCarriesThem)
{
    TtffTracker tracker;
    tracker.start(TtffRestartKind::Warm, 0, kStart);
    tracker.observeFix(3000, FixReport{FixDimension::TwoD, 0, -1.0});  // a report without them
    tracker.observeFix(3000, FixReport{FixDimension::ThreeD, 6, 1.7});
    tracker.observeFix(4000, FixReport{FixDimension::ThreeD, 9, 0.9});
    EXPECT_EQ(tracker.current().satellitesUsedAtFix, 6);
    EXPECT_DOUBLE_EQ(tracker.current().hdopAtFix, 1.7);
    EXPECT_EQ(tracker.current().kind, TtffRestartKind::Warm);
    EXPECT_EQ(tracker.current().startUtc.minute, 30);
}

// The old fix is named only while the receiver still reports it: once it dropped it, every
// readout says no fix and so does the trial, until the new fix.
TEST(TtffTracker, ReadoutSaysWaitingOnceTheOldFixIsGone)
{
    TtffTracker tracker;
    tracker.observeFix(0, FixReport{FixDimension::ThreeD, 8, 0.9});
    tracker.start(TtffRestartKind::Hot, 1000, kStart);
    char text[128];
    formatTrialReadout(tracker.current(), tracker.elapsedMs(1500), text, sizeof text);
    EXPECT_STREQ(text, "Hot start: old fix still reported, 0.5 s");
    tracker.observeFix(2000, FixReport{FixDimension::None, 0, -1.0});
    formatTrialReadout(tracker.current(), tracker.elapsedMs(13000), text, sizeof text);
    EXPECT_STREQ(text, "Hot start: waiting for first fix... 12.0 s");
    EXPECT_TRUE(tracker.current().fixPresentAtStart) << "the record keeps what the start saw";
    tracker.observeFix(14000, FixReport{FixDimension::TwoD, 5, 1.2});
    formatTrialReadout(tracker.current(), tracker.elapsedMs(14500), text, sizeof text);
    EXPECT_STREQ(text, "Hot start: first fix 13.0 s, waiting for 3D (13.5 s)");
}

TEST(TtffTracker, ReadoutOfAnEndedTrialDoesNotRunOn)
{
    TtffTracker tracker;
    tracker.limits.timeoutMs = 60000;
    tracker.start(TtffRestartKind::Cold, 0, kStart);
    tracker.tick(60000);
    ASSERT_FALSE(tracker.running());
    EXPECT_EQ(tracker.current().endedMs, 60000);
    char text[96];
    formatTrialReadout(tracker.current(), tracker.elapsedMs(95000), text, sizeof text);
    EXPECT_STREQ(text, "Cold start: no fix within 60 s");
}

TEST(TtffTracker, TimesSurviveTheTickCounterWrapping)
{
    TtffTracker tracker;
    const uint32_t start = 0xFFFFF000u;
    tracker.start(TtffRestartKind::Cold, start, kStart);
    tracker.observeFix(start + 36000, FixReport{FixDimension::ThreeD, 5, 1.0});
    tracker.observeTimeValid(start + 36000);
    tracker.tick(start + 36000);
    TrialResult r{};
    ASSERT_TRUE(tracker.takeFinished(&r));
    EXPECT_EQ(r.milestoneMs[MilestoneFirstFix], 36000);
}

struct ReadoutCase {
    TrialOutcome outcome;
    bool fixPresent;
    int32_t fixMs;
    int32_t fix3dMs;
    uint32_t elapsedMs;
    const char* text;
    const char* shortText;
};

TEST(TtffTracker, ReadoutTexts)
{
    const ReadoutCase cases[] = {
        {TrialOutcome::Running, false, X, X, 12345, "Cold start: waiting for first fix... 12.3 s",
         "TTFF 12 s..."},
        {TrialOutcome::Running, true, X, X, 1500, "Cold start: old fix still reported, 1.5 s",
         "TTFF 1 s..."},
        {TrialOutcome::Running, false, 34200, X, 35000,
         "Cold start: first fix 34.2 s, waiting for 3D (35.0 s)", "TTFF 35 s..."},
        {TrialOutcome::Fixed, false, 34200, 36000, 36000,
         "Cold start: first fix 34.2 s (3D 36.0 s)", "TTFF 34.2 s"},
        {TrialOutcome::Fixed, false, 34200, X, 44200, "Cold start: first fix 34.2 s (no 3D)",
         "TTFF 34.2 s"},
        {TrialOutcome::FixKept, true, 800, 800, 5000,
         "Cold start: first fix 0.8 s (3D 0.8 s), fix kept through the restart", "TTFF kept"},
        {TrialOutcome::TimedOut, false, X, X, 180000, "Cold start: no fix within 180 s", "No fix"},
    };
    for (const ReadoutCase& c : cases) {
        TrialResult trial{};
        trial.kind = TtffRestartKind::Cold;
        trial.outcome = c.outcome;
        trial.fixPresentAtStart = c.fixPresent;
        trial.oldFixReported = c.fixPresent;
        for (int32_t& ms : trial.milestoneMs)
            ms = X;
        trial.milestoneMs[MilestoneFirstFix] = c.fixMs;
        trial.milestoneMs[Milestone3dFix] = c.fix3dMs;
        if (c.outcome != TrialOutcome::Running)
            trial.endedMs = static_cast<int32_t>(c.elapsedMs);
        char text[96];
        formatTrialReadout(trial, c.elapsedMs, text, sizeof text);
        EXPECT_STREQ(text, c.text);
        formatTrialShort(trial, c.elapsedMs, text, sizeof text);
        EXPECT_STREQ(text, c.shortText);
    }
}

TEST(TtffTracker, ReadoutIsCutToItsBuffer)
{
    TrialResult trial{};
    trial.kind = TtffRestartKind::Factory;
    trial.outcome = TrialOutcome::Running;
    for (int32_t& ms : trial.milestoneMs)
        ms = X;
    char text[12];
    const size_t length = formatTrialReadout(trial, 1000, text, sizeof text);
    EXPECT_EQ(length, 11u);
    EXPECT_STREQ(text, "Factory res");
    char times[10];
    EXPECT_EQ(formatTrialTimes(trial, times, sizeof times), 9u);
    EXPECT_EQ(formatTrialReadout(trial, 1000, text, 0), 0u);
}

TEST(TtffTracker, RestartModesOfTheCommandForms)
{
    const struct {
        uint8_t mode;
        bool known;
        TtffRestartKind kind;
    } cases[] = {{0, true, TtffRestartKind::Hot},        {1, true, TtffRestartKind::Hot},
                 {2, true, TtffRestartKind::Warm},       {4, true, TtffRestartKind::Cold},
                 {8, true, TtffRestartKind::Factory},    {0x34, true, TtffRestartKind::Cold},
                 {0x38, true, TtffRestartKind::Factory}, {3, false, TtffRestartKind::Hot},
                 {0x0F, false, TtffRestartKind::Hot}};
    for (const auto& c : cases) {
        TtffRestartKind kind = TtffRestartKind::Hot;
        EXPECT_EQ(restartKindFromMode(c.mode, &kind), c.known) << int(c.mode);
        if (c.known) {
            EXPECT_EQ(kind, c.kind) << int(c.mode);
        }
    }
}

}  // namespace
