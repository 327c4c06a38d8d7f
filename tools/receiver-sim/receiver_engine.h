// The receiver itself: its line settings, message rates, restarts and times to fix, the
// once-a-second output in the protocol of the moment, and the answers to commands.
// Time is given by the caller in seconds since the receiver was switched on.
#pragma once

#include "command_reader.h"
#include "drive_script.h"
#include "gnss_numbering.h"
#include "nmea_writer.h"
#include "receiver_snapshot.h"
#include "sky_model.h"

#include <cstddef>
#include <cstdint>

// Ways a receiver mishandles a protocol or rate switch, for testing programs that verify one.
struct SwitchFaults {
    bool ignoreSwitch = false;        // acknowledges the command and changes nothing
    bool baudOnly = false;            // takes the new rate, keeps speaking its protocol
    double delaySeconds = 0;          // goes on at the old setting this long, then switches
    bool garbageAfterSwitch = false;  // at the new setting it sends noise until replugged
    bool forgetOnReplug = false;      // a power cycle brings back the power-on protocol and rate

    bool any() const
    {
        return ignoreSwitch || baudOnly || delaySeconds > 0 || garbageAfterSwitch || forgetOnReplug;
    }
};

// How long acquisition takes after each kind of restart, beyond one fixed time per kind:
// a time drawn in [low, high] per restart, scaled for fast tests, with the satellites coming
// back one by one and a 2D fix before the 3D one.
struct AcquisitionTiming {
    bool staged = false;  // off: the fixed timeToFix and the fix all at once
    double low[4] = {};   // seconds to the first fix after hot, warm, cold, factory
    double high[4] = {};
    double timeScale = 1;  // every acquisition time is multiplied by this
    unsigned seed = 1;     // the draws repeat for one seed
};

struct ReceiverSettings {
    LineProtocol protocol = LineProtocol::Nmea;  // factory protocol
    uint32_t baud = 4800;                        // factory line rate
    int satellitesInView = 11;                   // GPS satellites
    // The systems tracked (bit per Constellation) and how many satellites of each other
    // than GPS are in view.
    unsigned constellations = 1u << static_cast<int>(Constellation::Gps);
    int satellitesOf[kConstellationCount] = {0, 8, 9, 12, 3, 3, 4};
    NmeaFlavour nmea;
    LineEnding lineEnding = LineEnding::CrLf;
    bool highPrecision = false;
    SwitchFaults faults;
    AcquisitionTiming timing;
    double timeToFix[4] = {2, 12, 30, 40};    // hot, warm, cold, factory; seconds
    long long startUnixSeconds = 1230000000;  // UTC at time 0
    double latitude = 48.1173;
    double longitude = 11.5167;
    double altitude = 545.4;
    double courseDeg = 45;
    double dropFixAt = -1;  // scripted loss of signal; <0 = none
    double dropFixFor = 10;
};

enum NmeaOutput : int {
    OutGga = 0,
    OutGll = 1,
    OutGsa = 2,
    OutGsv = 3,
    OutRmc = 4,
    OutVtg = 5,
    OutZda = 8
};

class ReceiverEngine {
public:
    explicit ReceiverEngine(const ReceiverSettings& settings);

    // The output of the second that starts at `now`: NMEA sentences or SiRF frames, cut to
    // what the line can carry in one second at its rate. Returns the byte count.
    size_t secondOutput(double now, uint8_t* out, size_t capacity);

    // Obeys one command; answers (acknowledgements, polled messages) go to out.
    size_t handle(const ReceiverCommand& command, double now, uint8_t* out, size_t capacity);

    // Protocol or rate change asked for by a command; the caller applies it once the
    // answer written before it has left the line.
    bool lineChangePending() const
    {
        return pendingChange_;
    }
    void applyLineChange();

    // Lets time pass for what waits on it (a switch the receiver delays).
    void advance(double now);

    // The receiver's power pulled and restored: it starts again (hot, from what it kept),
    // at the protocol and rate it had or, when it forgets them, its power-on ones.
    void replug(double now);

    // What the receiver last did with a switch or a power cycle, in words ("" for nothing),
    // and as one word for a status line ("-" for nothing).
    const char* lastEvent() const
    {
        return event_;
    }
    const char* switchState() const
    {
        return switchState_;
    }

