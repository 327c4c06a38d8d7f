// Decoded receiver records of the handheld program.
//
// Each stream parser keeps one record per sentence or message type and hands a copy to the
// application's handler, so the views never share memory with the decoders. All records are
// plain aggregates: `GgaRecord record{};` is the cleared record.
#pragma once

#include <cstdint>

constexpr int kSatelliteSlots = 12;  // satellite tables and SiRF tracker channels
constexpr int kCn0Samples = 10;      // carrier-to-noise samples per tracker channel and second

// Whether the receiver reports a fix; one per parser, initially false.
using FixFlag = bool;

// Route of received bytes, chosen by the application and stored as a 32-bit value in the
// settings file.
enum ProtocolMode : int32_t {
    ProtocolDetect = 0,
    ProtocolNmea = 1,
    ProtocolSirf = 2,
};

// UTC time of day as an NMEA sentence gives it (at most three fraction digits are read).
// Named apart from the desktop decoder's time of day, whose reading rules differ.
struct NmeaTimeOfDay {
    uint8_t hours = 0;
    uint8_t minutes = 0;
    double seconds = 0.0;  // fraction as sent
};

// Latitude and longitude stay as the sentence writes them: degrees x 100 + minutes.
struct GgaRecord {
    NmeaTimeOfDay time;
    double latitude = 0.0;
    char latitudeHemisphere = 0;
    double longitude = 0.0;
    char longitudeHemisphere = 0;
    int32_t quality = 0;  // 0 no fix, 1 GPS, 2 differential
    uint8_t satellitesUsed = 0;
    double hdop = 0.0;
    double altitude = 0.0;
    char altitudeUnit = 0;
    double geoidSeparation = 0.0;
    char geoidUnit = 0;
    double dgpsAge = 0.0;
    int16_t dgpsStation = 0;
};

struct GllRecord {
    double latitude = 0.0;
    char latitudeHemisphere = 0;
    double longitude = 0.0;
    char longitudeHemisphere = 0;
    NmeaTimeOfDay time;
    char status = 0;  // 'A' valid, 'V' not valid
};

struct GsaRecord {
    char mode = 0;        // 'M' manual, 'A' automatic
    uint8_t fixType = 0;  // 1 none, 2 two-dimensional, 3 three-dimensional
    uint8_t usedPrn[kSatelliteSlots] = {};
    double pdop = 0.0;
    double hdop = 0.0;
    double vdop = 0.0;
};

struct GsvSatellite {
    uint8_t prn = 0;
    int8_t elevation = 0;  // degrees
    int16_t azimuth = 0;   // degrees
    uint8_t snr = 0;       // dB-Hz, 0 when not tracked
    int32_t status = 0;    // 2 used in the solution, 1 snr above 15, else 0
};

// One complete cycle of GSV sentences: entry k of sentence n lands in slot (n - 1) * 4 + k.
struct GsvRecord {
    uint8_t totalMessages = 0;
    uint8_t messageNumber = 0;
    uint8_t satellitesInView = 0;
    GsvSatellite satellites[kSatelliteSlots];
};

struct RmcRecord {
    NmeaTimeOfDay time;
    char status = 0;  // 'A' valid, 'V' warning
    double latitude = 0.0;
    char latitudeHemisphere = 0;
    double longitude = 0.0;
    char longitudeHemisphere = 0;
    double speedKnots = 0.0;
    double courseDegrees = 0.0;  // true
    uint8_t year = 0;            // two digits
    uint8_t month = 0;
    uint8_t day = 0;
    double magneticVariation = 0.0;  // degrees, E/W letter not kept
};

struct VtgRecord {
    double courseTrue = 0.0;
    char courseTrueTag = 0;
    double courseMagnetic = 0.0;
    char courseMagneticTag = 0;
    double speedKnots = 0.0;
    char speedKnotsTag = 0;
    double speedKmh = 0.0;
    char speedKmhTag = 0;
};

