#include "switch_verification.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A receiver as the verifier meets it: where it answers before and after the moment the
// switch takes effect (protocol 0: it answers nowhere, silent or garbage).
struct ReceiverBehaviour {
    LinkSetting before;
    LinkSetting after;
    uint32_t takesEffectMs;
};

bool answersAt(const LinkSetting& receiver, const LinkSetting& port, int32_t& protocol)
{
    if (receiver.protocol == ProtocolDetect || receiver.baud != port.baud)
        return false;
    if (port.protocol != kListenBoth && port.protocol != receiver.protocol)
        return false;
    protocol = receiver.protocol;
    return true;
}

// Runs the verifier against the receiver in 100 ms steps (a receiver sends several units a
// second), starting with the clock at startMs; returns the elapsed time at the end.
uint32_t run(SwitchVerifier& verifier, const ReceiverBehaviour& receiver, uint32_t startMs)
{
    uint32_t elapsed = 0;
    while (!verifier.finished() && elapsed < 60000) {
        elapsed += 100;
        const LinkSetting& now =
            elapsed >= receiver.takesEffectMs ? receiver.after : receiver.before;
        int32_t protocol = 0;
        if (answersAt(now, verifier.listening(), protocol))
            verifier.onValidUnit(protocol, startMs + elapsed);
        verifier.advance(startMs + elapsed);
    }
    return elapsed;
}

std::string resultText(const SwitchVerifier& verifier)
{
    char text[kSwitchTextSize];
    switchResultText(verifier, text);
    return text;
}

const LinkSetting kSirf38400{ProtocolSirf, 38400};
const LinkSetting kNmea9600{ProtocolNmea, 9600};
const LinkSetting kNmea4800{ProtocolNmea, 4800};
const LinkSetting kSirf9600{ProtocolSirf, 9600};
const LinkSetting kNowhere{ProtocolDetect, 0};

}  // namespace

// Each way a receiver can take (or not take) a switch from SiRF 38400 to NMEA 9600, the
// outcome, where it was heard, the words the user reads and about how long it took.
TEST(SwitchVerification, OutcomesAndMessages)
{
    struct Case {
        const char* name;
        ReceiverBehaviour receiver;
        SwitchOutcome outcome;
        LinkSetting found;
        std::string text;
        bool warning;
        uint32_t maxMs;
    };
    const std::string nothing =
        "Check the cable and the receiver's power. A receiver left in SiRF binary mode at an "
        "unknown rate may need its backup battery removed before it answers again.";
    const Case cases[] = {
        {"takes it",
         {kSirf38400, kNmea9600, 0},
         SwitchOutcome::Verified,
         kNmea9600,
         "Switched to NMEA 9600 and verified",
         false,
         300},
        {"takes it after 2 s",
         {kSirf38400, kNmea9600, 2000},
         SwitchOutcome::Verified,
         kNmea9600,
         "Switched to NMEA 9600 and verified",
         false,
         2100},
        {"ignores the command",
         {kSirf38400, kSirf38400, 0},
         SwitchOutcome::StillAtOld,
         kSirf38400,
         "The receiver did not answer at NMEA 9600; it is still at SiRF 38400",
         true,
         3200},
        {"takes the rate but not the protocol",
         {kSirf38400, kSirf9600, 0},
         SwitchOutcome::FoundElsewhere,
         kSirf9600,
         "The receiver did not answer at NMEA 9600. The receiver was found at SiRF 9600",
         true,
         6000 + 2 * kHuntStepMs},
        {"back at its power-on default",
         {kSirf38400, kNmea4800, 0},
         SwitchOutcome::FoundElsewhere,
         kNmea4800,
         "The receiver did not answer at NMEA 9600. The receiver was found at NMEA 4800",
         true,
         6000 + kHuntStepMs},
        {"silent for 4 s, then takes it",
         {kNowhere, kNmea9600, 4000},
         SwitchOutcome::FoundElsewhere,
         kNmea9600,
         "The receiver did not answer at NMEA 9600. The receiver was found at NMEA 9600",
         true,
         6000 + 2 * kHuntStepMs},
        {"garbage or silence",
         {kSirf38400, kNowhere, 0},
         SwitchOutcome::NotFound,
         kNowhere,
         "The receiver did not answer at NMEA 9600, and nothing answered at any rate in NMEA or "
         "SiRF. " +
             nothing,
         true,
         6000 + kOfferedBaudCount * kHuntStepMs},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SwitchVerifier verifier;
        verifier.beginSwitch(kSirf38400, kNmea9600, 1000);
        EXPECT_EQ(verifier.listening().protocol, ProtocolNmea);
        EXPECT_EQ(verifier.listening().baud, 9600);
        EXPECT_EQ(resultText(verifier), "") << "nothing to say before the end";
        const uint32_t took = run(verifier, c.receiver, 1000);
        ASSERT_TRUE(verifier.finished());
        EXPECT_EQ(verifier.outcome(), c.outcome);
        if (c.outcome != SwitchOutcome::NotFound) {
            EXPECT_EQ(verifier.found().protocol, c.found.protocol);
            EXPECT_EQ(verifier.found().baud, c.found.baud);
        }
        EXPECT_EQ(resultText(verifier), c.text);
        EXPECT_EQ(switchResultIsWarning(verifier), c.warning);
        EXPECT_LE(took, c.maxMs + 100);
    }
}

