#include "baud_hunt.h"

#include "connection_problem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<uint32_t> candidatesOf(const BaudHunt& hunt)
{
    return std::vector<uint32_t>(hunt.candidates, hunt.candidates + hunt.candidateCount);
}

// A receiver at `receiverRate` that sends a burst of `burst` valid sentences every second
// (starting at `firstBurstMs`), heard only when the hunt listens at that rate. Runs the
// hunt on a 100 ms tick and returns the last step and the time it came.
struct Outcome {
    BaudHuntStep step;
    uint32_t atMs;
    uint32_t rate;
    int tried;
};

Outcome runAgainst(uint32_t remembered, uint32_t receiverRate, uint32_t burst, uint32_t startMs)
{
    BaudHunt hunt;
    hunt.start(remembered, startMs);
    for (uint32_t elapsed = 0; elapsed <= 20000; elapsed += 100) {
        const uint32_t now = startMs + elapsed;
        // Sentences of a burst 300 ms into each second: a switch just before or after it.
        if (elapsed % 1000 == 300 && hunt.rate() == receiverRate)
            for (uint32_t i = 0; i < burst; ++i)
                hunt.noteValidSentence();
        const BaudHuntStep step = hunt.step(now);
        if (step == BaudHuntStep::Locked || step == BaudHuntStep::GaveUp)
            return {step, elapsed, hunt.rate(), hunt.ratesTried()};
    }
    return {BaudHuntStep::Listen, 0, 0, 0};
}

}  // namespace

// The remembered rate first, then the likely ones, each rate once; a remembered rate that
// is not offered (or none) leaves the likely order alone.
TEST(BaudHuntOrder, RememberedRateFirstThenMostLikely)
{
    struct Case {
        uint32_t remembered;
        std::vector<uint32_t> order;
    };
    const Case cases[] = {
        {0, {9600, 4800, 38400, 115200, 57600, 19200}},
        {9600, {9600, 4800, 38400, 115200, 57600, 19200}},
        {19200, {19200, 9600, 4800, 38400, 115200, 57600}},
        {115200, {115200, 9600, 4800, 38400, 57600, 19200}},
        {250000, {9600, 4800, 38400, 115200, 57600, 19200}},
        {1, {9600, 4800, 38400, 115200, 57600, 19200}},
    };
    for (const Case& c : cases) {
        BaudHunt hunt;
        hunt.start(c.remembered, 0);
        EXPECT_EQ(candidatesOf(hunt), c.order) << "remembered " << c.remembered;
        EXPECT_EQ(hunt.rate(), c.order.front());
        EXPECT_EQ(hunt.ratesTried(), 1);
    }
}

// Every offered rate is found within the limit, from every remembered rate, also when the
// tick count wraps during the hunt; a silent line gives up within the limit after trying
// every rate.
TEST(BaudHuntRun, FindsEachRateWithinTheLimit)
{
    const uint32_t remembered[] = {0, 4800, 19200, 115200};
    const uint32_t starts[] = {1000, 0xFFFFFFFFu - 4000};
    for (uint32_t start : starts)
        for (uint32_t from : remembered)
            for (uint32_t rate : kBaudRates) {
                const Outcome o = runAgainst(from, rate, 5, start);
                EXPECT_EQ(o.step, BaudHuntStep::Locked) << rate << " from " << from;
                EXPECT_EQ(o.rate, rate) << rate << " from " << from;
                EXPECT_LE(o.atMs, kBaudHuntLimitMs) << rate << " from " << from;
            }
    for (uint32_t start : starts) {
        const Outcome silent = runAgainst(9600, 0, 0, start);
        EXPECT_EQ(silent.step, BaudHuntStep::GaveUp);
        EXPECT_EQ(silent.tried, kBaudRateCount);
        EXPECT_LE(silent.atMs, kBaudHuntLimitMs);
    }
}

