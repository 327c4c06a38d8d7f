// The satellites in view of an NMEA receiver, all constellations merged into one table.
//
// Multi-GNSS receivers report their sky as several GSV groups per epoch, one per talker
// ("$GPGSV", "$GLGSV", "$GAGSV", "$GBGSV", ...) and, from NMEA 4.11 on, one per signal
// (the signal id is the last field before the checksum). A satellite is known by its
// system and its number as the receiver gives it, so GLONASS 65 and GPS 5 never collide,
// and a satellite seen on two signals (dual band) is one satellite that keeps both signals
// and shows the stronger SNR. The satellites used in the solution come from GSA, per
// system (the 4.11 system id, else the talker, and for "$GNGSA" the number ranges).
//
// Epochs. A receiver sends no "end of epoch" mark, so an epoch ends
//  - when a position or time sentence (GGA, GLL, RMC, GNS, ZDA) brings a time of day other
//    than the epoch's own (or the first time after satellites that came without one), or
//  - when a GSV message arrives whose group (talker, signal) already had that message
//    number in the epoch being collected (the receiver has started its next round).
//  - with GSV alone (no position or time sentences), after a start in the middle of a
//    group: at that group's next message 1, so the epochs that follow are whole seconds.
// A line too slow for its receiver loses whole groups and GSA lines, a different part of
// each second. So each (talker, signal) group is held from the epoch that last brought it
// whole until a whole one of it comes again, and each system's used list from its GSA
// until the next GSA of that system (an empty one clears it): the published table is made
// of what is held, and a cut group never half-replaces the sky. A satellite not in its
// group's newest whole round is gone, an empty group ("$GLGSV,1,1,00") leaves its
// constellation empty while the others stay, a group never seen whole shows what it
// brought (once), and a group not renewed for kSkyHoldEpochs epochs with GSV is dropped.
// Receivers send GSV every few seconds but GSA every second: an epoch that brought no GSV
// message keeps the last table, and when it brought GSA, that table is published again
// with the new used marks. Messages arrive in any order, nothing is written outside the
// table, and satellites beyond the capacity are counted in `dropped`.
//
// How the user interface uses it: install `NmeaStreamParser::onSky`. It is called on the
// reader thread once per epoch with a const reference to the parser's published table,
// valid only during the call; copy what the view needs (the whole table is a few kB: copy
// it into the view's own SkyTable under the view's lock, then invalidate). The same table
// stays readable through `NmeaStreamParser::sky()` from the reader thread. Show each entry
// as gnssSystemLetter(system) + number, its position when `positionKnown`, `snr` as its
// level, colour by `status` as for GsvSatellite (2 used, 1 SNR above 15, 0 otherwise),
// and gnssSignalName(system, signals[i].signalId) in tooltips. `inView`, `tracked` and
// `used` are the counts to show; used <= tracked <= inView always holds.
//
// A GPS-only receiver gets the same GsvRecord and onGsv calls as before; this table is an
// addition beside them.
#pragma once

#include <cstdint>

#include "gnss_system.h"

// About 140 GNSS satellites are in orbit; a receiver sees at most half of them, so this
// has room for every one even when the receiver reports the whole almanac.
constexpr int kSkyCapacity = 192;
constexpr int kSkySignalsPerSatellite = 4;  // e.g. L1 C/A, L2C, L5 on one satellite
constexpr int kGsvMessagesPerGroup = 9;     // NMEA's limit: 36 satellites per group
constexpr int kSkyGroupCapacity = 32;       // (talker, signal) groups per epoch
constexpr int kSkyUsedCapacity = 96;        // used satellites collected from GSA per epoch
constexpr int kSkyHoldEpochs = 5;           // epochs with GSV a whole group is held unrenewed

struct SkySignal {
    uint8_t signalId = 0;  // NMEA 4.11 signal id; 0 when the receiver sent none
    uint8_t snr = 0;       // dB-Hz; 0 when not tracked on this signal
};

struct SkySatellite {
    GnssSystem system = GnssSystem::Unknown;
    uint16_t number = 0;         // as the receiver gives it
    bool positionKnown = false;  // elevation and azimuth were sent
    int8_t elevation = 0;        // degrees
    int16_t azimuth = 0;         // degrees, true
    uint8_t snr = 0;             // the strongest signal's, dB-Hz
    bool used = false;           // in the solution (GSA)
    int32_t status = 0;          // 2 used, 1 SNR above 15, else 0 (as GsvSatellite)
    uint8_t signalCount = 0;
    SkySignal signals[kSkySignalsPerSatellite];
};

// One epoch's satellites, ordered by system, then number.
struct SkyTable {
    uint16_t inView = 0;   // entries in satellites[]
    uint16_t tracked = 0;  // with a signal (SNR above 0) or used
    uint16_t used = 0;     // used in the solution
    uint16_t dropped = 0;  // satellites reported beyond kSkyCapacity
    SkySatellite satellites[kSkyCapacity];
};

