// Pelorin's and Orvane's decoders given the same received bytes: the damaged, the precise,
// the incomplete and the oddly ended lines a receiver or a bridge really sends. Both must
// decode the same sentences to the same values, to the last digit, and log the same lines,
// marking the same ones as having a wrong checksum.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "line_summary.h"
#include "nmea_text.h"

namespace {

struct LineCase {
    const char* name;
    std::string bytes;
    std::vector<std::string> decoded;
    int logged;
    int markedBad;
};

const std::string kGga = "GPGGA,101500.00,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,";
const std::string kVtg = "GPVTG,054.7,T,034.4,M,005.5,N,010.2,K,A";
const std::string kRmc = "GPRMC,101500.00,A,4807.038,N,01131.000,E,5.5,54.7,241226,,,A";

const std::string kGgaText = ggaText(10, 15, 0.0, 4807.038, 'N', 1131.0, 'E', 1, 8, 0.9, 545.4);
const std::string kVtgText = vtgText(54.7, 5.5, 10.2);
const std::string kRmcText = rmcText(10, 15, 0.0, 'A', 4807.038, 1131.0, 5.5, 54.7, 24, 12, 26);

// The sentence with its checksum, ended by `ending` instead of CR LF.
std::string endedBy(const std::string& body, const std::string& ending)
{
    const std::string line = nmeaSentence(body);
    return line.substr(0, line.size() - 2) + ending;
}

const std::vector<LineCase> kCases = {
    {"a wrong checksum reaches only the log",
     nmeaSentence(kVtg) + "$GPVTG,054.7,T,034.4,M,005.5,N,099.9,K,A*00\r\n" +
         "$GPGGA,101501.00,5000.000,S,01000.000,W,1,08,0.9,1.0,M,46.9,M,,*00\r\n",
     {kVtgText},
     3,
     2},
    {"damaged checksum digits",
     "$GPVTG,054.7,T,034.4,M,005.5,N,099.9,K,A*\r\n" +
         std::string("$GPVTG,054.7,T,034.4,M,005.5,N,099.9,K,A*9\r\n"),
     {},
     2,
     2},
    {"a missing checksum is accepted", "$" + kVtg + "\r\n", {kVtgText}, 1, 0},
    {"a lower-case checksum is a checksum",
     [] {
         std::string line = nmeaSentence(kRmc);
         for (size_t i = line.size() - 4; i < line.size() - 2; ++i)
             line[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(line[i])));
         return line;
     }(),
     {kRmcText},
     1,
     0},
    {"full precision positions",
     nmeaSentence("GNGGA,101500.00,4807.0381234,N,01131.00024,E,4,12,0.5,545.4,M,46.9,M,1.0,0000") +
         nmeaSentence("GNRMC,101500.125,A,4807.0381234,S,01131.00025,W,0.012,0.0,241226,,,R"),
     {ggaText(10, 15, 0.0, 4807.0381234, 'N', 1131.00024, 'E', 4, 12, 0.5, 545.4),
      rmcText(10, 15, 0.125, 'A', 4807.0381234, 1131.00025, 0.012, 0.0, 24, 12, 26)},
     2,
     0},
    {"missing fields",
     nmeaSentence("GPGGA,101500.00,,,,,0,,,,M,,M,,") + nmeaSentence("GPVTG,,T,,M,,N,,K,N") +
         nmeaSentence("GPRMC,,V,,,,,,,,,,N"),
     {ggaText(10, 15, 0.0, 0.0, '\0', 0.0, '\0', 0, 0, 0.0, 0.0), vtgText(0.0, 0.0, 0.0),
      rmcText(0, 0, 0.0, 'V', 0.0, 0.0, 0.0, 0.0, 0, 0, 0)},
     3,
     0},
    {"junk in numeric fields",
     nmeaSentence("GPGGA,10x500.00,48o7.038,N,01131.000,E,x,8a,0..9,1e3,M,46.9,M,,") +
         nmeaSentence("GPVTG,54.7T,T,,M,+5.5,N,-,K,A") +
         nmeaSentence("GPRMC,101500.00,A,4807.038,N,01131.000,E,5.5,54.7,321226,,,A"),
     {ggaText(0, 0, 0.0, 0.0, 'N', 1131.0, 'E', 0, 0, 0.0, 0.0), vtgText(0.0, 5.5, 0.0),
      rmcText(10, 15, 0.0, 'A', 4807.038, 1131.0, 5.5, 54.7, 0, 0, 0)},
     3,
     0},
    {"numbers past what a field can hold",
     nmeaSentence("GPGGA,101500.00,4807.038,N,01131.000,E,1,99999,0.9,545.4,M,46.9,M,,99999"),
     {ggaText(10, 15, 0.0, 4807.038, 'N', 1131.0, 'E', 1, 0, 0.9, 545.4)},
     1,
     0},
    {"odd line endings",
     endedBy(kGga, "\n") + endedBy(kVtg, "\r") + endedBy(kRmc, "\r\r\n") + endedBy(kVtg, "\n\r"),
     {kGgaText, kVtgText, kRmcText, kVtgText},
     4,
     0},
    {"a line that lost its end, then a whole one",
     "$GPGGA,101500.00,4807.03" + nmeaSentence(kVtg) + "noise\r\n" + nmeaSentence(kGga),
     {kVtgText, kGgaText},
     2,
     0},
    {"a line too long, then a whole one",
     "$GPTXT," + std::string(300, 'x') + "\r\n" + nmeaSentence(kVtg),
     {kVtgText},
     1,
     0},
    {"binary in a line", "$GPGGA,1015\x80\x81" + nmeaSentence(kVtg), {kVtgText}, 1, 0},
};

TEST(LineAgreement, SameBytesGiveTheSameSentencesAndLog)
{
    for (const LineCase& c : kCases) {
        const LineSummary pelorin = pelorinLines(c.bytes);
        const LineSummary orvane = orvaneLines(c.bytes);
        EXPECT_EQ(pelorin.decoded, c.decoded) << "Pelorin: " << c.name;
        EXPECT_EQ(orvane.decoded, c.decoded) << "Orvane: " << c.name;
        EXPECT_EQ(pelorin.logged, c.logged) << "Pelorin: " << c.name;
        EXPECT_EQ(orvane.logged, c.logged) << "Orvane: " << c.name;
        EXPECT_EQ(pelorin.markedBad, c.markedBad) << "Pelorin: " << c.name;
        EXPECT_EQ(orvane.markedBad, c.markedBad) << "Orvane: " << c.name;
    }
}

}  // namespace