// One valid sentence is not enough: line noise at a wrong rate passes a checksum now and
// then. Two lock, and the count starts over at each new rate. One sentence earns the rate
// one more listening time (a receiver sending one sentence a second), within the limit.
TEST(BaudHuntRun, LocksOnlyOnTwoSentencesAtTheSameRate)
{
    struct Case {
        std::vector<uint32_t> sentencesPerRate;  // valid sentences in each listening time
        BaudHuntStep last;
        uint32_t rate;
    };
    const Case cases[] = {
        {{2}, BaudHuntStep::Locked, 9600},
        {{1, 1}, BaudHuntStep::Locked, 9600},
        {{1, 0, 2}, BaudHuntStep::Locked, 4800},
        {{0, 1, 0, 1}, BaudHuntStep::GaveUp, 38400},
        {{0, 0, 0, 0, 0, 3}, BaudHuntStep::Locked, 19200},
        {{0, 0, 9}, BaudHuntStep::Locked, 38400},
        // One sentence at every rate: the extra listening times use up the limit, and the
        // last rate gets only what is left of it.
        {{1, 0, 1, 0, 1, 0, 0}, BaudHuntStep::GaveUp, 115200},
    };
    for (const Case& c : cases) {
        BaudHunt hunt;
        uint32_t now = 5000;
        hunt.start(0, now);
        BaudHuntStep step = BaudHuntStep::Listen;
        for (size_t i = 0; i < c.sentencesPerRate.size(); ++i) {
            for (uint32_t n = 0; n < c.sentencesPerRate[i]; ++n)
                hunt.noteValidSentence();
            now += kBaudHuntListenMs;
            step = hunt.step(now);
            if (step == BaudHuntStep::Locked)
                break;
        }
        // Still listening at the end of the table: the limit ends the hunt.
        if (step != BaudHuntStep::Locked && step != BaudHuntStep::GaveUp)
            step = hunt.step(now + kBaudHuntLimitMs);
        EXPECT_EQ(step, c.last) << c.sentencesPerRate.size() << " rates";
        EXPECT_EQ(hunt.rate(), c.rate);
        // A hunt that has ended stays ended.
        EXPECT_EQ(hunt.step(now + 1), c.last);
    }
}

// Stepping is tied to the listening time and the overall limit, not to how often the
// caller asks.
TEST(BaudHuntRun, StepsOnlyWhenTheListeningTimeIsOver)
{
    BaudHunt hunt;
    hunt.start(0, 100);
    EXPECT_EQ(hunt.step(100), BaudHuntStep::Listen);
    EXPECT_EQ(hunt.step(100 + kBaudHuntListenMs - 1), BaudHuntStep::Listen);
    EXPECT_EQ(hunt.step(100 + kBaudHuntListenMs), BaudHuntStep::TryRate);
    EXPECT_EQ(hunt.rate(), 4800u);
    EXPECT_EQ(hunt.step(100 + kBaudHuntListenMs + 1), BaudHuntStep::Listen);
    // A caller that was held up past the limit gets a final answer, not another rate.
    EXPECT_EQ(hunt.step(100 + kBaudHuntLimitMs), BaudHuntStep::GaveUp);
    EXPECT_EQ(hunt.ratesTried(), 2);
    char status[40];
    hunt.formatStatus(status, sizeof status);
    EXPECT_EQ(std::string(status), "trying 4800 baud (2 of 6)");

    // Sentences noted after the end change nothing.
    hunt.noteValidSentence();
    hunt.noteValidSentence();
    EXPECT_EQ(hunt.step(100 + kBaudHuntLimitMs + 1), BaudHuntStep::GaveUp);
}

// Switches that each took longer than planned (a loaded PC) push the last candidate past the
// limit: it still gets its whole listening time and locks, and no further rate is tried.
TEST(BaudHuntRun, TheLastCandidateListensItsWholeTimeAfterSlowSwitches)
{
    BaudHunt hunt;
    hunt.start(0, 0);
    uint32_t now = 0;
    const uint32_t slowSwitch = kBaudHuntListenMs + 150;
    while (hunt.ratesTried() < kBaudRateCount) {
        now += slowSwitch;
        ASSERT_EQ(hunt.step(now), BaudHuntStep::TryRate) << now;
    }
    ASSERT_EQ(hunt.rate(), 19200u);
    ASSERT_GT(now + kBaudHuntListenMs, kBaudHuntLimitMs) << "the case needs a late start";
    EXPECT_EQ(hunt.step(now + kBaudHuntListenMs - 200), BaudHuntStep::Listen);
    hunt.noteValidSentence();
    hunt.noteValidSentence();
    EXPECT_EQ(hunt.step(now + kBaudHuntListenMs - 100), BaudHuntStep::Locked);
    EXPECT_EQ(hunt.rate(), 19200u);

    BaudHunt silent;
    silent.start(0, 0);
    now = 0;
    while (silent.ratesTried() < kBaudRateCount)
        silent.step(now += slowSwitch);
    EXPECT_EQ(silent.step(now + kBaudHuntListenMs), BaudHuntStep::GaveUp);
}

