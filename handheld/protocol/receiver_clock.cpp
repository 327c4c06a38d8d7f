#include "receiver_clock.h"

#include <cmath>

namespace {

// Host timestamps a minute apart no longer say how GPS time and UTC line up.
constexpr int64_t kLongestComparisonMs = 60000;
// The host stamps arrivals, not the receiver's second: allow for its output latency.
constexpr double kLargestFraction = 0.45;
constexpr int kLargestLeapSeconds = 60;

double gpsSecondsOf(int64_t fullWeek, double timeOfWeek)
{
    return static_cast<double>(fullWeek * kSecondsPerGpsWeek) + timeOfWeek;
}

// UTC as seconds since the GPS epoch (leap seconds not counted, as UTC clocks do).
double utcSecondsSinceGpsEpoch(const CivilDateTime& utc)
{
    const int64_t days = unixDaysFromCivil(utc.date) - kGpsEpochUnixDays;
    return static_cast<double>(days * kSecondsPerDay + utc.hour * 3600 + utc.minute * 60) +
           utc.second;
}

// The whole number of seconds GPS time is ahead, or -1 when the two do not fit together.
int leapSecondsBetween(double gpsSeconds, double utcSeconds)
{
    const double difference = gpsSeconds - utcSeconds;
    const double whole = std::floor(difference + 0.5);
    if (std::fabs(difference - whole) > kLargestFraction || whole < 0 ||
        whole > kLargestLeapSeconds) {
        return -1;
    }
    return static_cast<int>(whole);
}

bool plausibleTime(const NmeaTimeOfDay& time)
{
    return time.hours < 24 && time.minutes < 60 && time.seconds >= 0.0 && time.seconds < 61.0;
}

bool calendarDate(int year, int month, int day)
{
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

}  // namespace

bool nmeaUtcFromRmc(const RmcRecord& rmc, CivilDateTime& out)
{
    const int year = 2000 + rmc.year;
    if (rmc.status != 'A' || rmc.year > 99 || !calendarDate(year, rmc.month, rmc.day) ||
        !plausibleTime(rmc.time)) {
        return false;
    }
    out = CivilDateTime{CivilDate{year, rmc.month, rmc.day}, rmc.time.hours, rmc.time.minutes,
                        rmc.time.seconds};
    return true;
}

bool nmeaUtcFromZda(const ZdaRecord& zda, CivilDateTime& out)
{
    if (!calendarDate(zda.year, zda.month, zda.day) || !plausibleTime(zda.time)) {
        return false;
    }
    out = CivilDateTime{CivilDate{zda.year, zda.month, zda.day}, zda.time.hours, zda.time.minutes,
                        zda.time.seconds};
    return true;
}

const char* leapSecondSourceName(LeapSecondSource source)
{
    switch (source) {
    case LeapSecondSource::NmeaDifference:
        return "NMEA difference";
    case LeapSecondSource::Receiver:
        return "receiver";
    case LeapSecondSource::BuiltIn:
        break;
    }
    return "built in";
}

void ReceiverClock::setReferenceDate(const CivilDate& date)
{
    reference_ = date;
}

int64_t ReceiverClock::resolveWeek(int64_t weekAsSent) const
{
    return resolveGpsWeek(weekAsSent, gpsWeekOfUnixDays(unixDaysFromCivil(reference_)));
}

void ReceiverClock::noteGpsTimeMs(int64_t weekAsSent, int64_t millisecondsOfWeek,
                                  int64_t hostMilliseconds)
{
    gpsKnown_ = true;
    gpsFullWeek_ = resolveWeek(weekAsSent);
    gpsMillisecondsOfWeek_ = millisecondsOfWeek;
    gpsHostMs_ = hostMilliseconds;
    latestIsGps_ = true;
    compareGpsWithNmea();
}

void ReceiverClock::noteNmeaUtc(const CivilDateTime& utc, int64_t hostMilliseconds)
{
    nmeaKnown_ = true;
    nmeaUtc_ = utc;
    nmeaHostMs_ = hostMilliseconds;
    latestIsGps_ = false;
    compareGpsWithNmea();
}

void ReceiverClock::noteReceiverUtc(int64_t weekAsSent, double timeOfWeek, const CivilDateTime& utc)
{
    const int leap = leapSecondsBetween(gpsSecondsOf(resolveWeek(weekAsSent), timeOfWeek),
                                        utcSecondsSinceGpsEpoch(utc));
    if (leap >= 0) {
        takeLeapSeconds(leap, LeapSecondSource::Receiver);
    }
}

void ReceiverClock::compareGpsWithNmea()
{
    if (!gpsKnown_ || !nmeaKnown_ || gpsHostMs_ == 0 || nmeaHostMs_ == 0) {
        return;
    }
    const int64_t apart = nmeaHostMs_ - gpsHostMs_;
    if (apart > kLongestComparisonMs || apart < -kLongestComparisonMs) {
        return;
    }
    // GPS time carried forward to the moment the NMEA time arrived.
    const double gpsAtNmea = gpsSecondsOf(gpsFullWeek_, 0.0) +
                             static_cast<double>(gpsMillisecondsOfWeek_ + apart) / 1000.0;
    const int leap = leapSecondsBetween(gpsAtNmea, utcSecondsSinceGpsEpoch(nmeaUtc_));
    if (leap >= 0) {
        takeLeapSeconds(leap, LeapSecondSource::NmeaDifference);
    }
}

void ReceiverClock::takeLeapSeconds(int leapSeconds, LeapSecondSource source)
{
    // What the receiver says outright is not overruled by a difference of arrival times.
    if (source < leapSource_) {
        return;
    }
    leapSeconds_ = leapSeconds;
    leapSource_ = source;
}

ReceiverUtc ReceiverClock::utc() const
{
    ReceiverUtc result;
    result.leapSeconds = leapSeconds_;
    result.leapSource = leapSource_;
    if (latestIsGps_ && gpsKnown_) {
        result.valid = true;
        result.fromGps = true;
        result.fullWeek = gpsFullWeek_;
        result.time = utcFromGpsMilliseconds(gpsFullWeek_, gpsMillisecondsOfWeek_, leapSeconds_,
                                             &result.millisecondOfDay);
    } else if (nmeaKnown_) {
        result.valid = true;
        result.time = nmeaUtc_;
    }
    return result;
}

void ReceiverClock::reset()
{
    leapSeconds_ = kBuiltInGpsUtcLeapSeconds;
    leapSource_ = LeapSecondSource::BuiltIn;
    gpsKnown_ = false;
    nmeaKnown_ = false;
    latestIsGps_ = false;
}