// Number of satellites of one system in a table.
int skyCountOf(const SkyTable& table, GnssSystem system);

// Collects one epoch's GSV and GSA content and publishes it as a SkyTable. The NMEA parser
// owns one; it is platform-free, fixed in size and allocates nothing.
class SkyTableBuilder {
public:
    // A time of day from a position or time sentence, in milliseconds since midnight (or
    // negative when the sentence had none). True when it ends the epoch being collected and
    // that epoch holds satellites to publish: call finishEpoch() before going on.
    bool timeEndsEpoch(int32_t millisecondsOfDay);

    // Before a GSV message is added: true when its group already had this message number
    // in the epoch being collected and that epoch is to be published first.
    // talker is the two-letter talker id.
    bool gsvStartsNewEpoch(const char talker[2], int signalId, int messageNumber);

    // One GSV message's group bookkeeping: call once per message, after gsvStartsNewEpoch.
    // totalMessages is the group's announced message count (field 1).
    void noteGsvMessage(const char talker[2], int signalId, int messageNumber, int totalMessages);

    // One satellite entry of a GSV message. talkerSystem is talkerSystem() of its talker;
    // the number ranges decide for GP and GN talkers. snr < 0 means not tracked (empty),
    // elevation/azimuth < 0 mean not sent.
    void addSatellite(GnssSystem talkerSystem, int number, int elevation, int azimuth, int snr,
                      int signalId);

    // Once per GSA sentence, before its numbers, with the system it speaks for: its first
    // GSA of an epoch replaces that system's used satellites, even when it lists none. A
    // GSA of no one system (Unknown) replaces every system's, as the first of its epoch;
    // so does one that reports no fix (nothing is used then).
    void noteGsa(GnssSystem system = GnssSystem::Unknown);

    // One satellite number of a GSA sentence, with the system it belongs to (already
    // resolved by the caller from the system id, the talker or the number ranges).
    void addUsed(GnssSystem system, int number);

    // Ends the epoch being collected: marks the used satellites, counts, makes the
    // collected table the published one and starts an empty collection. An epoch with GSA
    // and no GSV marks and counts the last published table instead.
    const SkyTable& finishEpoch();

    // The last published table (empty before the first epoch ended).
    const SkyTable& published() const
    {
        return published_;
    }

    // Forgets everything collected and published.
    void reset();

private:
    static constexpr int kGroupSatellites = 4 * kGsvMessagesPerGroup;
    struct GroupSatellite {
        GnssSystem talkerSystem;
        uint16_t number;
        int8_t elevation;  // -1 when not sent
        int16_t azimuth;   // -1 when not sent
        int8_t snr;        // -1 when not tracked
    };
    struct Group {
        char talker[2];
        uint8_t signalId;
        uint16_t messagesSeen;  // bit n for message number n
        uint8_t totalMessages;  // the most any of its messages announced
        uint8_t satelliteCount;
        GroupSatellite satellites[kGroupSatellites];
    };
    struct HeldGroup {
        char talker[2];
        uint8_t signalId;
        uint32_t epoch;  // the epoch with GSV that brought it whole
        uint8_t satelliteCount;
        GroupSatellite satellites[kGroupSatellites];
    };
    struct UsedSatellite {
        GnssSystem system;
        uint16_t number;
    };

    void startCollection();
    void clearUsed();
    void clearUsedOf(GnssSystem system);
    void markUsed(SkyTable& table) const;
    int findGroup(const char talker[2], int signalId) const;
    bool groupComplete(const Group& group) const;
    int heldIndex(const char talker[2], uint8_t signalId) const;
    void holdGroup(const Group& group);
    void tableSatellite(const GroupSatellite& satellite, int signalId);

    SkyTable collecting_;
    SkyTable published_;
    Group groups_[kSkyGroupCapacity] = {};
    int groupCount_ = 0;
    int currentGroup_ = -1;  // of the GSV message being read; -1 when none
    HeldGroup held_[kSkyGroupCapacity] = {};
    int heldCount_ = 0;
    uint32_t gsvEpochs_ = 0;  // epochs with GSV published
    // The group whose middle the collection began in (GSV alone after a start mid-group).
    bool startedMidGroup_ = false;
    char midGroupTalker_[2] = {};
    uint8_t midGroupSignal_ = 0;
    bool replacedBySystem_[kGnssSystemCount] = {};  // used lists this epoch's GSA replaced
    UsedSatellite usedList_[kSkyUsedCapacity] = {};
    int usedCount_ = 0;
    // The used numbers below 256 of each system as bits: what marking the table looks up.
    static constexpr int kUsedBitWords = 4;
    uint64_t usedBits_[kGnssSystemCount][kUsedBitWords] = {};
    bool gsvSeen_ = false;       // the collection holds at least one GSV message
    bool gsaSeen_ = false;       // the epoch being collected brought GSA: its used list is new
    bool skyPublished_ = false;  // a table with GSV content was published
    int32_t epochTime_ = -1;     // milliseconds of day of the epoch being collected
};