// A hunt that found nothing says which rates it tried and whether anything arrived.
TEST(BaudHuntText, FailureNamesTheRatesTried)
{
    struct Case {
        ConnectionEvidence evidence;
        int rateCount;
        const char* text;
    };
    const uint32_t rates[] = {9600, 4800, 38400, 115200, 57600, 19200};
    const Case cases[] = {
        {{true, 0, 0, 0, 19200},
         6,
         "Nothing arrived on COM3 at any rate tried (9600, 4800, 38400, 115200, 57600 and "
         "19200 baud). Check that the receiver is on and connected to this port."},
        {{true, 0, 5120, 0, 19200},
         6,
         "5120 bytes arrived on COM3 but no valid NMEA sentence at any rate tried (9600, 4800, "
         "38400, 115200, 57600 and 19200 baud). Check that the receiver sends NMEA, or choose "
         "its rate."},
        {{true, 0, 0, 0, 4800},
         1,
         "Nothing arrived on COM3 at any rate tried (9600 baud). Check that the receiver is on "
         "and connected to this port."},
        // An open that failed reads as without a hunt.
        {{false, 2, 0, 0, 9600},
         1,
         "COM3 does not exist (error 2). Plug the receiver in or choose another port."},
        {{true, 0, 10, 0, 9600},
         0,
         "10 bytes arrived on COM3 but no valid NMEA sentence: probably the wrong baud rate. "
         "Tried 9600 baud; choose another rate."},
    };
    for (const Case& c : cases) {
        char text[256];
        formatBaudHuntProblem(c.evidence, rates, c.rateCount, "COM3", text, sizeof text);
        EXPECT_EQ(std::string(text), c.text);
    }
    // A short buffer is cut, never overrun.
    char small[12];
    small[11] = 'x';
    formatBaudHuntProblem(cases[0].evidence, rates, 6, "COM3", small, 11);
    EXPECT_EQ(std::string(small), "Nothing ar");
    EXPECT_EQ(small[11], 'x');
}

namespace {

// A PC under load while the hunt runs against a 1 Hz receiver: the window code may run late,
// the reader may hold what arrived for a while (the line is then not caught up), each
// retune may be confirmed late, and the reader may hand over a chunk read at the rate before
// after the retune (two valid sentences of that rate).
struct HuntLoad {
    const char* name;
    uint32_t uiStallFromMs, uiStallForMs;
    uint32_t readerStallFromMs, readerStallForMs;
    uint32_t confirmLateMs;
    bool staleChunks;
};

const HuntLoad kHuntLoads[] = {
    {"idle PC", 0, 0, 0, 0, 0, false},
    {"window code late by 3 s", 1000, 3000, 0, 0, 0, false},
    {"reader holds the bytes for 2.5 s", 0, 0, 3000, 2500, 0, false},
    {"every retune confirmed 1.2 s late", 0, 0, 0, 0, 1200, false},
    {"chunks of the rate before", 0, 0, 0, 0, 0, true},
    {"all of it", 2000, 2500, 6000, 2000, 700, true},
};

struct LoadedOutcome {
    BaudHuntStep step;
    uint32_t rate;
};

LoadedOutcome runLoaded(uint32_t receiverRate, const HuntLoad& load)
{
    BaudHunt hunt;
    hunt.start(0, 0);
    uint32_t port = hunt.rate();
    uint32_t retunedAt = 0;
    uint32_t bytes = 0, queuedBytes = 0, queuedSentences = 0;
    bool staleDue = false;
    auto within = [](uint32_t t, uint32_t from, uint32_t length) {
        return length > 0 && t >= from && t - from < length;
    };
    for (uint32_t t = 0; t <= 120000; t += 10) {
        // A burst of five sentences (about 400 bytes) 700 ms into each second: noise at
        // any other rate.
        if (t % 1000 == 700) {
            queuedBytes += 400;
            if (port == receiverRate)
                queuedSentences += 5;
        }
        const bool readerHeld = within(t, load.readerStallFromMs, load.readerStallForMs) ||
                                t - retunedAt < load.confirmLateMs;
        if (!readerHeld) {
            bytes += queuedBytes;
            queuedBytes = 0;
        }
        if (within(t, load.uiStallFromMs, load.uiStallForMs) || t % 100 != 0)
            continue;
        if (staleDue) {
            staleDue = false;
            hunt.noteValidSentence();
            hunt.noteValidSentence();
        }
        if (!readerHeld) {
            for (; queuedSentences > 0; --queuedSentences)
                hunt.noteValidSentence();
        }
        hunt.noteLine(!readerHeld && queuedBytes == 0, bytes, t);
        const BaudHuntStep step = hunt.step(t);
        if (step == BaudHuntStep::Locked || step == BaudHuntStep::GaveUp)
            return {step, hunt.rate()};
        if (step == BaudHuntStep::TryRate) {
            port = hunt.rate();
            retunedAt = t;
            bytes = queuedBytes = queuedSentences = 0;  // the purge
            staleDue = load.staleChunks;
            hunt.retuned(t);
        }
    }
    return {BaudHuntStep::Listen, 0};
}

}  // namespace

