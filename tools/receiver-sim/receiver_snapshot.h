// What the simulated receiver knows at one instant: the values every output message is
// formatted from. Filled by the receiver model, read by the NMEA and SiRF writers.
#pragma once

#include <cstdint>

enum class LineProtocol : uint8_t { Nmea, Sirf };

enum class RestartKind : uint8_t { Hot, Warm, Cold, Factory };

// The satellite systems a receiver may track. SBAS and QZSS augment GPS and share its
// signals; each has its own numbers.
enum class Constellation : uint8_t { Gps, Glonass, Galileo, BeiDou, Qzss, Sbas, NavIc };
constexpr int kConstellationCount = 7;

constexpr int kMaxLegacySatellites = 16;    // a GPS-only receiver: four GSV messages
constexpr int kMaxSatellitesPerGroup = 36;  // nine GSV messages of four satellites
constexpr int kMaxSatellitesInView = kConstellationCount * kMaxSatellitesPerGroup;
constexpr int kMaxSatellitesUsed = 12;  // GSA and SiRF channel lists hold twelve

struct UtcStamp {
    int year = 2000;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
};

struct SatelliteView {
    uint16_t prn = 0;   // the number within its own system (GLONASS: the orbit slot)
    int elevation = 0;  // degrees above the horizon
    int azimuth = 0;    // degrees from true north
    int snr = 0;        // dB-Hz on the first band (L1, E1, B1I); 0 = not tracked
    bool used = false;  // part of the navigation solution
    Constellation system = Constellation::Gps;
    bool secondBand = false;  // also sends on a second band (L5, E5a, B2I)
    int secondSnr = 0;        // dB-Hz there; 0 = not tracked
};

struct ReceiverSnapshot {
    UtcStamp utc;
    uint16_t gpsWeek = 0;
    double timeOfWeek = 0;  // seconds

    bool fixValid = false;
    bool fix3d = true;     // with a valid fix: height known too (else a 2D fix)
    double latitude = 0;   // degrees, north positive
    double longitude = 0;  // degrees, east positive
    double altitude = 0;   // metres above mean sea level
    double geoidSeparation = 0;
    double speedMps = 0;
    double courseDeg = 0;          // true
    double magneticVariation = 0;  // degrees, east positive

    double ecef[3] = {};          // metres
    double ecefVelocity[3] = {};  // m/s

    double pdop = 0, hdop = 0, vdop = 0;
    int32_t clockDrift = 0;  // Hz
    int32_t clockBias = 0;   // ns

    int satellitesInView = 0;
    SatelliteView satellites[kMaxSatellitesInView];
    int satellitesUsed = 0;
};
