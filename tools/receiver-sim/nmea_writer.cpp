#include "nmea_writer.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

// Appends formatted text to a bounded buffer and remembers when anything was cut, so a
// truncated sentence is never sent with a checksum that makes it look whole.
struct SentenceText {
    char* buf;
    size_t capacity;
    size_t length = 0;
    bool overflow = false;

    SentenceText(char* b, size_t c) : buf(b), capacity(c)
    {
        if (capacity > 0)
            buf[0] = '\0';
        else
            overflow = true;
    }

    void add(const char* format, ...) __attribute__((format(printf, 2, 3)))
    {
        if (overflow)
            return;
        va_list args;
        va_start(args, format);
        int n = std::vsnprintf(buf + length, capacity - length, format, args);
        va_end(args);
        if (n < 0 || static_cast<size_t>(n) >= capacity - length) {
            overflow = true;
            return;
        }
        length += static_cast<size_t>(n);
    }

    size_t finish()
    {
        if (overflow)
            return 0;
        return finishNmeaSentence(buf, capacity);
    }
};

// ddmm.mmmm / dddmm.mmmm with the hemisphere letter; rounding is done on whole
// ten-thousandths of a minute so 59.99995' never prints as 60.0000'.
void addCoordinate(SentenceText& t, double degrees, int degreeDigits, char positive, char negative,
                   bool highPrecision = false)
{
    double magnitude = std::fabs(degrees);
    const long long perMinute = highPrecision ? 10000000 : 10000;
    const long long perDegree = 60 * perMinute;
    long long units = std::llround(magnitude * static_cast<double>(perDegree));
    long long whole = units / perDegree;
    long long rest = units % perDegree;
    t.add("%0*lld%02lld.%0*lld,%c", degreeDigits, whole, rest / perMinute, highPrecision ? 7 : 4,
          rest % perMinute, degrees < 0 ? negative : positive);
}

void addTime(SentenceText& t, const UtcStamp& u)
{
    t.add("%02d%02d%02d.%03d", u.hour, u.minute, u.second, u.millisecond);
}

double knots(double mps)
{
    return mps * 3600.0 / 1852.0;
}

double magneticCourse(const ReceiverSnapshot& s)
{
    double c = std::fmod(s.courseDeg - s.magneticVariation + 360.0, 360.0);
    return c;
}

}  // namespace

uint8_t nmeaChecksum(const char* sentence)
{
    uint8_t sum = 0;
    const char* p = sentence;
    if (*p == '$')
        ++p;
    for (; *p && *p != '*'; ++p)
        sum ^= static_cast<uint8_t>(*p);
    return sum;
}

size_t finishNmeaSentence(char* buf, size_t capacity)
{
    size_t n = strnlen(buf, capacity);
    if (n < 2 || n >= capacity || buf[0] != '$' || buf[n - 1] != '*' || n + 5 > capacity)
        return 0;
    static const char hex[] = "0123456789ABCDEF";
    uint8_t sum = nmeaChecksum(buf);
    buf[n] = hex[sum >> 4];
    buf[n + 1] = hex[sum & 0x0F];
    buf[n + 2] = '\r';
    buf[n + 3] = '\n';
    buf[n + 4] = '\0';
    return n + 4;
}

size_t writeGga(const ReceiverSnapshot& s, char* out, size_t capacity, SentenceStyle style)
{
    SentenceText t(out, capacity);
    t.add("$%sGGA,", style.talker);
    addTime(t, s.utc);
    if (s.fixValid) {
        t.add(",");
        addCoordinate(t, s.latitude, 2, 'N', 'S', style.highPrecision);
        t.add(",");
        addCoordinate(t, s.longitude, 3, 'E', 'W', style.highPrecision);
        if (style.highPrecision)  // millimetres and a second decimal of HDOP, as survey units
            t.add(",1,%02d,%.2f,%.3f,M,%.3f,M,,*", s.satellitesUsed, s.hdop, s.altitude,
                  s.geoidSeparation);
        else
            t.add(",1,%02d,%.1f,%.1f,M,%.1f,M,,*", s.satellitesUsed, s.hdop, s.altitude,
                  s.geoidSeparation);
    } else {
        t.add(",,,,,0,%02d,,,M,,M,,*", s.satellitesUsed);
    }
    return t.finish();
}