// Under each load the hunt locks on the receiver's rate, whichever candidate it is (the
// first, one in the middle, the last), and gives up only on a line with no receiver.
TEST(BaudHuntRun, LoadedPcFindsTheRateItWouldFindIdle)
{
    for (const HuntLoad& load : kHuntLoads) {
        for (uint32_t rate : kLikelyBaudRates) {
            SCOPED_TRACE(std::string(load.name) + " at " + std::to_string(rate));
            const LoadedOutcome found = runLoaded(rate, load);
            EXPECT_EQ(found.step, BaudHuntStep::Locked);
            EXPECT_EQ(found.rate, rate);
        }
        SCOPED_TRACE(load.name);
        EXPECT_EQ(runLoaded(0, load).step, BaudHuntStep::GaveUp);
    }
}

// Bytes that keep coming without a sentence lengthen a rate's time a little; a rate is
// left only at a moment the line is caught up; the time before the retune is confirmed
// does not count, nor do sentences judged before it.
TEST(BaudHuntRun, ListeningTimeFollowsTheLine)
{
    BaudHunt hunt;
    hunt.start(0, 0);
    hunt.noteLine(true, 0, 0);
    EXPECT_EQ(hunt.step(kBaudHuntListenMs), BaudHuntStep::TryRate);
    const uint32_t t0 = kBaudHuntListenMs;
    hunt.retuned(t0);
    hunt.noteValidSentence();
    hunt.noteValidSentence();
    hunt.noteLine(false, 40, t0 + 5000);
    EXPECT_EQ(hunt.step(t0 + 5000), BaudHuntStep::Listen) << "the sentences came before";
    hunt.noteLine(true, 40, t0 + 5000);
    EXPECT_EQ(hunt.step(t0 + 5000), BaudHuntStep::Listen) << "the time starts now";
    const uint32_t t1 = t0 + 5000;
    hunt.noteLine(false, 80, t1 + kBaudHuntListenMs);
    EXPECT_EQ(hunt.step(t1 + kBaudHuntListenMs), BaudHuntStep::Listen) << "not caught up";
    hunt.noteLine(true, 80, t1 + kBaudHuntListenMs + 100);
    EXPECT_EQ(hunt.step(t1 + kBaudHuntListenMs + 100), BaudHuntStep::Listen)
        << "a sentence may be on its way";
    uint32_t t = t1 + kBaudHuntListenMs + 100;
    BaudHuntStep step = BaudHuntStep::Listen;
    for (uint32_t bytes = 80; step == BaudHuntStep::Listen && t < t1 + 20000; bytes += 2) {
        t += 100;
        hunt.noteLine(true, bytes, t);
        step = hunt.step(t);
    }
    EXPECT_EQ(step, BaudHuntStep::TryRate);
    EXPECT_EQ(t - t1, kBaudHuntListenMs + kBaudHuntMostExtensionMs);
    EXPECT_EQ(hunt.ratesTried(), 3);
}
