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

// Windows are counted in time the port has verifiably spent listening: from the first
// moment the reader is known to have judged everything received since the retune, to the
// last such moment. A loaded machine that runs the window code or the reader late then
// lengthens the window instead of shortening what was heard.
//
// The longest unit a receiver here sends (a SiRF frame of tracker data, or two NMEA
// sentences) with margin; a window that heard bytes but fewer than this goes on while
// they keep coming, since a unit may be on its way.
constexpr uint32_t kWholeUnitBytes = 512;
// Silence after the last byte that ends that extension, beyond the bytes' line time.
constexpr uint32_t kByteGapMs = 400;
// The most a window is extended for bytes that make no unit (noise keeps coming).
constexpr uint32_t kMostExtensionMs = 3000;
// A reader that never confirms the retune (the machine crawls, or the reader is stuck):
// the window then opens anyway, this long after the retune; and an open window that never
// sees a caught-up moment ends this long after it opened.
constexpr uint32_t kConfirmLimitMs = 20000;

// Line time of `bytes` at `baud` (10 bits a byte), rounded up; 0 for an unknown rate.
uint32_t lineTimeMs(uint32_t bytes, int32_t baud);

// What the port's reader has done at the setting being listened to, as the window code
// reads it from the link at one moment.
struct ListenReport {
    uint32_t generation;  // the retune the counts belong to (stale ones are ignored)
    bool caughtUp;        // everything that reached the port before the moment was judged
    uint32_t bytes;       // bytes judged at this setting
    uint32_t units;       // bit (1 << protocol) per protocol with a valid unit at this setting
};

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
    // Time passed and everything received until nowMs has been judged; true when listening()
    // changed and the port must be retuned. Windows count from when the stage began, so the
    // caller vouches for an immediate retune and a reader that is never late; the window
    // code of a real port uses retuned() and report() instead.
    bool advance(uint32_t nowMs);

    // The port now listens at listening() and the link counts what it reads there under
    // `generation`; the window opens at the first caught-up report of it.
    void retuned(uint32_t generation, uint32_t nowMs);
    // What the link says at nowMs (read before the report was taken); true when listening()
    // changed and the port must be retuned (then retuned() again).
    bool report(const ListenReport& report, uint32_t nowMs);
    // The window at listening() has opened (the retune is confirmed).
    bool windowOpen() const
    {
        return windowOpen_;
    }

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
    // The window at listening() has heard enough at nowMs to call it silent.
    bool windowDone(uint32_t nowMs) const;
    // Moves on from a silent window; true when listening() changed.
    bool nextStage(uint32_t nowMs);

    SwitchStage stage_ = SwitchStage::Idle;
    SwitchOutcome outcome_ = SwitchOutcome::Pending;
    bool huntOnly_ = false;
    LinkSetting from_{ProtocolDetect, 0};
    LinkSetting target_{ProtocolDetect, 0};
    LinkSetting listening_{ProtocolDetect, 0};
    LinkSetting found_{ProtocolDetect, 0};
    uint32_t stageStartMs_ = 0;
    int huntStep_ = 0;
    // The listening window: the generation its counts come under, whether it is open (the
    // retune confirmed), when it opened, the bytes judged in it and when that count last grew.
    uint32_t generation_ = 0;
    bool windowOpen_ = false;
    uint32_t windowStartMs_ = 0;
    uint32_t windowBytes_ = 0;
    uint32_t bytesChangedMs_ = 0;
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