// The stages listen where they should: the target, then the old setting, then each rate
// with both protocols; a unit of the wrong protocol at the target proves nothing.
TEST(SwitchVerification, ListensAtEachStageInTurn)
{
    SwitchVerifier verifier;
    verifier.beginSwitch(kSirf38400, kNmea9600, 0);
    verifier.onValidUnit(ProtocolSirf, 100);
    EXPECT_FALSE(verifier.finished()) << "SiRF at the NMEA target";
    EXPECT_FALSE(verifier.advance(kSwitchAnswerLimitMs - 1));
    EXPECT_TRUE(verifier.advance(kSwitchAnswerLimitMs));
    EXPECT_EQ(verifier.stage(), SwitchStage::AwaitOld);
    EXPECT_EQ(verifier.listening().protocol, ProtocolSirf);
    EXPECT_EQ(verifier.listening().baud, 38400);
    verifier.onValidUnit(ProtocolNmea, kSwitchAnswerLimitMs + 10);
    EXPECT_FALSE(verifier.finished()) << "NMEA at the old SiRF setting";
    uint32_t now = 2 * kSwitchAnswerLimitMs;
    EXPECT_TRUE(verifier.advance(now));
    for (int step = 0; step < kOfferedBaudCount; ++step) {
        SCOPED_TRACE(step);
        EXPECT_EQ(verifier.stage(), SwitchStage::Hunting);
        EXPECT_EQ(verifier.huntStep(), step);
        EXPECT_EQ(verifier.listening().protocol, kListenBoth);
        EXPECT_EQ(verifier.listening().baud, kOfferedBauds[step]);
        now += kHuntStepMs;
        EXPECT_EQ(verifier.advance(now), step + 1 < kOfferedBaudCount);
    }
    EXPECT_EQ(verifier.outcome(), SwitchOutcome::NotFound);
    EXPECT_FALSE(verifier.advance(now + 100000)) << "finished stays finished";
}

// A switch made in detect mode has no old setting to go back to; the hunt follows at once.
// The tick counter may wrap in the middle of a switch.
TEST(SwitchVerification, DetectModeAndWrappingClock)
{
    SwitchVerifier verifier;
    const uint32_t nearWrap = 0xFFFFFFFFu - 1000;
    verifier.beginSwitch(LinkSetting{ProtocolDetect, 9600}, kNmea4800, nearWrap);
    EXPECT_FALSE(verifier.advance(nearWrap + 2000));
    EXPECT_TRUE(verifier.advance(nearWrap + kSwitchAnswerLimitMs));
    EXPECT_EQ(verifier.stage(), SwitchStage::Hunting);
    EXPECT_EQ(run(verifier, {kNmea4800, kNmea4800, 0}, nearWrap + kSwitchAnswerLimitMs), 100u);
    EXPECT_EQ(verifier.outcome(), SwitchOutcome::FoundElsewhere);
    EXPECT_EQ(resultText(verifier),
              "The receiver did not answer at NMEA 4800. The receiver was found at NMEA 4800");
}

