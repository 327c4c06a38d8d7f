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
