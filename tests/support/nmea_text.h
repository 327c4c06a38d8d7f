// NMEA sentences as a receiver writes them, for tests of both programs and of the cores. The
// checksum is worked out here on its own, not with the code under test, so a fault in the
// programs' checksum cannot hide itself.
#pragma once

#include <string>

// "$" body "*HH" CR LF, with the upper-case checksum of body.
inline std::string nmeaSentence(const std::string& body)
{
    unsigned sum = 0;
    for (char c : body)
        sum ^= static_cast<unsigned char>(c);
    static const char kHexDigits[] = "0123456789ABCDEF";
    std::string sentence = "$" + body + "*";
    sentence += kHexDigits[(sum >> 4) & 0xF];
    sentence += kHexDigits[sum & 0xF];
    sentence += "\r\n";
    return sentence;
}
