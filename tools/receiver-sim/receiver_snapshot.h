// What the simulated receiver knows at one instant: the values every output message is
// formatted from. Filled by the receiver model, read by the NMEA and SiRF writers.
#pragma once

#include <cstdint>

enum class LineProtocol : uint8_t { Nmea, Sirf };

enum class RestartKind : uint8_t { Hot, Warm, Cold, Factory };

constexpr int kMaxSatellitesInView = 16;  // four GSV messages
constexpr int kMaxSatellitesUsed = 12;    // GSA and SiRF channel lists hold twelve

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
    uint16_t prn = 0;
    int elevation = 0;  // degrees above the horizon
    int azimuth = 0;    // degrees from true north
    int snr = 0;        // dB-Hz; 0 = not tracked
    bool used = false;  // part of the navigation solution
};

struct ReceiverSnapshot {
    UtcStamp utc;
    uint16_t gpsWeek = 0;
    double timeOfWeek = 0;  // seconds

    bool fixValid = false;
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