// The recovery hunt: found at any rate in either protocol, or nothing anywhere.
TEST(SwitchVerification, RecoveryHunt)
{
    struct Case {
        LinkSetting receiver;
        std::string text;
        bool warning;
    };
    const Case cases[] = {
        {LinkSetting{ProtocolSirf, 57600}, "The receiver was found at SiRF 57600", false},
        {LinkSetting{ProtocolNmea, 19200}, "The receiver was found at NMEA 19200", false},
        {kNmea4800, "The receiver was found at NMEA 4800", false},
        {kNowhere,
         "No receiver answered at any rate in NMEA or SiRF. Check the cable and the receiver's "
         "power. A receiver left in SiRF binary mode at an unknown rate may need its backup "
         "battery removed before it answers again.",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        SwitchVerifier verifier;
        verifier.beginHunt(500);
        run(verifier, {c.receiver, c.receiver, 0}, 500);
        EXPECT_EQ(resultText(verifier), c.text);
        EXPECT_EQ(switchResultIsWarning(verifier), c.warning);
        EXPECT_TRUE(verifier.wasHuntOnly());
    }
}

namespace {

// A port on a loaded machine, as the window code meets it: a 1 Hz receiver sends one burst
// a second (units at its setting, noise at any other); the port's reader or the window code
// may be held off for seconds; the reader may notice a retune late, judge the bytes of the
// rate before as the old period's, or read only in bursts.
struct Load {
    const char* name;
    uint32_t uiStallFromMs, uiStallForMs;          // the window code runs not at all
    uint32_t readerStallFromMs, readerStallForMs;  // the reader reads nothing
    uint32_t confirmLateMs;                        // after each retune the reader waits this long
    uint32_t readerEveryMs;                        // the reader takes the queue this often
    bool staleReports;  // the first report after a retune is the old period's, with a unit
};

constexpr uint32_t kBurstBytes = 300;
constexpr uint32_t kBurstAtMs = 700;  // into each second

class LoadedPort {
public:
    LoadedPort(const ReceiverBehaviour& receiver, const Load& load)
        : receiver_(receiver), load_(load)
    {}

    // Runs the verifier against the port in 10 ms steps until it ends; returns the time.
    uint32_t run(SwitchVerifier& verifier, uint32_t startMs)
    {
        retune(verifier, startMs);
        uint32_t t = startMs;
        for (; !verifier.finished() && t - startMs < 200000; t += 10) {
            const uint32_t elapsed = t - startMs;
            const LinkSetting& sender =
                elapsed >= receiver_.takesEffectMs ? receiver_.after : receiver_.before;
            if (elapsed % 1000 == kBurstAtMs) {
                queuedBytes_ += kBurstBytes;
                int32_t protocol = 0;
                if (answersAt(sender, port_, protocol))
                    queuedUnits_ |= 1u << protocol;
            }
            const bool readerHeld =
                within(elapsed, load_.readerStallFromMs, load_.readerStallForMs) ||
                t - retunedAtMs_ < load_.confirmLateMs ||
                (load_.readerEveryMs > 0 && elapsed % load_.readerEveryMs != 0);
            if (!readerHeld) {
                bytes_ += queuedBytes_;
                units_ |= queuedUnits_;
                queuedBytes_ = 0;
                queuedUnits_ = 0;
            }
            if (within(elapsed, load_.uiStallFromMs, load_.uiStallForMs) || elapsed % 50 != 0)
                continue;
            ListenReport report{generation_, queuedBytes_ == 0 && !readerHeld, bytes_, units_};
            if (staleDue_) {
                // The reader still counted under the period before: a unit of it says nothing.
                staleDue_ = false;
                report = ListenReport{generation_ - 1, true, kBurstBytes, 1u << sender.protocol};
            }
            if (verifier.report(report, t))
                retune(verifier, t);
        }
        return t - startMs;
    }

private:
    static bool within(uint32_t t, uint32_t from, uint32_t length)
    {
        return length > 0 && t >= from && t - from < length;
    }

    void retune(SwitchVerifier& verifier, uint32_t t)
    {
        port_ = verifier.listening();
        ++generation_;
        queuedBytes_ = 0;  // the purge
        queuedUnits_ = 0;
        bytes_ = 0;
        units_ = 0;
        retunedAtMs_ = t;
        staleDue_ = load_.staleReports;
        verifier.retuned(generation_, t);
    }

    ReceiverBehaviour receiver_;
    Load load_;
    LinkSetting port_{ProtocolDetect, 0};
    uint32_t generation_ = 40;
    uint32_t queuedBytes_ = 0, queuedUnits_ = 0;
    uint32_t bytes_ = 0, units_ = 0;
    uint32_t retunedAtMs_ = 0;
    bool staleDue_ = false;
};

const Load kLoads[] = {
    {"idle machine", 0, 0, 0, 0, 0, 0, false},
    {"window code late by 5 s after the switch", 0, 5000, 0, 0, 0, 0, false},
    {"window code late by 4 s in the middle", 2000, 4000, 0, 0, 0, 0, false},
    {"reader held off 5 s after the switch", 0, 0, 0, 5000, 0, 0, false},
    {"both held off, the reader longer", 500, 3000, 0, 6000, 0, 0, false},
    {"every retune noticed 4 s late", 0, 0, 0, 0, 4000, 0, false},
    {"stale units of the old rate", 0, 0, 0, 0, 0, 0, true},
    {"reader reads in bursts every 2.3 s", 0, 0, 0, 0, 0, 2300, false},
    {"all of it", 1000, 2500, 3000, 4000, 1500, 1700, true},
};

}  // namespace

// The verdicts of a loaded machine are those of an idle one: for each way the receiver
// takes the switch (a 1 Hz receiver, one that takes it late, one back at its power-on
// setting, one that takes the rate but not the protocol) under each kind of load.
TEST(SwitchVerification, LoadedMachineGivesTheSameVerdicts)
{
    struct Case {
        const char* name;
        LinkSetting from;
        LinkSetting target;
        ReceiverBehaviour receiver;
        SwitchOutcome outcome;
        LinkSetting found;
    };
    const LinkSetting nmea57600{ProtocolNmea, 57600};
    const LinkSetting sirf57600{ProtocolSirf, 57600};
    const Case cases[] = {
        {"takes it",
         kSirf38400,
         kNmea9600,
         {kSirf38400, kNmea9600, 0},
         SwitchOutcome::Verified,
         kNmea9600},
        {"takes it after 2.5 s",
         kSirf38400,
         kNmea9600,
         {kNowhere, kNmea9600, 2500},
         SwitchOutcome::Verified,
         kNmea9600},
        {"ignores the command",
         kSirf38400,
         kNmea9600,
         {kSirf38400, kSirf38400, 0},
         SwitchOutcome::StillAtOld,
         kSirf38400},
        {"power-on default",
         kSirf38400,
         kNmea9600,
         {kSirf38400, kNmea4800, 0},
         SwitchOutcome::FoundElsewhere,
         kNmea4800},
        {"rate but not protocol",
         kNmea4800,
         sirf57600,
         {kNmea4800, nmea57600, 0},
         SwitchOutcome::FoundElsewhere,
         nmea57600},
        {"gone",
         kSirf38400,
         kNmea9600,
         {kSirf38400, kNowhere, 0},
         SwitchOutcome::NotFound,
         kNowhere},
    };
    for (const Load& load : kLoads) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(load.name) + ": " + c.name);
            SwitchVerifier verifier;
            verifier.beginSwitch(c.from, c.target, 1000);
            LoadedPort port(c.receiver, load);
            port.run(verifier, 1000);
            ASSERT_TRUE(verifier.finished());
            EXPECT_EQ(verifier.outcome(), c.outcome);
            if (c.outcome != SwitchOutcome::NotFound) {
                EXPECT_EQ(verifier.found().protocol, c.found.protocol);
                EXPECT_EQ(verifier.found().baud, c.found.baud);
            }
        }
    }
}

