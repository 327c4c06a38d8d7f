// What the dashboard shows, taken from the decoder's records by the program's own hooks,
// with the time each value was last refreshed, so the window can tell a live value from
// a stale one and say why. No platform call: the clock is handed in, and the window is
// told which of its areas changed through one callback.
#pragma once

#include <cstddef>
#include <cstdint>

#include "nmea_records.h"
#include "shown_date.h"
#include "slow_line.h"
#include "sky_view.h"

struct NmeaDecoder;

// Areas of the dashboard a change touches (a bit mask).
enum DashboardArea : uint32_t {
    kAreaPosition = 1u << 0,    // latitude and longitude
    kAreaTime = 1u << 1,        // date and time of day
    kAreaFix = 1u << 2,         // the FIX lamp and the fix type
    kAreaSpeed = 1u << 3,       // speed gauge
    kAreaCourse = 1u << 4,      // course gauge
    kAreaSatellites = 1u << 5,  // sky view and signal bars
    kAreaQuality = 1u << 6,     // satellite counts, dilution of precision, altitude
};

// A value older than this, or than three epochs of a slower receiver, is shown greyed.
constexpr uint32_t kStaleAfterMs = 3000;
// A receiver that sends nothing for this long after a connect is called silent.
constexpr uint32_t kSilentAfterMs = 3000;

enum FixKind : uint8_t {
    kFixNone = 0,
    kFix2D = 1,
    kFix3D = 2,
    kFixDifferential = 3,
};

// A reading and when it last came; `known` stays false until the first one.
struct Stamp {
    bool known;
    uint32_t at;  // clock milliseconds
};

struct DashboardReadings {
    // Signed decimal degrees: north and east positive.
    double latitude;
    double longitude;
    Stamp position;

    UtcTimeOfDay utcTime;  // the receiver's last usable time of day
    Stamp time;
    ReceiverDate date;  // RMC's or ZDA's date; unknown until one sends a real day

    bool fixValid;       // the last GGA had a fix
    uint8_t fixQuality;  // GGA field 6
    uint8_t fixMode;     // GSA field 2 (1 none, 2 2D, 3 3D), 0 before any GSA
    Stamp fix;           // every GGA, with or without a fix
    Stamp fixLost;       // when the fix went (or the first GGA without one)

    uint8_t satellitesUsed;  // GGA field 7
    double hdop;             // GGA field 8 (GSA's when GGA has none)
    double pdop;             // GSA
    double vdop;             // GSA
    bool hdopKnown;
    bool pdopKnown;   // PDOP and VDOP come together from GSA
    double altitude;  // metres above mean sea level
    bool altitudeKnown;
    Stamp quality;

    uint32_t speedKmh;
    Stamp speed;
    uint32_t courseDeg;
    Stamp course;

    GsvData satellites;  // the last complete GPS GSV cycle
    Stamp satelliteTable;
    SkyView sky;  // every constellation, the last complete epoch
    Stamp skyTable;

    Stamp sentence;          // any sentence the decoder took
    SlowLineWatch slowLine;  // every sentence taken; the program sets its lineRate
    uint32_t epochMs;        // time between the last two GGAs, 0 before the second

    bool connected;
    uint32_t connectedAt;
};

// The readings the hooks below write, and where they report changed areas. The program
// has one dashboard; a test or fuzz target may point these at its own.
extern DashboardReadings* dashboardReadings;
extern uint32_t (*dashboardClock)();
extern void (*dashboardChanged)(uint32_t areas);

// Installs the dashboard's hooks (GGA, GSA, GSV, RMC, VTG and every accepted sentence)
// on `decoder`; the GGA hook reads the time field itself from the decoder's line.
// `onSentence` is chained: each accepted line is also handed to it (the sentence log).
void installDashboardHooks(NmeaDecoder& decoder, void (*onSentence)(const char* line));

// The hooks themselves, for the program's own thin wrappers and for tests.
void dashboardOnGga(const GgaData* gga);
void dashboardOnGsa(NmeaDecoder* decoder, const GsaData* gsa);
void dashboardOnGsv(const GsvData* gsv);
void dashboardOnZda(NmeaDecoder* decoder, const ZdaData* zda);
void dashboardOnSky(NmeaDecoder* decoder, const SkyView* sky);
void dashboardOnRmc(const RmcData* rmc);
void dashboardOnVtg(const VtgData* vtg);
void dashboardOnSentence(const char* line);

// Everything back to "never seen", keeping the connection state.
void clearReadings(DashboardReadings& readings);
// The port opened or closed at `now`; closing forgets the satellite table and the fix
// (a receiver that is not listened to is not tracking anything we know of).
uint32_t noteConnection(DashboardReadings& readings, bool connected, uint32_t now);

// Whether a reading is older than the freshness bound at `now` (or never came), whatever
// the port; readingStale also counts everything stale while the port is closed.
bool readingAged(const DashboardReadings& readings, const Stamp& stamp, uint32_t now);
bool readingStale(const DashboardReadings& readings, const Stamp& stamp, uint32_t now);
// The FIX lamp is lit only for a fix that is still fresh.
bool fixLampLit(const DashboardReadings& readings, uint32_t now);
FixKind fixKind(const DashboardReadings& readings);
// Satellites with a signal (tracked or used), and in view, of every constellation (the
// GPS-only table before the receiver's first complete epoch).
int satellitesTracked(const DashboardReadings& readings);
int satellitesInView(const DashboardReadings& readings);
int satellitesUsed(const DashboardReadings& readings);

// ddmm.mmmm and its hemisphere letter as signed decimal degrees; false for a value that
// is no position (not finite, minutes of 60 or more, past the pole or the antimeridian,
// or a hemisphere letter that does not belong).
bool nmeaToDegrees(double nmeaValue, char hemisphere, bool latitude, double& degrees);

// "48.12063 N", "11.52167 E", "33.86785 S", "151.20732 W": five decimals and the
// hemisphere letter. Returns false (and an empty text) when it would not fit.
bool formatDegrees(double degrees, bool latitude, char* out, size_t outSize);

// The short line that says what the receiver is doing: "not connected", "waiting for
// data", "receiver silent", "no data for 12 s", "no fix for 40 s (tracking 6)", "2D fix",
// "3D fix", "DGPS fix"; "line too slow: 62 % cut, use 38400" while the receiver's
// second does not fit the line (slow_line.h).
void formatReceiverStatus(const DashboardReadings& readings, uint32_t now, char* out,
                          size_t outSize);

// The slow line in full words, for the status box's tooltip: "line too slow for this
// receiver's output: 62 % of epochs cut, use 38400". False (and an empty text) while the
// status does not name a slow line.
bool formatSlowLineWords(const DashboardReadings& readings, char* out, size_t outSize);

// "3D fix  8/11 used  alt 545.4 m" and "HDOP 0.9  PDOP 1.8  VDOP 1.5"; each part shows
// only once the receiver sent it.
void formatFixLine(const DashboardReadings& readings, char* out, size_t outSize);
void formatDopLine(const DashboardReadings& readings, char* out, size_t outSize);
