// The sentences the tests feed both programs are framed the way receivers frame them.
#include "nmea_text.h"

#include <gtest/gtest.h>

namespace {

TEST(NmeaText, FramesTheBodyWithItsUpperCaseChecksum)
{
    EXPECT_EQ(nmeaSentence("GPGLL,4916.45,N,12311.12,W,225444,A"),
              "$GPGLL,4916.45,N,12311.12,W,225444,A*31\r\n");
    EXPECT_EQ(nmeaSentence(""), "$*00\r\n");
    // Both digits letters, and a byte above 0x7F counted as unsigned.
    EXPECT_EQ(nmeaSentence("\xAB"), "$\xAB*AB\r\n");
}

}  // namespace