size_t writeGll(const ReceiverSnapshot& s, char* out, size_t capacity, SentenceStyle style)
{
    SentenceText t(out, capacity);
    t.add("$%sGLL,", style.talker);
    if (s.fixValid) {
        addCoordinate(t, s.latitude, 2, 'N', 'S', style.highPrecision);
        t.add(",");
        addCoordinate(t, s.longitude, 3, 'E', 'W', style.highPrecision);
        t.add(",");
    } else {
        t.add(",,,,");
    }
    addTime(t, s.utc);
    t.add(s.fixValid ? ",A,A*" : ",V,N*");
    return t.finish();
}

size_t writeGsaList(const ReceiverSnapshot& s, const GsaList& list, char* out, size_t capacity)
{
    SentenceText t(out, capacity);
    t.add("$%sGSA,A,%d", list.talker, !s.fixValid ? 1 : s.fix3d ? 3 : 2);
    int listed = 0;
    for (; s.fixValid && listed < list.count && listed < kMaxSatellitesUsed; ++listed)
        t.add(",%02d", list.numbers[listed]);
    for (; listed < kMaxSatellitesUsed; ++listed)
        t.add(",");
    if (s.fixValid)
        t.add(",%.1f,%.1f,%.1f", s.pdop, s.hdop, s.vdop);
    else
        t.add(",,,");
    if (list.systemId > 0)
        t.add(",%X", static_cast<unsigned>(list.systemId));
    t.add("*");
    return t.finish();
}

size_t writeGsa(const ReceiverSnapshot& s, char* out, size_t capacity)
{
    GsaList list;
    for (int i = 0; i < s.satellitesInView && i < kMaxSatellitesInView; ++i)
        if (s.satellites[i].used && list.count < kMaxSatellitesUsed)
            list.numbers[list.count++] = s.satellites[i].prn;
    return writeGsaList(s, list, out, capacity);
}

int gsvGroupMessageCount(const GsvGroup& group)
{
    int count = group.count < 0                        ? 0
                : group.count > kMaxSatellitesPerGroup ? kMaxSatellitesPerGroup
                                                       : group.count;
    return count == 0 ? 1 : (count + 3) / 4;
}

size_t writeGsvGroupMessage(const GsvGroup& group, int messageNumber, char* out, size_t capacity)
{
    int total = gsvGroupMessageCount(group);
    if (messageNumber < 1 || messageNumber > total)
        return 0;
    int count = group.count < 0                        ? 0
                : group.count > kMaxSatellitesPerGroup ? kMaxSatellitesPerGroup
                                                       : group.count;
    SentenceText t(out, capacity);
    t.add("$%sGSV,%d,%d,%02d", group.talker, total, messageNumber, count);
    for (int i = (messageNumber - 1) * 4; i < messageNumber * 4 && i < count; ++i) {
        const GsvEntry& v = group.entries[i];
        t.add(",%02d,%02d,%03d,", v.number, v.elevation, v.azimuth);
        if (v.snr > 0)  // an untracked satellite leaves its SNR empty
            t.add("%02d", v.snr);
    }
    if (group.signalId > 0)
        t.add(",%X", static_cast<unsigned>(group.signalId));
    t.add("*");
    return t.finish();
}

namespace {

GsvGroup legacyGroup(const ReceiverSnapshot& s)
{
    GsvGroup group;
    int inView = s.satellitesInView < 0 ? 0 : s.satellitesInView;
    if (inView > kMaxLegacySatellites)
        inView = kMaxLegacySatellites;
    for (int i = 0; i < inView; ++i) {
        const SatelliteView& v = s.satellites[i];
        group.entries[i] = {v.prn, v.elevation, v.azimuth, v.snr};
    }
    group.count = inView;
    return group;
}

}  // namespace

