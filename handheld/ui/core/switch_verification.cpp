#include "switch_verification.h"

#include <cstdio>

namespace {

constexpr char kNothingAnswers[] =
    "Check the cable and the receiver's power. A receiver left in SiRF binary mode at an "
    "unknown rate may need its backup battery removed before it answers again.";

}  // namespace

void SwitchVerifier::beginSwitch(LinkSetting from, LinkSetting target, uint32_t nowMs)
{
    huntOnly_ = false;
    from_ = from;
    target_ = target;
    found_ = LinkSetting{ProtocolDetect, 0};
    outcome_ = SwitchOutcome::Pending;
    startStage(SwitchStage::AwaitNew, nowMs);
}

void SwitchVerifier::beginHunt(uint32_t nowMs)
{
    huntOnly_ = true;
    from_ = LinkSetting{ProtocolDetect, 0};
    target_ = LinkSetting{ProtocolDetect, 0};
    found_ = LinkSetting{ProtocolDetect, 0};
    outcome_ = SwitchOutcome::Pending;
    huntStep_ = 0;
    startStage(SwitchStage::Hunting, nowMs);
}

void SwitchVerifier::startStage(SwitchStage stage, uint32_t nowMs)
{
    stage_ = stage;
    stageStartMs_ = nowMs;
    windowOpen_ = true;
    windowStartMs_ = nowMs;
    windowBytes_ = 0;
    bytesChangedMs_ = nowMs;
    switch (stage) {
    case SwitchStage::AwaitNew:
        listening_ = target_;
        break;
    case SwitchStage::AwaitOld:
        listening_ = from_;
        break;
    case SwitchStage::Hunting:
        listening_ = LinkSetting{kListenBoth, kOfferedBauds[huntStep_]};
        break;
    default:
        break;
    }
}

void SwitchVerifier::retuned(uint32_t generation, uint32_t nowMs)
{
    generation_ = generation;
    windowOpen_ = false;
    stageStartMs_ = nowMs;
    windowStartMs_ = nowMs;
    windowBytes_ = 0;
    bytesChangedMs_ = nowMs;
}

void SwitchVerifier::finish(SwitchOutcome outcome, LinkSetting found)
{
    outcome_ = outcome;
    found_ = found;
    stage_ = SwitchStage::Finished;
}

void SwitchVerifier::onValidUnit(int32_t protocol, uint32_t)
{
    if (protocol != ProtocolNmea && protocol != ProtocolSirf)
        return;
    switch (stage_) {
    case SwitchStage::AwaitNew:
        if (protocol == target_.protocol)
            finish(SwitchOutcome::Verified, target_);
        break;
    case SwitchStage::AwaitOld:
        if (protocol == from_.protocol)
            finish(SwitchOutcome::StillAtOld, from_);
        break;
    case SwitchStage::Hunting:
        finish(SwitchOutcome::FoundElsewhere, LinkSetting{protocol, listening_.baud});
        break;
    default:
        break;
    }
}

uint32_t lineTimeMs(uint32_t bytes, int32_t baud)
{
    if (baud <= 0)
        return 0;
    const uint64_t bits = static_cast<uint64_t>(bytes) * 10u * 1000u;
    return static_cast<uint32_t>((bits + static_cast<uint64_t>(baud) - 1) /
                                 static_cast<uint64_t>(baud));
}

bool SwitchVerifier::windowDone(uint32_t nowMs) const
{
    // Unsigned differences: a tick counter that wraps still gives the elapsed time.
    const uint32_t listened = nowMs - windowStartMs_;
    const uint32_t limit = stage_ == SwitchStage::Hunting ? kHuntStepMs : kSwitchAnswerLimitMs;
    // At a slow rate the window is at least as long as a whole unit takes on the line.
    const uint32_t unitTime = lineTimeMs(kWholeUnitBytes, listening_.baud) + kByteGapMs;
    const uint32_t minimum = limit > unitTime ? limit : unitTime;
    if (listened < minimum)
        return false;
    // Bytes are coming but not yet a unit's worth: the receiver may be speaking here and its
    // unit still on its way (a burst read late, a slow line).
    const bool unitOnItsWay =
        windowBytes_ > 0 && windowBytes_ < kWholeUnitBytes && nowMs - bytesChangedMs_ < unitTime;
    return !(unitOnItsWay && listened < minimum + kMostExtensionMs);
}

