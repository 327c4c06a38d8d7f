// The decoded form of each NMEA sentence the desktop program understands.
//
// Values are kept as the receiver wrote them: latitude and longitude stay ddmm.mmmm /
// dddmm.mmmm numbers with the hemisphere letter beside them, speeds stay in the unit of
// their field. Converting them is the business of whoever shows them.
//
// Every record is cleared before its sentence is parsed, so a member whose field was
// empty or absent reads 0 (GSV: only the first message of a cycle clears).
#pragma once

#include <cstdint>

#include "sky_records.h"  // SatelliteStatus

// Time of day in UTC; seconds keep the fraction as sent (hhmmss.sss).
struct UtcTimeOfDay {
    uint8_t hours;
    uint8_t minutes;
    double seconds;
};

// From RMC the year is the two digits as sent (9 for "09"); from ZDA the four-digit year.
struct NmeaDate {
    uint16_t year;
    uint8_t month;
    uint8_t day;
};

// "$GPGGA": fix data.
struct GgaData {
    UtcTimeOfDay time;       // field 1
    double latitude;         // field 2, ddmm.mmmm
    char northSouth;         // field 3, 'N' or 'S'
    double longitude;        // field 4, dddmm.mmmm
    char eastWest;           // field 5, 'E' or 'W'
    uint8_t fixQuality;      // field 6, 0 = no fix
    uint8_t satellitesUsed;  // field 7
    double hdop;             // field 8
    double altitude;         // field 9, metres above mean sea level
    double geoidSeparation;  // field 11, metres
    double dgpsAge;          // field 13, seconds since the last differential update
    uint16_t dgpsStation;    // field 14, reference station identifier
};

// "$GPGLL": geographic position.
struct GllData {
    double latitude;    // field 1
    char northSouth;    // field 2
    double longitude;   // field 3
    char eastWest;      // field 4
    UtcTimeOfDay time;  // field 5
    char status;        // field 6, 'A' valid or 'V' invalid
    char mode;          // field 7
};

constexpr int kUsedPrnCount = 12;

// "$GPGSA": satellites used in the fix and dilution of precision.
struct GsaData {
    char selectionMode;                // field 1, 'M' manual or 'A' automatic
    uint8_t fixMode;                   // field 2: 1 no fix, 2 2D, 3 3D
    uint16_t usedPrns[kUsedPrnCount];  // fields 3..14, 0 where the field is empty
    double pdop;                       // field 15
    double hdop;                       // field 16
    double vdop;                       // field 17
};

struct GsvSlot {
    int8_t elevation;  // degrees
    int8_t snr;        // dB
    uint16_t prn;
    uint16_t azimuth;  // degrees
    SatelliteStatus status;
};

// A GSV cycle has room for three messages of four satellites. satellitesInView may be
// larger than the slot count: never index more than kGsvSlotCount slots.
constexpr int kGsvSlotCount = 12;
constexpr int kGsvMessagesHeld = 3;

// "$GPGSV": satellites in view.
struct GsvData {
    uint8_t totalMessages;         // field 1
    uint8_t messageNumber;         // field 2
    uint8_t satellitesInView;      // field 3
    GsvSlot slots[kGsvSlotCount];  // message m fills slots 4(m-1) .. 4(m-1)+3
};

// "$GPRMC": recommended minimum data.
struct RmcData {
    UtcTimeOfDay time;         // field 1
    char status;               // field 2, 'A' valid or 'V' warning
    double latitude;           // field 3
    char northSouth;           // field 4
    double longitude;          // field 5
    char eastWest;             // field 6
    double speedOverGround;    // field 7, knots
    double courseOverGround;   // field 8, degrees
    NmeaDate date;             // field 9, ddmmyy
    double magneticVariation;  // field 10, degrees
    char variationDirection;   // field 11
    char mode;                 // field 12
};

// "$GPVTG": course and speed over ground.
struct VtgData {
    double trueCourse;      // field 1, degrees
    double magneticCourse;  // field 3, degrees
    double speedKnots;      // field 5
    double speedKmh;        // field 7
    char mode;              // field 9
};

// "$GPMSS": beacon receiver status.
struct MssData {
    uint8_t signalStrength;  // field 1, dB
    uint8_t signalToNoise;   // field 2, dB
    double beaconFrequency;  // field 3, kHz
    double beaconBitRate;    // field 4, bits per second
    uint16_t channel;        // field 5
};

// "$--GNS" (any talker, usually "$GNGNS"): fix data of a multi-constellation receiver.
constexpr int kGnsModeSize = 9;  // one mode letter per system, NUL-terminated

struct GnsData {
    UtcTimeOfDay time;         // field 1
    double latitude;           // field 2, ddmm.mmmm
    char northSouth;           // field 3
    double longitude;          // field 4, dddmm.mmmm
    char eastWest;             // field 5
    char modes[kGnsModeSize];  // field 6: GPS, GLONASS, Galileo, BeiDou, ... each N no fix,
                               // A autonomous, D differential, P precise, R RTK, F float RTK,
                               // E estimated, M manual, S simulated
    uint8_t fixQuality;        // the GGA quality digit the first mode other than N stands for
    uint8_t satellitesUsed;    // field 7
    double hdop;               // field 8
    double altitude;           // field 9, metres above mean sea level
    double geoidSeparation;    // field 10, metres
    double dgpsAge;            // field 11
    uint16_t dgpsStation;      // field 12
    char navigationStatus;     // field 13 (NMEA 4.10 and later): S safe, C caution, U unsafe, V
};

// "$GPZDA": time and date.
struct ZdaData {
    UtcTimeOfDay time;         // field 1
    NmeaDate date;             // day field 2, month field 3, year field 4
    int8_t localZoneHours;     // field 5
    uint8_t localZoneMinutes;  // field 6
};