    // The last restart a command asked for and how it went, for a status line: false
    // until one came. fixAfter / fix3dAfter are seconds from the command to the first
    // epoch that reported that fix, negative while it has not come.
    bool restartReport(RestartKind& kind, double& plannedFix, double& fixAfter,
                       double& fix3dAfter) const
    {
        kind = acquisitionKind_;
        plannedFix = fixDue_;
        fixAfter = firstFixAfter_;
        fix3dAfter = first3dAfter_;
        return reportRestart_;
    }

    // Signal blocked by the user (a tunnel): the fix is lost until it is unblocked and the
    // receiver has reacquired.
    void toggleSignalBlocked(double now);
    bool signalBlocked() const
    {
        return userBlocked_;
    }

    ReceiverSnapshot snapshot(double now);

    LineProtocol protocol() const
    {
        return protocol_;
    }
    uint32_t baud() const
    {
        return baud_;
    }
    bool fixValid() const
    {
        return lastFix_;
    }
    int satellitesUsed() const
    {
        return lastUsed_;
    }
    int satellitesInView() const
    {
        return lastInView_;
    }
    unsigned long commandsSeen() const
    {
        return commandsSeen_;
    }
    unsigned long commandsIgnored() const
    {
        return commandsIgnored_;
    }
    const char* lastCommand() const
    {
        return lastCommand_;
    }
    int rate(int output) const
    {
        return output >= 0 && output < kNmeaOutputSlots ? rates_[output] : 0;
    }

    static const char* kVersion;

private:
    void restart(RestartKind kind, uint8_t flags, double now);
    void beginAcquisition(RestartKind kind, double now);
    double draw();  // 0..1
    void applyStagedAcquisition(ReceiverSnapshot& s, double sinceRestart, bool blocked) const;
    void noteRestartProgress(const ReceiverSnapshot& s, double now);
    void requestSwitch(LineProtocol protocol, uint32_t baud, double now, const char* command);
    size_t garbage(size_t length, uint8_t* out, size_t capacity);
    void resetToFactory();
    void updateSignal(double now);
    size_t nmeaSecond(const ReceiverSnapshot& s, long second, uint8_t* out, size_t capacity);
    size_t sirfSecond(const ReceiverSnapshot& s, uint8_t* out, size_t capacity);

    bool tracks(Constellation system) const
    {
        return (settings_.constellations >> static_cast<int>(system)) & 1u;
    }
    int buildGsaLists(const ReceiverSnapshot& s, GsaList* lists, int capacity) const;
    int buildGsvGroups(const ReceiverSnapshot& s, GsvGroup* groups, int capacity) const;

    static constexpr int kMaxParts = 24;  // sentences or groups of one output type

    ReceiverSettings settings_;
    DriveScript drive_;
    SkyModel skies_[kConstellationCount];

    LineProtocol protocol_;
    uint32_t baud_;
    uint8_t rates_[kNmeaOutputSlots] = {};
    unsigned queryMask_ = 0;
    bool pendingChange_ = false;
    LineProtocol pendingProtocol_ = LineProtocol::Nmea;
    uint32_t pendingBaud_ = 0;
    bool pendingFromSwitch_ = false;
    bool pendingFullSwitch_ = false;  // not cut to the rate alone by a fault
    bool delayedChange_ = false;      // a switch the receiver holds back until delayedDue_
    double delayedDue_ = 0;
    LineProtocol delayedProtocol_ = LineProtocol::Nmea;
    uint32_t delayedBaud_ = 0;
    bool garbling_ = false;
    uint32_t noise_ = 0x9E3779B9u;
    char event_[96] = "";
    char switchState_[24] = "-";

    RestartKind acquisitionKind_ = RestartKind::Hot;
    double acquisitionStart_ = 0;
    double fixDue_ = 0;    // seconds after acquisitionStart_ (staged timing)
    double fix3dDue_ = 0;  // and the height too
    uint32_t random_ = 1;
    uint32_t acquisitionSalt_ = 0;  // which satellites come back first this time
    bool reportRestart_ = false;
    double firstFixAfter_ = -1;
    double first3dAfter_ = -1;
    bool userBlocked_ = false;
    bool wasBlocked_ = false;
    bool announce_ = true;          // boot texts / ready message due
    bool developmentData_ = false;  // SiRF 255 status text every second
    bool skippedLast_[kNmeaOutputSlots][kMaxParts] = {};

    bool lastFix_ = false;
    int lastUsed_ = 0;
    int lastInView_ = 0;
    unsigned long commandsSeen_ = 0;
    unsigned long commandsIgnored_ = 0;
    char lastCommand_[12] = "-";
};