bool SwitchVerifier::nextStage(uint32_t nowMs)
{
    switch (stage_) {
    case SwitchStage::AwaitNew:
        // A switch from detect mode has no old setting known to answer: hunt straight away.
        if (from_.protocol == ProtocolNmea || from_.protocol == ProtocolSirf) {
            startStage(SwitchStage::AwaitOld, nowMs);
        } else {
            huntStep_ = 0;
            startStage(SwitchStage::Hunting, nowMs);
        }
        return true;
    case SwitchStage::AwaitOld:
        huntStep_ = 0;
        startStage(SwitchStage::Hunting, nowMs);
        return true;
    case SwitchStage::Hunting:
        if (huntStep_ + 1 >= kOfferedBaudCount) {
            finish(SwitchOutcome::NotFound, LinkSetting{ProtocolDetect, 0});
            return false;
        }
        ++huntStep_;
        startStage(SwitchStage::Hunting, nowMs);
        return true;
    default:
        return false;
    }
}

bool SwitchVerifier::advance(uint32_t nowMs)
{
    if (stage_ == SwitchStage::Idle || stage_ == SwitchStage::Finished || !windowOpen_)
        return false;
    if (!windowDone(nowMs))
        return false;
    return nextStage(nowMs);
}

bool SwitchVerifier::report(const ListenReport& report, uint32_t nowMs)
{
    if (stage_ == SwitchStage::Idle || stage_ == SwitchStage::Finished)
        return false;
    // Counts of an earlier retune say nothing about this setting.
    if (report.generation != generation_)
        return false;
    if (report.units & (1u << ProtocolNmea))
        onValidUnit(ProtocolNmea, nowMs);
    if (report.units & (1u << ProtocolSirf))
        onValidUnit(ProtocolSirf, nowMs);
    if (finished())
        return false;
    if (report.bytes != windowBytes_) {
        windowBytes_ = report.bytes;
        bytesChangedMs_ = nowMs;
    }
    if (!windowOpen_) {
        // The window counts from a moment everything since the retune is known to be judged.
        if (report.caughtUp || nowMs - stageStartMs_ >= kConfirmLimitMs) {
            windowOpen_ = true;
            windowStartMs_ = nowMs;
        }
        return false;
    }
    // Silence can only be concluded from a moment when nothing received is still unread; a
    // line that never gives one ends the window after the confirmation limit, so the check
    // cannot hold the program for good.
    if (!report.caughtUp && nowMs - windowStartMs_ < kConfirmLimitMs)
        return false;
    if (!windowDone(nowMs))
        return false;
    return nextStage(nowMs);
}

const char* protocolName(int32_t protocol)
{
    switch (protocol) {
    case ProtocolNmea:
        return "NMEA";
    case ProtocolSirf:
        return "SiRF";
    default:
        return "NMEA or SiRF";
    }
}

void switchResultText(const SwitchVerifier& verifier, char (&text)[kSwitchTextSize])
{
    text[0] = '\0';
    if (!verifier.finished())
        return;
    const LinkSetting target = verifier.target();
    const LinkSetting from = verifier.from();
    const LinkSetting found = verifier.found();
    const int targetBaud = static_cast<int>(target.baud);
    const int foundBaud = static_cast<int>(found.baud);
    if (verifier.wasHuntOnly()) {
        if (verifier.outcome() == SwitchOutcome::FoundElsewhere)
            std::snprintf(text, sizeof text, "The receiver was found at %s %d",
                          protocolName(found.protocol), foundBaud);
        else
            std::snprintf(text, sizeof text, "No receiver answered at any rate in NMEA or SiRF. %s",
                          kNothingAnswers);
        return;
    }
    switch (verifier.outcome()) {
    case SwitchOutcome::Verified:
        std::snprintf(text, sizeof text, "Switched to %s %d and verified",
                      protocolName(target.protocol), targetBaud);
        break;
    case SwitchOutcome::StillAtOld:
        std::snprintf(text, sizeof text,
                      "The receiver did not answer at %s %d; it is still at %s %d",
                      protocolName(target.protocol), targetBaud, protocolName(from.protocol),
                      static_cast<int>(from.baud));
        break;
    case SwitchOutcome::FoundElsewhere:
        std::snprintf(text, sizeof text,
                      "The receiver did not answer at %s %d. The receiver was found at %s %d",
                      protocolName(target.protocol), targetBaud, protocolName(found.protocol),
                      foundBaud);
        break;
    case SwitchOutcome::NotFound:
        std::snprintf(text, sizeof text,
                      "The receiver did not answer at %s %d, and nothing answered at any rate in "
                      "NMEA or SiRF. %s",
                      protocolName(target.protocol), targetBaud, kNothingAnswers);
        break;
    default:
        break;
    }
}

bool switchResultIsWarning(const SwitchVerifier& verifier)
{
    if (!verifier.finished())
        return false;
    if (verifier.outcome() == SwitchOutcome::Verified)
        return false;
    return !(verifier.wasHuntOnly() && verifier.outcome() == SwitchOutcome::FoundElsewhere);
}