int gsvMessageCount(const ReceiverSnapshot& s)
{
    return gsvGroupMessageCount(legacyGroup(s));
}

size_t writeGsv(const ReceiverSnapshot& s, int messageNumber, char* out, size_t capacity)
{
    return writeGsvGroupMessage(legacyGroup(s), messageNumber, out, capacity);
}

size_t writeRmc(const ReceiverSnapshot& s, char* out, size_t capacity, SentenceStyle style)
{
    SentenceText t(out, capacity);
    t.add("$%sRMC,", style.talker);
    addTime(t, s.utc);
    if (s.fixValid) {
        t.add(",A,");
        addCoordinate(t, s.latitude, 2, 'N', 'S', style.highPrecision);
        t.add(",");
        addCoordinate(t, s.longitude, 3, 'E', 'W', style.highPrecision);
        t.add(",%.2f,%.2f,", knots(s.speedMps), s.courseDeg);
    } else {
        t.add(",V,,,,,,,");
    }
    t.add("%02d%02d%02d,%.1f,%c,%c", s.utc.day, s.utc.month, s.utc.year % 100,
          std::fabs(s.magneticVariation), s.magneticVariation < 0 ? 'W' : 'E',
          s.fixValid ? 'A' : 'N');
    if (style.navigationStatus)  // no integrity monitoring here: "not valid" as most send
        t.add(",V");
    t.add("*");
    return t.finish();
}

size_t writeVtg(const ReceiverSnapshot& s, char* out, size_t capacity, SentenceStyle style)
{
    SentenceText t(out, capacity);
    if (s.fixValid)
        t.add("$%sVTG,%.2f,T,%.2f,M,%.2f,N,%.2f,K,A*", style.talker, s.courseDeg, magneticCourse(s),
              knots(s.speedMps), s.speedMps * 3.6);
    else
        t.add("$%sVTG,,T,,M,,N,,K,N*", style.talker);
    return t.finish();
}

size_t writeZda(const ReceiverSnapshot& s, char* out, size_t capacity, SentenceStyle style)
{
    SentenceText t(out, capacity);
    t.add("$%sZDA,", style.talker);
    addTime(t, s.utc);
    t.add(",%02d,%02d,%04d,00,00*", s.utc.day, s.utc.month, s.utc.year);
    return t.finish();
}

size_t writeOkToSend(char* out, size_t capacity)
{
    SentenceText t(out, capacity);
    t.add("$PSRF150,1*");
    return t.finish();
}

size_t withLineEnding(const char* text, size_t length, LineEnding ending, char* out,
                      size_t capacity)
{
    size_t n = 0;
    for (size_t i = 0; i < length; ++i) {
        bool endOfLine = text[i] == '\r' && i + 1 < length && text[i + 1] == '\n';
        if (!endOfLine) {
            if (n >= capacity)
                return 0;
            out[n++] = text[i];
            continue;
        }
        const char* replacement = ending == LineEnding::Lf       ? "\n"
                                  : ending == LineEnding::CrCrLf ? "\r\r\n"
                                                                 : "\r\n";
        size_t r = std::strlen(replacement);
        if (n + r > capacity)
            return 0;
        std::memcpy(out + n, replacement, r);
        n += r;
        ++i;  // the LF is part of the ending just written
    }
    return n;
}

size_t writeGga(const ReceiverSnapshot& s, char* out, size_t capacity)
{
    return writeGga(s, out, capacity, SentenceStyle{});
}

size_t writeGll(const ReceiverSnapshot& s, char* out, size_t capacity)
{
    return writeGll(s, out, capacity, SentenceStyle{});
}

size_t writeRmc(const ReceiverSnapshot& s, char* out, size_t capacity)
{
    return writeRmc(s, out, capacity, SentenceStyle{});
}

size_t writeVtg(const ReceiverSnapshot& s, char* out, size_t capacity)
{
    return writeVtg(s, out, capacity, SentenceStyle{});
}

size_t writeZda(const ReceiverSnapshot& s, char* out, size_t capacity)
{
    return writeZda(s, out, capacity, SentenceStyle{});
}
