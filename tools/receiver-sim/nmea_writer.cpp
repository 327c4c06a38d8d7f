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
void addCoordinate(SentenceText& t, double degrees, int degreeDigits, char positive, char negative)
{
    double magnitude = std::fabs(degrees);
    long long tenThousandthsOfMinute = std::llround(magnitude * 600000.0);
    long long whole = tenThousandthsOfMinute / 600000;
    long long rest = tenThousandthsOfMinute % 600000;
    t.add("%0*lld%02lld.%04lld,%c", degreeDigits, whole, rest / 10000, rest % 10000,
          degrees < 0 ? negative : positive);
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

size_t writeGga(const ReceiverSnapshot& s, char* out, size_t capacity)
{
    SentenceText t(out, capacity);
    t.add("$GPGGA,");
    addTime(t, s.utc);
    if (s.fixValid) {
        t.add(",");
        addCoordinate(t, s.latitude, 2, 'N', 'S');
        t.add(",");
        addCoordinate(t, s.longitude, 3, 'E', 'W');
        t.add(",1,%02d,%.1f,%.1f,M,%.1f,M,,*", s.satellitesUsed, s.hdop, s.altitude,
              s.geoidSeparation);
    } else {
        t.add(",,,,,0,%02d,,,M,,M,,*", s.satellitesUsed);
    }
    return t.finish();
}

size_t writeGll(const ReceiverSnapshot& s, char* out, size_t capacity)
{
    SentenceText t(out, capacity);
    t.add("$GPGLL,");
    if (s.fixValid) {
        addCoordinate(t, s.latitude, 2, 'N', 'S');
        t.add(",");
        addCoordinate(t, s.longitude, 3, 'E', 'W');
        t.add(",");
    } else {
        t.add(",,,,");
    }
    addTime(t, s.utc);
    t.add(s.fixValid ? ",A,A*" : ",V,N*");
    return t.finish();
}

size_t writeGsa(const ReceiverSnapshot& s, char* out, size_t capacity)
{
    SentenceText t(out, capacity);
    t.add("$GPGSA,A,%d", s.fixValid ? 3 : 1);
    int listed = 0;
    for (int i = 0; i < s.satellitesInView && i < kMaxSatellitesInView; ++i) {
        if (s.fixValid && s.satellites[i].used && listed < kMaxSatellitesUsed) {
            t.add(",%02u", static_cast<unsigned>(s.satellites[i].prn));
            ++listed;
        }
    }
    for (; listed < kMaxSatellitesUsed; ++listed)
        t.add(",");
    if (s.fixValid)
        t.add(",%.1f,%.1f,%.1f*", s.pdop, s.hdop, s.vdop);
    else
        t.add(",,,*");
    return t.finish();
}

int gsvMessageCount(const ReceiverSnapshot& s)
{
    int inView = s.satellitesInView;
    if (inView > kMaxSatellitesInView)
        inView = kMaxSatellitesInView;
    return inView <= 0 ? 1 : (inView + 3) / 4;
}

size_t writeGsv(const ReceiverSnapshot& s, int messageNumber, char* out, size_t capacity)
{
    int total = gsvMessageCount(s);
    if (messageNumber < 1 || messageNumber > total)
        return 0;
    int inView = s.satellitesInView < 0 ? 0 : s.satellitesInView;
    if (inView > kMaxSatellitesInView)
        inView = kMaxSatellitesInView;
    SentenceText t(out, capacity);
    t.add("$GPGSV,%d,%d,%02d", total, messageNumber, inView);
    for (int i = (messageNumber - 1) * 4; i < messageNumber * 4 && i < inView; ++i) {
        const SatelliteView& v = s.satellites[i];
        t.add(",%02u,%02d,%03d,", static_cast<unsigned>(v.prn), v.elevation, v.azimuth);
        if (v.snr > 0)  // an untracked satellite leaves its SNR empty
            t.add("%02d", v.snr);
    }
    t.add("*");
    return t.finish();
}

size_t writeRmc(const ReceiverSnapshot& s, char* out, size_t capacity)
{
    SentenceText t(out, capacity);
    t.add("$GPRMC,");
    addTime(t, s.utc);
    if (s.fixValid) {
        t.add(",A,");
        addCoordinate(t, s.latitude, 2, 'N', 'S');
        t.add(",");
        addCoordinate(t, s.longitude, 3, 'E', 'W');
        t.add(",%.2f,%.2f,", knots(s.speedMps), s.courseDeg);
    } else {
        t.add(",V,,,,,,,");
    }
    t.add("%02d%02d%02d,%.1f,%c,%c*", s.utc.day, s.utc.month, s.utc.year % 100,
          std::fabs(s.magneticVariation), s.magneticVariation < 0 ? 'W' : 'E',
          s.fixValid ? 'A' : 'N');
    return t.finish();
}

size_t writeVtg(const ReceiverSnapshot& s, char* out, size_t capacity)
{
    SentenceText t(out, capacity);
    if (s.fixValid)
        t.add("$GPVTG,%.2f,T,%.2f,M,%.2f,N,%.2f,K,A*", s.courseDeg, magneticCourse(s),
              knots(s.speedMps), s.speedMps * 3.6);
    else
        t.add("$GPVTG,,T,,M,,N,,K,N*");
    return t.finish();
}

size_t writeZda(const ReceiverSnapshot& s, char* out, size_t capacity)
{
    SentenceText t(out, capacity);
    t.add("$GPZDA,");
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
