#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sentence_checksum.h"

namespace {

struct ChecksumCase {
    const char* line;
    NmeaChecksum verdict;
};

const std::vector<ChecksumCase> kCases = {
    {"$GPVTG,47.5,T,46.4,M,3.2,N,5.9,K,A*2E", NmeaChecksum::Good},
    {"$GPVTG,47.5,T,46.4,M,3.2,N,5.9,K,A*2e", NmeaChecksum::Good},  // lower-case digits
    {"$GPVTG,47.5,T,46.4,M,3.2,N,5.9,K,A*00", NmeaChecksum::Wrong},
    {"$GPVTG,47.5,T,46.4,M,3.2,N,5.9,K,A", NmeaChecksum::Missing},
    {"$GPGSA,A,3,03,06,09*", NmeaChecksum::Wrong},     // the digits were lost
    {"$GPGSA,A,3,03,06,09*4", NmeaChecksum::Wrong},    // one digit
    {"$GPGSA,A,3,03,06,09*4G", NmeaChecksum::Wrong},   // no hex digit
    {"$GPGSA,A,3,03,06,09*123", NmeaChecksum::Wrong},  // three
    {"$GPGSA,A,3*03,06,09*12", NmeaChecksum::Wrong},   // a '*' inside the fields
    {"$*00", NmeaChecksum::Good},
    {"$*01", NmeaChecksum::Wrong},
    {"!AB,1*1E", NmeaChecksum::Good},  // the encapsulated form sums the same way
    {"$", NmeaChecksum::Missing},
};

TEST(NmeaChecksum, OneRuleForEveryLine)
{
    for (const ChecksumCase& c : kCases) {
        const std::string line = c.line;
        EXPECT_EQ(checkNmeaChecksum(line.data(), line.size()), c.verdict) << line;
    }
}

TEST(NmeaChecksum, WrongIsTheOnlyVerdictRefused)
{
    EXPECT_TRUE(nmeaChecksumAccepted(NmeaChecksum::Good));
    EXPECT_TRUE(nmeaChecksumAccepted(NmeaChecksum::Missing));
    EXPECT_FALSE(nmeaChecksumAccepted(NmeaChecksum::Wrong));
}

TEST(NmeaChecksum, XorOfAnyLengthMatchesTheByteLoop)
{
    std::string text;
    for (int n = 0; n < 40; ++n) {
        uint8_t expected = 0;
        for (char c : text)
            expected ^= static_cast<uint8_t>(c);
        EXPECT_EQ(nmeaXor(text.data(), text.size()), expected) << n;
        text += static_cast<char>('A' + n * 7 % 26);
    }
}

}  // namespace
