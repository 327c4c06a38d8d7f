// Verified protocol and rate switches. A receiver told to change its protocol or rate may not
// do it (it ignored the command, took the rate but not the protocol, took it late, or came
// back at its power-on setting), and a program that simply follows the command loses it. So
// after a switch the program listens at the new setting and accepts it only when a
// checksum-valid unit arrives there in time; otherwise it goes back to the old setting and
// checks the receiver is still there; if not, it hunts every rate in both protocols.
//
// Platform-free: the window code retunes the port to listening(), reports the valid units
// that arrive, calls advance() as time passes and shows switchResultText() at the end.
#pragma once

#include <cstddef>
#include <cstdint>

#include "offered_bauds.h"
#include "receiver_records.h"

// A protocol and rate of the receiver's port. While hunting, protocol is kListenBoth: both
// parsers read what arrives.
struct LinkSetting {
    int32_t protocol;
    int32_t baud;
};

constexpr int32_t kListenBoth = 3;

// How long a setting is given to show a valid unit: three epochs of a 1 Hz receiver.
constexpr uint32_t kSwitchAnswerLimitMs = 3000;
// How long each rate of the hunt is listened to: more than one epoch of a 1 Hz receiver, so
// one that is there always sends a whole sentence or frame meanwhile.
constexpr uint32_t kHuntStepMs = 2200;

enum class SwitchStage {
    Idle,
    AwaitNew,  // listening at the switch's target
    AwaitOld,  // back at the setting before the switch
    Hunting,   // every rate, both protocols
    Finished,
};

enum class SwitchOutcome {
    Pending,
    Verified,        // a valid unit arrived at the target
    StillAtOld,      // the target stayed silent; the receiver answers at the old setting
    FoundElsewhere,  // neither answered; the hunt found it at found()
    NotFound,        // nothing answered at any rate
};

class SwitchVerifier {
public:
    // The switch command from `from` to `target` has been written and has left the port.
    void beginSwitch(LinkSetting from, LinkSetting target, uint32_t nowMs);
    // A hunt with no switch before it (the "Recover receiver" command).
    void beginHunt(uint32_t nowMs);

    // Where the port must listen now.
    LinkSetting listening() const
    {
        return listening_;
    }
    // A checksum-valid unit of `protocol` (ProtocolNmea or ProtocolSirf) arrived while the port
    // was at listening(). Units of another protocol than the one listened for do not count.
    void onValidUnit(int32_t protocol, uint32_t nowMs);
    // Time passed; true when listening() changed and the port must be retuned.
    bool advance(uint32_t nowMs);

    SwitchStage stage() const
    {
        return stage_;
    }
    bool finished() const
    {
        return stage_ == SwitchStage::Finished;
    }
    SwitchOutcome outcome() const
    {
        return outcome_;
    }
    bool wasHuntOnly() const
    {
        return huntOnly_;
    }
    LinkSetting from() const
    {
        return from_;
    }
    LinkSetting target() const
    {
        return target_;
    }
    // Where the receiver answered (Verified: the target; StillAtOld: the old setting;
    // FoundElsewhere: where the hunt heard it). Meaningless for NotFound.
    LinkSetting found() const
    {
        return found_;
    }
    // Index into kOfferedBauds of the rate being tried while hunting (the hunt tries the
    // offered rates in their order).
    int huntStep() const
    {
        return huntStep_;
    }

private:
    void startStage(SwitchStage stage, uint32_t nowMs);
    void finish(SwitchOutcome outcome, LinkSetting found);

    SwitchStage stage_ = SwitchStage::Idle;
    SwitchOutcome outcome_ = SwitchOutcome::Pending;
    bool huntOnly_ = false;
    LinkSetting from_{ProtocolDetect, 0};
    LinkSetting target_{ProtocolDetect, 0};
    LinkSetting listening_{ProtocolDetect, 0};
    LinkSetting found_{ProtocolDetect, 0};
    uint32_t stageStartMs_ = 0;
    int huntStep_ = 0;
};

constexpr size_t kSwitchTextSize = 320;

// "NMEA", "SiRF" (anything else "NMEA or SiRF").
const char* protocolName(int32_t protocol);

// What the user is told at the end: "Switched to NMEA 9600 and verified", "The receiver did
// not answer at NMEA 9600; it is still at SiRF 38400", and so on. Empty while not finished.
void switchResultText(const SwitchVerifier& verifier, char (&text)[kSwitchTextSize]);

// True when the outcome wants the user's attention (anything but a verified switch or a
// receiver found by a hunt the user asked for).
bool switchResultIsWarning(const SwitchVerifier& verifier);
