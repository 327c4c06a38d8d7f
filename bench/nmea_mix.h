// A mixed NMEA stream as receivers in the field send it, for the decode benchmarks: stretches
// of a classic GPS-only receiver at 1 Hz and of a multi-GNSS receiver (NMEA 4.11, GPS on two
// signals, GLONASS, Galileo, BeiDou and QZSS: 62 satellites in view, five GSA lists), each
// second with long proprietary lines, and now and then a damaged line: a wrong checksum, a
// line cut off by the next "$", line noise. Time, position and signal levels move from
// second to second. The same bytes for every run and both programs.
#pragma once

#include <cstdio>
#include <string>

namespace nmea_mix {

inline void sentence(std::string& stream, const char* body, bool damaged = false)
{
    unsigned sum = 0;
    for (const char* p = body; *p; ++p)
        sum ^= static_cast<unsigned char>(*p);
    if (damaged)
        sum ^= 0x5A;
    char line[256];
    std::snprintf(line, sizeof line, "$%s*%02X\r\n", body, sum);
    stream += line;
}

// One GSV group of `count` satellites: numbers from `first` on, 4 to a sentence.
inline void gsvGroup(std::string& stream, const char* talker, int first, int count,
                     const char* signal, unsigned second)
{
    const int messages = (count + 3) / 4;
    char body[200];
    for (int m = 0; m < messages; ++m) {
        int length =
            std::snprintf(body, sizeof body, "%sGSV,%d,%d,%02d", talker, messages, m + 1, count);
        for (int i = m * 4; i < count && i < m * 4 + 4; ++i) {
            const int number = first + i;
            const unsigned snr = 20 + (second + 7 * i) % 30;
            if ((i + second) % 9 == 0)  // not heard this second
                length += std::snprintf(body + length, sizeof body - length, ",%02d,%02d,%03d,",
                                        number, 5 + (i * 11) % 80, (i * 37) % 360);
            else
                length += std::snprintf(body + length, sizeof body - length, ",%02d,%02d,%03d,%02u",
                                        number, 5 + (i * 11) % 80, (i * 37) % 360, snr);
        }
        if (signal[0])
            std::snprintf(body + length, sizeof body - length, ",%s", signal);
        sentence(stream, body);
    }
}

inline void proprietary(std::string& stream, unsigned second, unsigned h, unsigned m, unsigned s)
{
    char body[220];
    std::snprintf(body, sizeof body,
                  "PUBX,00,%02u%02u%02u.00,4807.%05u,N,01131.%05u,E,545.4,G3,2.1,2.0,0.%03u,"
                  "77.52,0.007,,0.92,1.19,0.77,9,0,0",
                  h, m, s, second % 100000, (second * 7) % 100000, second % 1000);
    sentence(stream, body);
    // A chip's status dump: long, and no decoder knows it.
    std::snprintf(body, sizeof body,
                  "PQTMSVINSTATUS,1,%u,2,,01,%u,%u,4123456.1234,837654.5678,4812345.9012,"
                  "0.0123,0.0456,0.0789,0.1234,0.2345,0.3456,%u,0.0012,0.0034,0.0056",
                  second, 60 + second % 30, second % 17, second % 100);
    sentence(stream, body);
}

inline void damage(std::string& stream, unsigned second)
{
    switch (second % 3) {
    case 0:
        sentence(stream, "GPGSA,A,3,04,05,09,12,24,29,30,,,,,,2.5,1.3,2.1", true);
        break;
    case 1:
        // Cut off by the next sentence's "$".
        stream += "$GPGSV,3,1,11,04,40,083,46,05,17,3";
        break;
    default:
        stream += "\x13\x7f~~:\r\n";
        break;
    }
}

inline void classicSecond(std::string& stream, unsigned second)
{
    const unsigned h = second / 3600 % 24, m = second / 60 % 60, s = second % 60;
    char body[200];
    std::snprintf(body, sizeof body,
                  "GPGGA,%02u%02u%02u.000,4807.%04u,N,01131.%04u,E,1,07,0.9,%u.4,M,46.9,M,,", h, m,
                  s, second % 10000, (second * 7) % 10000, 500 + second % 100);
    sentence(stream, body);
    std::snprintf(body, sizeof body, "GPGLL,4807.%04u,N,01131.%04u,E,%02u%02u%02u.000,A",
                  second % 10000, (second * 7) % 10000, h, m, s);
    sentence(stream, body);
    sentence(stream, "GPGSA,A,3,04,05,09,12,24,29,30,,,,,,2.5,1.3,2.1");
    gsvGroup(stream, "GP", 1, 11, "", second);
    std::snprintf(body, sizeof body,
                  "GPRMC,%02u%02u%02u.000,A,4807.%04u,N,01131.%04u,E,0.%u,54.7,241226,,", h, m, s,
                  second % 10000, (second * 7) % 10000, second % 10);
    sentence(stream, body);
    std::snprintf(body, sizeof body, "GPVTG,%u.7,T,034.4,M,005.5,N,010.%u,K", 50 + second % 9,
                  second % 10);
    sentence(stream, body);
    if (second % 50 == 7)
        damage(stream, second);
}

inline void multiGnssSecond(std::string& stream, unsigned second)
{
    const unsigned h = second / 3600 % 24, m = second / 60 % 60, s = second % 60;
    char body[200];
    std::snprintf(body, sizeof body,
                  "GNRMC,%02u%02u%02u.00,A,4807.%05u,N,01131.%05u,E,0.%u,54.7,241226,,,A,V", h, m,
                  s, second % 100000, (second * 7) % 100000, second % 10);
    sentence(stream, body);
    std::snprintf(body, sizeof body, "GNVTG,%u.7,T,034.4,M,005.5,N,010.%u,K,A", 50 + second % 9,
                  second % 10);
    sentence(stream, body);
    std::snprintf(body, sizeof body,
                  "GNGGA,%02u%02u%02u.00,4807.%05u,N,01131.%05u,E,1,32,0.6,%u.4,M,46.9,M,,", h, m,
                  s, second % 100000, (second * 7) % 100000, 500 + second % 100);
    sentence(stream, body);
    sentence(stream, "GNGSA,A,3,02,04,05,09,12,14,24,25,29,30,31,,1.1,0.6,0.9,1");
    sentence(stream, "GNGSA,A,3,65,66,67,72,74,81,82,,,,,,1.1,0.6,0.9,2");
    sentence(stream, "GNGSA,A,3,01,03,07,12,19,27,,,,,,,1.1,0.6,0.9,3");
    sentence(stream, "GNGSA,A,3,06,09,11,16,19,21,22,,,,,,1.1,0.6,0.9,4");
    sentence(stream, "GNGSA,A,3,193,194,,,,,,,,,,,1.1,0.6,0.9,5");
    gsvGroup(stream, "GP", 1, 14, "1", second);
    gsvGroup(stream, "GP", 1, 8, "8", second);
    gsvGroup(stream, "GL", 65, 12, "1", second);
    gsvGroup(stream, "GA", 1, 12, "7", second);
    gsvGroup(stream, "GB", 1, 20, "1", second);
    gsvGroup(stream, "GQ", 193, 4, "1", second);
    std::snprintf(body, sizeof body, "GNGLL,4807.%05u,N,01131.%05u,E,%02u%02u%02u.00,A,A",
                  second % 100000, (second * 7) % 100000, h, m, s);
    sentence(stream, body);
    std::snprintf(body, sizeof body, "GNZDA,%02u%02u%02u.00,24,12,2026,00,00", h, m, s);
    sentence(stream, body);
    proprietary(stream, second, h, m, s);
    if (second % 50 == 23)
        damage(stream, second);
}

// About `bytes` of the mix: a minute of one receiver, then a minute of the other.
inline std::string realWorldMix(size_t bytes)
{
    std::string stream;
    stream.reserve(bytes + 4096);
    for (unsigned second = 0; stream.size() < bytes; ++second) {
        if (second / 60 % 2 == 0)
            classicSecond(stream, second);
        else
            multiGnssSecond(stream, second);
    }
    return stream;
}

}  // namespace nmea_mix
