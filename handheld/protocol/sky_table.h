// The satellites in view of an NMEA receiver, all constellations merged into one table:
// Orvane's record of it, and the epochs Orvane gives the sky builder both programs share
// (common/sky/sky_builder.h says how groups and used lists are held).
//
// Multi-GNSS receivers report their sky as several GSV groups per epoch, one per talker
// ("$GPGSV", "$GLGSV", "$GAGSV", "$GBGSV", ...) and, from NMEA 4.11 on, one per signal
// (the signal id is the last field before the checksum). A satellite is known by its
// system and that system's own PRN (satellite_numbering.h), so GLONASS 65 and GPS 5 never
// collide, and a satellite seen on two signals (dual band) is one satellite that keeps both
// signals and shows the stronger SNR. The satellites used in the solution come from GSA, per
// system (the 4.11 system id, else the talker, and for "$GNGSA" the number ranges).
//
// Epochs. A receiver sends no "end of epoch" mark, so an epoch ends
//  - when a position or time sentence (GGA, GLL, RMC, GNS, ZDA) brings a time of day other
//    than the epoch's own (or the first time after satellites that came without one), or
//  - when a GSV message arrives whose group (talker, signal) already had that message
//    number in the epoch being collected (the receiver has started its next round).
//  - with GSV alone (no position or time sentences), after a start in the middle of a
//    group: at that group's next message 1, so the epochs that follow are whole seconds.
// Each (talker, signal) group and each system's used list is held as the sky builder says
// (common/sky/sky_builder.h): a cut group never half-replaces the sky, an empty group
// ("$GLGSV,1,1,00") leaves its constellation empty while the others stay, and a group or
// used list not renewed for kSkyHoldEpochs epochs with GSV is dropped. A satellite sent
// without a position (empty, or 0/000) is listed with positionKnown false.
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
// level, colour by skyColourOf() as for GsvSatellite (2 used, 1 SNR above 15, 0 otherwise),
// and gnssSignalName(system, signals[i].signalId) in tooltips. `inView`, `tracked` and
// `used` are the counts to show; used <= tracked <= inView always holds.
//
// A GPS-only receiver gets the same GsvRecord and onGsv calls as before; this table is an
// addition beside them.
#pragma once

#include <cstdint>

#include "gnss_system.h"
#include "sky_builder.h"
#include "sky_records.h"

constexpr int kSkyHoldEpochs = static_cast<int>(SkyBuilder::kHoldEpochs);

// One epoch's satellites, ordered by system, then number.
struct SkyTable {
    uint16_t inView = 0;   // entries in satellites[]
    uint16_t tracked = 0;  // with a signal (SNR above 0) or used
    uint16_t used = 0;     // used in the solution
    uint16_t dropped = 0;  // satellites reported beyond kSkyCapacity
    SkySatellite satellites[kSkyCapacity] = {};
};

// Number of satellites of one system in a table.
int skyCountOf(const SkyTable& table, GnssSystem system);

// The colour of an entry as GsvSatellite has it: 2 used, 1 SNR above 15, else 0.
inline int32_t skyColourOf(const SkySatellite& satellite)
{
    if (satellite.status == SatelliteStatusUsed) {
        return 2;
    }
    return satellite.snr > 15 ? 1 : 0;
}

// Collects one epoch's GSV and GSA content and publishes it as a SkyTable. The NMEA parser
// owns one; it is platform-free, fixed in size and allocates nothing.
class SkyTableBuilder {
public:
    SkyTableBuilder();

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

    // One satellite entry of a GSV message, with its system and own PRN (already resolved
    // by the caller, satellite_numbering.h). snr < 0 means not tracked (empty),
    // elevation/azimuth < 0 mean not sent.
    void addSatellite(GnssSystem system, int number, int elevation, int azimuth, int snr);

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
    void startCollection();
    void publish();

    SkyBuilder builder_;
    SkyView view_;  // what the builder made last
    SkyTable published_;
    uint32_t gsvEpochs_ = 0;  // epochs with GSV published
    // The group whose middle the collection began in (GSV alone after a start mid-group).
    bool startedMidGroup_ = false;
    char midGroupTalker_[2] = {};
    uint8_t midGroupSignal_ = 0;
    bool gsaSeen_ = false;       // the epoch being collected brought GSA: its used list is new
    bool skyPublished_ = false;  // a table with GSV content was published
    int32_t epochTime_ = -1;     // milliseconds of day of the epoch being collected
};