// The recovery hunt under the same loads finds the receiver at its setting.
TEST(SwitchVerification, LoadedMachineHuntFindsTheReceiver)
{
    for (const Load& load : kLoads) {
        for (const LinkSetting& at : {kNmea4800, LinkSetting{ProtocolSirf, 57600}}) {
            SCOPED_TRACE(std::string(load.name) + ": " + protocolName(at.protocol) + " " +
                         std::to_string(at.baud));
            SwitchVerifier verifier;
            verifier.beginHunt(0);
            LoadedPort port({at, at, 0}, load);
            port.run(verifier, 0);
            EXPECT_EQ(verifier.outcome(), SwitchOutcome::FoundElsewhere);
            EXPECT_EQ(verifier.found().protocol, at.protocol);
            EXPECT_EQ(verifier.found().baud, at.baud);
        }
    }
}

// The window opens only when the reader is known to have caught up after the retune, and
// silence is concluded only from a caught-up moment; bytes that make no unit keep it open a
// while; reports of an earlier retune change nothing.
TEST(SwitchVerification, WindowsFollowTheReader)
{
    SwitchVerifier verifier;
    verifier.beginSwitch(kSirf38400, kNmea9600, 0);
    verifier.retuned(7, 0);
    EXPECT_FALSE(verifier.report({7, false, 0, 0}, 10000)) << "not caught up: no window yet";
    EXPECT_FALSE(verifier.windowOpen());
    EXPECT_FALSE(verifier.report({6, true, 0, 1u << ProtocolNmea}, 10050)) << "stale";
    EXPECT_FALSE(verifier.finished());
    EXPECT_FALSE(verifier.report({7, true, 0, 0}, 10100));
    EXPECT_TRUE(verifier.windowOpen());
    EXPECT_FALSE(verifier.report({7, true, 0, 0}, 10100 + kSwitchAnswerLimitMs - 1));
    EXPECT_FALSE(verifier.report({7, false, 0, 0}, 10100 + kSwitchAnswerLimitMs + 500))
        << "bytes may still be unread";
    EXPECT_TRUE(verifier.report({7, true, 0, 0}, 10100 + kSwitchAnswerLimitMs + 600));
    EXPECT_EQ(verifier.stage(), SwitchStage::AwaitOld);

    // At the old setting bytes keep trickling in without a unit: the window waits for them
    // up to its extension, then gives up.
    verifier.retuned(8, 20000);
    EXPECT_FALSE(verifier.report({8, true, 0, 0}, 20000));
    uint32_t t = 20000;
    uint32_t bytes = 0;
    while (!verifier.report({8, true, bytes, 0}, t) && t < 40000) {
        t += 100;
        if (t - 20000 < kSwitchAnswerLimitMs + kMostExtensionMs + 2000)
            bytes = (t - 20000) / 100 * 4;  // fewer than a unit's worth, always growing
    }
    EXPECT_EQ(t - 20000, kSwitchAnswerLimitMs + kMostExtensionMs);
    EXPECT_EQ(verifier.stage(), SwitchStage::Hunting);

    // A confirmation that never comes opens the window after its limit.
    verifier.retuned(9, 50000);
    EXPECT_FALSE(verifier.report({9, false, 0, 0}, 50000 + kConfirmLimitMs - 1));
    EXPECT_FALSE(verifier.windowOpen());
    EXPECT_FALSE(verifier.report({9, false, 0, 0}, 50000 + kConfirmLimitMs));
    EXPECT_TRUE(verifier.windowOpen());
    // Nor does a caught-up moment hold the program for good.
    EXPECT_FALSE(verifier.report({9, false, 0, 0}, 50000 + 2 * kConfirmLimitMs - 1));
    EXPECT_TRUE(verifier.report({9, false, 0, 0}, 50000 + 2 * kConfirmLimitMs));
    EXPECT_EQ(verifier.huntStep(), 1);

    EXPECT_EQ(lineTimeMs(480, 4800), 1000u);
    EXPECT_EQ(lineTimeMs(1, 57600), 1u);
    EXPECT_EQ(lineTimeMs(100, 0), 0u);
}
