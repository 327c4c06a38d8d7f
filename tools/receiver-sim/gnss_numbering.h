// How a multi-system receiver names its satellites in NMEA: the talker of each system's
// GSV group, the number a satellite is given there, the signals of each band, and the
// system id of its GSA sentence. The rules differ by the NMEA version the receiver speaks.
#pragma once

#include "receiver_snapshot.h"

#include <cstddef>

enum class NmeaVersion : uint8_t {
    V23,   // GP talkers only: every system in one GPS-style list
    V410,  // GN position, one GSV talker per system, GSA per system by number range
    V411,  // and a system id in GSA, a signal id in GSV, dual band
};

struct NmeaFlavour {
    NmeaVersion version = NmeaVersion::V23;
    bool glonassBySlot = false;  // GLONASS as slots 1-24 on its own talker instead of 65-96
    bool beidouAsBd = false;     // BeiDou under "BD" (older Chinese modules) instead of "GB"
};

// The talker of the GSV group a satellite of this system goes into.
const char* gsvTalker(Constellation system, const NmeaFlavour& flavour);

// The number the satellite carries in GSV and GSA; 0 when this version has none for it.
int nmeaSatelliteNumber(const SatelliteView& v, const NmeaFlavour& flavour);

// GSA system id: 1 GPS (and SBAS), 2 GLONASS, 3 Galileo, 4 BeiDou, 5 QZSS, 6 NavIC.
int gsaSystemId(Constellation system, const NmeaFlavour& flavour);

// Signal ids of a satellite's first and second band (NMEA 4.11); 0 for none.
int firstSignalId(Constellation system);
int secondSignalId(Constellation system);

// "gps", "glonass", ...: the names the command line uses.
const char* constellationName(Constellation system);
bool constellationFromName(const char* name, size_t length, Constellation& system);