// ZDA: time of day and the full date, with the local zone the receiver was told.
struct ZdaRecord {
    NmeaTimeOfDay time;
    uint8_t day = 0;
    uint8_t month = 0;
    uint16_t year = 0;  // four digits
    int8_t zoneHours = 0;
    uint8_t zoneMinutes = 0;
};

// SiRF message 2.  hours/minutes/seconds are GPS time of day (no leap seconds). Times are
// derived from timeOfWeekHundredths as sent: a float holds 551186.99 s as 551187.0.
struct NavDataRecord {
    int32_t x = 0;  // ECEF metres
    int32_t y = 0;
    int32_t z = 0;
    float vx = 0.0f;  // ECEF m/s
    float vy = 0.0f;
    float vz = 0.0f;
    uint8_t mode1 = 0;
    float hdop = 0.0f;
    uint8_t mode2 = 0;  // bit value 2: the receiver has a fix
    uint16_t gpsWeek = 0;
    float timeOfWeek = 0.0f;  // seconds, for display only: nothing is derived from it
    uint8_t satellitesInFix = 0;
    uint8_t channelPrn[kSatelliteSlots] = {};
    uint8_t hours = 0;
    uint8_t minutes = 0;
    double seconds = 0.0;               // whole seconds and hundredths, exact
    uint32_t timeOfWeekHundredths = 0;  // as sent
};

// Whether message 2 holds a position fix: mode 1 names a solution (one to six; seven is
// dead reckoning), or mode 2 says the solution is valid. A receiver without a fix may still
// send its last or its dead-reckoned position.
bool navDataHasFix(const NavDataRecord& navData);

// SiRF message 41: the receiver's own UTC beside its GPS time, and the geodetic solution.
// GPS time minus this UTC is the receiver's GPS - UTC leap seconds.
struct GeodeticNavRecord {
    uint16_t navValid = 0;  // 0 when the solution is valid
    uint16_t navType = 0;
    uint16_t extendedWeek = 0;  // full GPS week
    double timeOfWeek = 0.0;    // seconds
    uint16_t utcYear = 0;
    uint8_t utcMonth = 0;
    uint8_t utcDay = 0;
    uint8_t utcHour = 0;
    uint8_t utcMinute = 0;
    double utcSecond = 0.0;
    double latitude = 0.0;           // degrees, north positive
    double longitude = 0.0;          // degrees, east positive
    double altitudeEllipsoid = 0.0;  // metres
    double altitudeMsl = 0.0;        // metres
    double speedOverGround = 0.0;    // m/s
    double courseOverGround = 0.0;   // degrees, true
    uint8_t satellitesInFix = 0;
    double hdop = 0.0;
};

struct TrackerChannel {
    uint8_t prn = 0;         // 0 for an idle channel
    float azimuth = 0.0f;    // degrees
    float elevation = 0.0f;  // degrees
    uint16_t state = 0;
    uint8_t cn0[kCn0Samples] = {};  // dB-Hz
    uint8_t averageCn0 = 0;         // truncated mean of the non-zero samples
    int32_t status = 0;             // 2 in the last navigation solution, 1 average above 15, else 0
};

// SiRF message 4: always 12 channels, whatever channelCount says.
struct TrackerRecord {
    uint16_t gpsWeek = 0;
    float timeOfWeek = 0.0f;  // seconds, for display only: nothing is derived from it
    uint8_t channelCount = 0;
    TrackerChannel channels[kSatelliteSlots];
};

// SiRF message 7.
struct ClockStatusRecord {
    uint16_t gpsWeek = 0;
    float timeOfWeek = 0.0f;  // seconds, for display only: nothing is derived from it
    uint8_t satellitesUsed = 0;
    uint32_t clockDrift = 0;        // Hz
    uint32_t clockBias = 0;         // nanoseconds
    uint32_t estimatedGpsTime = 0;  // milliseconds
};
