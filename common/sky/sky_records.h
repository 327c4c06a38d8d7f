// The satellites a receiver reports, from every constellation at once: the table that
// SkyBuilder (sky_builder.h) makes once per epoch, and what both programs' views read.
//
// satellites[0 .. satelliteCount-1] are ordered by system (in the order of GnssSystem) and
// then by the system's own PRN (satellite_numbering.h); GLONASS 3 and GPS 3 are two
// entries. A satellite heard on several signals is one entry with each signal beside it.
// Counts: tracked includes used, so used <= tracked <= inView always holds, and inView
// equals the entries of that system. A SkyView is a plain value: copy it whole.
#pragma once

#include <cstdint>

#include "gnss_system.h"

// About 140 satellites of all systems are in orbit; a receiver sees at most half of them,
// so this has room for every one even when a receiver reports its whole almanac.
constexpr int kSkyCapacity = 192;
// L1 + L2 + L5 + one more is the most any receiver reports for one satellite.
constexpr int kSkySignalsPerSatellite = 4;
// A GSV group has at most 9 messages (one digit), of four satellites each.
constexpr int kGsvMessagesPerGroup = 9;

// How a satellite takes part, judged against the latest GSA of its system.
enum SatelliteStatus : int32_t {
    SatelliteStatusNone = 0,  // an empty slot
    SatelliteStatusInView = 1,
    SatelliteStatusTracked = 2,  // not used, SNR above 0
    SatelliteStatusUsed = 3,     // listed by a GSA
};

// One signal of one satellite.
struct SkySignal {
    uint8_t signalId;  // NMEA 4.11 signal id (1..15); 0 when the receiver gives none
    uint8_t snr;       // dB-Hz 1..99; 0 when not tracked on this signal
};

struct SkySatellite {
    GnssSystem system;
    uint16_t number;      // the system's own PRN (satellite_numbering.h)
    bool positionKnown;   // elevation and azimuth both given, in range and not 0/000
    int8_t elevation;     // degrees 0..90 (below the horizon: -90..-1); 0 when unknown
    uint16_t azimuth;     // degrees 0..359; 0 when unknown
    uint8_t snr;          // the best SNR over its signals, dB-Hz; 0 when none
    uint8_t signalCount;  // 1..kSkySignalsPerSatellite
    SkySignal signals[kSkySignalsPerSatellite];  // in the order they arrived
    SatelliteStatus status;                      // used, tracked (SNR > 0) or in view
};

struct SkyCounts {
    uint16_t inView;   // entries
    uint16_t tracked;  // entries with an SNR, or used
    uint16_t used;     // entries a GSA lists
};

struct SkyView {
    uint32_t epoch;              // completed epochs with GSV so far (0 before the first)
    uint16_t satelliteCount;     // valid entries in satellites
    uint16_t satellitesDropped;  // reported this epoch but beyond the capacity (not shown)
    SkySatellite satellites[kSkyCapacity];
    SkyCounts systems[kGnssSystemCount];  // indexed by static_cast<int>(GnssSystem)
    SkyCounts total;
};

inline bool skyUsed(const SkySatellite& satellite)
{
    return satellite.status == SatelliteStatusUsed;
}

// The entry of (system, number), or nullptr.
const SkySatellite* findSkySatellite(const SkyView& sky, GnssSystem system, uint16_t number);

// The counts of one system.
inline const SkyCounts& skyCountsOf(const SkyView& sky, GnssSystem system)
{
    return sky.systems[static_cast<int>(system)];
}
