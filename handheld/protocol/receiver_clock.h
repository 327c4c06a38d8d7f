// The receiver's clock as UTC: GPS week and time of week (SiRF binary) turned into a UTC
// date and time, and the NMEA receiver's own UTC, with the GPS - UTC leap seconds taken
// from where they are best known.
//
// GPS time runs ahead of UTC by the leap seconds (18 s since 2017). A receiver in SiRF
// binary reports GPS time; shown as it is, the clock is 18 s fast and jumps back when the
// receiver is switched to NMEA. The offset used is, best first:
//  - Receiver: the receiver said it, in a message that carries both GPS time and UTC
//    (SiRF message 41), fed through noteReceiverUtc;
//  - NmeaDifference: the difference between the receiver's GPS time and its NMEA UTC, each
//    fed with the host's monotonic time of arrival, when the two were seen within a minute
//    of each other (the receiver was switched from one protocol to the other);
//  - BuiltIn: kBuiltInGpsUtcLeapSeconds.
//
// Weeks: SiRF message 2 may carry the week modulo 1024. Every date is derived from the week
// resolved against a reference date (the PC's date, set by the caller): the full week
// nearest to it with the same remainder modulo 1024.
//
// How the user interface uses it: keep one ReceiverClock beside the parsers (reader thread
// only, or under the views' lock). Call setReferenceDate with the PC's UTC date when
// connecting (and daily); feed noteGpsTimeMs from onNavData (gpsWeek, 10 x
// timeOfWeekHundredths: whole numbers, never the record's float), noteNmeaUtc
// from onRmc / onZda through nmeaUtcFromRmc / nmeaUtcFromZda, and noteReceiverUtc from
// onGeodeticNav (message 41).
// Then utc() gives the date and time to show as "UTC", and leapSecondSource() says where
// the offset came from (for a tooltip or a "(receiver)" / "(built in)" mark).
//
// Platform-free: no clock of its own is read; all times come from the caller.
#pragma once

#include <cstdint>

#include "gps_time.h"
#include "receiver_records.h"

// The UTC date and time of an RMC (two-digit year read as 20yy) or a ZDA, for noteNmeaUtc.
// False, and out untouched, when the sentence holds no usable date: RMC status other than
// 'A', a month or day out of range, or a year 0.
bool nmeaUtcFromRmc(const RmcRecord& rmc, CivilDateTime& out);
bool nmeaUtcFromZda(const ZdaRecord& zda, CivilDateTime& out);

enum class LeapSecondSource : uint8_t {
    BuiltIn = 0,     // kBuiltInGpsUtcLeapSeconds
    NmeaDifference,  // GPS time against the receiver's NMEA UTC
    Receiver,        // reported by the receiver (SiRF message 41)
};

// "built in", "NMEA difference", "receiver".
const char* leapSecondSourceName(LeapSecondSource source);

// What utc() tells.
struct ReceiverUtc {
    bool valid = false;    // a time has been fed
    bool fromGps = false;  // derived from GPS week and time of week (else NMEA UTC as sent)
    CivilDateTime time{};  // UTC
    int leapSeconds = kBuiltInGpsUtcLeapSeconds;
    LeapSecondSource leapSource = LeapSecondSource::BuiltIn;
    int64_t fullWeek = 0;  // the resolved GPS week (fromGps only)
    // fromGps: the UTC time of day in whole milliseconds, what the display shows.
    int32_t millisecondOfDay = -1;
};

class ReceiverClock {
public:
    // The date that decides 10-bit weeks (normally the PC's UTC date).
    void setReferenceDate(const CivilDate& date);

    // GPS week as the receiver sent it (10 bits or full) and time of week in milliseconds;
    // hostMilliseconds is the host's monotonic time of its arrival (any epoch, or 0 when
    // the caller has none: then no NMEA difference is taken from it).
    void noteGpsTimeMs(int64_t weekAsSent, int64_t millisecondsOfWeek, int64_t hostMilliseconds);

    // The receiver's NMEA UTC (RMC date and time, or ZDA); year in four digits.
    void noteNmeaUtc(const CivilDateTime& utc, int64_t hostMilliseconds);

    // A message holding GPS time and UTC together: the receiver's own leap seconds.
    void noteReceiverUtc(int64_t weekAsSent, double timeOfWeek, const CivilDateTime& utc);

    // The latest time fed, as UTC: from GPS time less the leap seconds when the latest was
    // GPS time, else the NMEA UTC as the receiver sent it.
    ReceiverUtc utc() const;

    int leapSeconds() const
    {
        return leapSeconds_;
    }
    LeapSecondSource leapSecondSource() const
    {
        return leapSource_;
    }

    // The full week for a week as sent, against the reference date.
    int64_t resolveWeek(int64_t weekAsSent) const;

    // Forgets the times and the receiver's leap seconds (a new receiver or connection); the
    // reference date stays.
    void reset();

private:
    void takeLeapSeconds(int leapSeconds, LeapSecondSource source);
    void compareGpsWithNmea();

    CivilDate reference_{2026, 1, 1};
    int leapSeconds_ = kBuiltInGpsUtcLeapSeconds;
    LeapSecondSource leapSource_ = LeapSecondSource::BuiltIn;

    bool gpsKnown_ = false;
    int64_t gpsFullWeek_ = 0;
    int64_t gpsMillisecondsOfWeek_ = 0;
    int64_t gpsHostMs_ = 0;

    bool nmeaKnown_ = false;
    CivilDateTime nmeaUtc_{};
    int64_t nmeaHostMs_ = 0;

    bool latestIsGps_ = false;
};
