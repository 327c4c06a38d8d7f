// Member-wise equality and readable printing of the decoder records, for whole-record
// comparisons in tests (memcmp would also compare padding).
#pragma once

#include <ostream>

#include "nmea_records.h"

inline bool operator==(const UtcTimeOfDay& a, const UtcTimeOfDay& b)
{
    return a.hours == b.hours && a.minutes == b.minutes && a.seconds == b.seconds;
}
inline bool operator==(const NmeaDate& a, const NmeaDate& b)
{
    return a.year == b.year && a.month == b.month && a.day == b.day;
}
inline bool operator==(const GgaData& a, const GgaData& b)
{
    return a.time == b.time && a.latitude == b.latitude && a.northSouth == b.northSouth &&
           a.longitude == b.longitude && a.eastWest == b.eastWest && a.fixQuality == b.fixQuality &&
           a.satellitesUsed == b.satellitesUsed && a.hdop == b.hdop && a.altitude == b.altitude &&
           a.geoidSeparation == b.geoidSeparation && a.dgpsAge == b.dgpsAge &&
           a.dgpsStation == b.dgpsStation;
}
inline bool operator==(const GllData& a, const GllData& b)
{
    return a.latitude == b.latitude && a.northSouth == b.northSouth && a.longitude == b.longitude &&
           a.eastWest == b.eastWest && a.time == b.time && a.status == b.status && a.mode == b.mode;
}
inline bool operator==(const GsaData& a, const GsaData& b)
{
    for (int i = 0; i < kUsedPrnCount; ++i)
        if (a.usedPrns[i] != b.usedPrns[i])
            return false;
    return a.selectionMode == b.selectionMode && a.fixMode == b.fixMode && a.pdop == b.pdop &&
           a.hdop == b.hdop && a.vdop == b.vdop;
}
inline bool operator==(const GsvSlot& a, const GsvSlot& b)
{
    return a.elevation == b.elevation && a.snr == b.snr && a.prn == b.prn &&
           a.azimuth == b.azimuth && a.status == b.status;
}
inline bool operator==(const GsvData& a, const GsvData& b)
{
    for (int i = 0; i < kGsvSlotCount; ++i)
        if (!(a.slots[i] == b.slots[i]))
            return false;
    return a.totalMessages == b.totalMessages && a.messageNumber == b.messageNumber &&
           a.satellitesInView == b.satellitesInView;
}
inline bool operator==(const RmcData& a, const RmcData& b)
{
    return a.time == b.time && a.status == b.status && a.latitude == b.latitude &&
           a.northSouth == b.northSouth && a.longitude == b.longitude && a.eastWest == b.eastWest &&
           a.speedOverGround == b.speedOverGround && a.courseOverGround == b.courseOverGround &&
           a.date == b.date && a.magneticVariation == b.magneticVariation &&
           a.variationDirection == b.variationDirection && a.mode == b.mode;
}
inline bool operator==(const VtgData& a, const VtgData& b)
{
    return a.trueCourse == b.trueCourse && a.magneticCourse == b.magneticCourse &&
           a.speedKnots == b.speedKnots && a.speedKmh == b.speedKmh && a.mode == b.mode;
}
inline bool operator==(const MssData& a, const MssData& b)
{
    return a.signalStrength == b.signalStrength && a.signalToNoise == b.signalToNoise &&
           a.beaconFrequency == b.beaconFrequency && a.beaconBitRate == b.beaconBitRate &&
           a.channel == b.channel;
}
inline bool operator==(const ZdaData& a, const ZdaData& b)
{
    return a.time == b.time && a.date == b.date && a.localZoneHours == b.localZoneHours &&
           a.localZoneMinutes == b.localZoneMinutes;
}

namespace detail {
inline int c(char ch)
{
    return ch;
}
}  // namespace detail

inline std::ostream& operator<<(std::ostream& os, const UtcTimeOfDay& t)
{
    return os << int(t.hours) << ":" << int(t.minutes) << ":" << t.seconds;
}
inline std::ostream& operator<<(std::ostream& os, const NmeaDate& d)
{
    return os << d.year << "-" << int(d.month) << "-" << int(d.day);
}
inline void PrintTo(const GgaData& g, std::ostream* os)
{
    *os << "{" << g.time << " " << g.latitude << " " << detail::c(g.northSouth) << " "
        << g.longitude << " " << detail::c(g.eastWest) << " q" << int(g.fixQuality) << " n"
        << int(g.satellitesUsed) << " hdop " << g.hdop << " alt " << g.altitude << " geoid "
        << g.geoidSeparation << " age " << g.dgpsAge << " stn " << g.dgpsStation << "}";
}
inline void PrintTo(const GllData& g, std::ostream* os)
{
    *os << "{" << g.latitude << " " << detail::c(g.northSouth) << " " << g.longitude << " "
        << detail::c(g.eastWest) << " " << g.time << " " << detail::c(g.status) << " "
        << detail::c(g.mode) << "}";
}
inline void PrintTo(const GsaData& g, std::ostream* os)
{
    *os << "{" << detail::c(g.selectionMode) << " " << int(g.fixMode) << " [";
    for (int i = 0; i < kUsedPrnCount; ++i)
        *os << g.usedPrns[i] << (i + 1 < kUsedPrnCount ? "," : "");
    *os << "] " << g.pdop << " " << g.hdop << " " << g.vdop << "}";
}
inline void PrintTo(const GsvSlot& s, std::ostream* os)
{
    *os << "{prn " << s.prn << " el " << int(s.elevation) << " az " << s.azimuth << " snr "
        << int(s.snr) << " st " << int(s.status) << "}";
}
inline void PrintTo(const GsvData& g, std::ostream* os)
{
    *os << "{" << int(g.totalMessages) << "/" << int(g.messageNumber) << " in view "
        << int(g.satellitesInView);
    for (int i = 0; i < kGsvSlotCount; ++i) {
        *os << " ";
        PrintTo(g.slots[i], os);
    }
    *os << "}";
}
inline void PrintTo(const RmcData& r, std::ostream* os)
{
    *os << "{" << r.time << " " << detail::c(r.status) << " " << r.latitude << " "
        << detail::c(r.northSouth) << " " << r.longitude << " " << detail::c(r.eastWest) << " sog "
        << r.speedOverGround << " cog " << r.courseOverGround << " " << r.date << " var "
        << r.magneticVariation << " " << detail::c(r.variationDirection) << " " << detail::c(r.mode)
        << "}";
}
inline void PrintTo(const VtgData& v, std::ostream* os)
{
    *os << "{" << v.trueCourse << " " << v.magneticCourse << " " << v.speedKnots << " "
        << v.speedKmh << " " << detail::c(v.mode) << "}";
}
inline void PrintTo(const MssData& m, std::ostream* os)
{
    *os << "{" << int(m.signalStrength) << " " << int(m.signalToNoise) << " " << m.beaconFrequency
        << " " << m.beaconBitRate << " " << m.channel << "}";
}
inline void PrintTo(const ZdaData& z, std::ostream* os)
{
    *os << "{" << z.time << " " << z.date << " " << int(z.localZoneHours) << ":"
        << int(z.localZoneMinutes) << "}";
}
