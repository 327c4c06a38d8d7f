// The receiver epochs of both programs' sky tests through both decoders at once: as both
// hand their GSV and GSA to the one builder, each gives the same table, entry by entry,
// with the counts the receiver meant. Epoch ends, talkers and the other records stay with
// each decoder's own tests.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "nmea_decoder.h"
#include "nmea_stream_parser.h"
#include "nmea_text.h"

namespace {

struct Table {
    int epochs = 0;
    SkyCounts total = {};
    std::vector<std::string> entries;
};

std::string describe(const SkySatellite& s)
{
    std::string text = std::string(1, gnssSystemLetter(s.system)) + std::to_string(s.number);
    text += s.positionKnown
                ? " el " + std::to_string(s.elevation) + " az " + std::to_string(s.azimuth)
                : " no position";
    text += " snr " + std::to_string(s.snr) + " st " + std::to_string(s.status) + " signals";
    for (int i = 0; i < s.signalCount && i < kSkySignalsPerSatellite; ++i)
        text +=
            " " + std::to_string(s.signals[i].signalId) + ":" + std::to_string(s.signals[i].snr);
    return text;
}

Table* gTable = nullptr;

void take(const SkySatellite* satellites, int count)
{
    gTable->entries.clear();
    for (int i = 0; i < count; ++i)
        gTable->entries.push_back(describe(satellites[i]));
    ++gTable->epochs;
}

Table pelorinTable(const std::vector<std::string>& bodies)
{
    Table table;
    gTable = &table;
    auto decoder = std::make_unique<NmeaDecoder>();  // large: not on the stack
    decoder->onSky = [](NmeaDecoder*, const SkyView* sky) {
        take(sky->satellites, sky->satelliteCount);
        gTable->total = sky->total;
    };
    for (const std::string& body : bodies) {
        const std::string line = nmeaSentence(body);
        decoder->feed(reinterpret_cast<const uint8_t*>(line.data()),
                      static_cast<uint32_t>(line.size()));
        decoder->poll();
    }
    gTable = nullptr;
    return table;
}

Table orvaneTable(const std::vector<std::string>& bodies)
{
    Table table;
    gTable = &table;
    auto parser = std::make_unique<NmeaStreamParser>();
    parser->onSky = [](NmeaStreamParser&, const SkyTable& sky) {
        take(sky.satellites, sky.inView);
        gTable->total = SkyCounts{sky.inView, sky.tracked, sky.used};
    };
    for (const std::string& body : bodies) {
        const std::string line = nmeaSentence(body);
        parser->handleSentence(line.c_str());
    }
    gTable = nullptr;
    return table;
}

std::vector<std::string> joined(std::vector<std::vector<std::string>> parts)
{
    std::vector<std::string> lines;
    for (const auto& part : parts)
        lines.insert(lines.end(), part.begin(), part.end());
    return lines;
}

std::vector<std::string> nineMessageGroup(int satellites)
{
    std::vector<std::string> lines = {
        "GNGGA,120000.00,4807.038,N,01131.000,E,1,12,0.6,545.4,M,,M,,"};
    int number = 1;
    for (int m = 1; m <= 9; ++m) {
        std::string body = "GBGSV,9," + std::to_string(m) + "," + std::to_string(satellites);
        for (int k = 0; k < 4 && number <= satellites; ++k, ++number)
            body += "," + std::to_string(number) + "," + std::to_string(number % 90 + 1) + "," +
                    std::to_string(10 * number) + "," + std::to_string(20 + number % 30);
        lines.push_back(body);
    }
    return lines;
}

// The next second's RMC ends the epoch for both decoders.
const std::vector<std::string> kNextSecond = {
    "GNRMC,235959.00,A,4807.038,N,01131.000,E,0.0,0.0,241226,,,A"};

const std::vector<std::string> kPelorinM8 = {
    "GNRMC,091530.00,A,5223.4410,N,00452.7630,E,0.02,,241226,,,A",
    "GNVTG,,T,,M,0.02,N,0.04,K,A",
    "GNGGA,091530.00,5223.4410,N,00452.7630,E,1,12,0.78,12.0,M,46.9,M,,",
    "GNGSA,A,3,03,06,09,12,14,19,22,28,,,,,1.32,0.78,1.07",
    "GNGSA,A,3,65,71,72,80,,,,,,,,,1.32,0.78,1.07",
    "GPGSV,3,1,11,03,62,112,40,06,48,051,41,09,33,276,38,12,20,310,33",
    "GPGSV,3,2,11,14,71,199,47,17,09,025,,19,15,140,27,22,41,237,40",
    "GPGSV,3,3,11,25,05,088,,28,27,173,31,31,12,342,22",
    "GLGSV,3,1,09,65,45,050,38,71,30,120,35,72,60,200,40,73,10,300,",
    "GLGSV,3,2,09,79,05,010,,80,55,250,42,81,15,080,29,87,25,330,30",
    "GLGSV,3,3,09,88,08,170,",
    "GNGLL,5223.4410,N,00452.7630,E,091530.00,A,A",
};

const std::vector<std::string> kOrvaneM8 = {
    "GNRMC,120000.00,A,4807.03812,N,01131.00024,E,0.012,,241226,,,A",
    "GNVTG,,T,,M,0.012,N,0.022,K,A",
    "GNGGA,120000.00,4807.03812,N,01131.00024,E,1,12,0.79,545.4,M,46.9,M,,",
    "GNGSA,A,3,05,13,15,18,20,24,29,,,,,,1.37,0.79,1.12",
    "GNGSA,A,3,65,66,72,81,82,,,,,,,,1.37,0.79,1.12",
    "GPGSV,3,1,10,05,42,101,44,13,31,049,40,15,62,210,47,18,28,307,41",
    "GPGSV,3,2,10,20,22,071,37,23,03,000,,24,77,284,48,29,51,156,45",
    "GPGSV,3,3,10,30,05,330,,46,30,200,40",
    "GLGSV,3,1,09,65,45,050,42,66,72,310,45,72,15,290,33,74,08,180,",
    "GLGSV,3,2,09,75,30,120,30,81,55,010,44,82,40,250,43,83,10,320,22",
    "GLGSV,3,3,09,88,,,18",
    "GNGLL,4807.03812,N,01131.00024,E,120000.00,A,A",
};

struct Case {
    const char* name;
    std::vector<std::string> lines;
    // Tables published: each decoder ends its epochs its own way (the GSV of a second
    // that a position sentence cuts in two is one epoch for Pelorin, two for Orvane).
    int pelorinEpochs;
    int orvaneEpochs;
    SkyCounts total;  // in view, tracked, used
};

TEST(SkyThroughBothDecoders, EachGivesTheSameTable)
{
    const std::vector<Case> cases = {
        {"u-blox M8, GN position, two GNGSA by number ranges",
         joined({kPelorinM8, kNextSecond}),
         1,
         1,
         {20, 15, 12}},
        {"u-blox M8 with SBAS 46 in a GPGSV and a GLONASS entry without position",
         joined({kOrvaneM8, kNextSecond}),
         1,
         1,
         {19, 16, 12}},
        {"F9 dual band, GSA with system ids, signal B",
         {
             "GNRMC,120000.00,A,4717.11270,N,00833.91590,E,0.011,,241226,,,A,V",
             "GNGGA,120000.00,4717.11270,N,00833.91590,E,4,20,0.52,498.4,M,48.0,M,1.0,0000",
             "GNGSA,A,3,02,13,,,,,,,,,,,0.98,0.52,0.83,1",
             "GNGSA,A,3,05,09,,,,,,,,,,,0.98,0.52,0.83,3",
             "GNGSA,A,3,19,,,,,,,,,,,,0.98,0.52,0.83,4",
             "GPGSV,1,1,04,02,35,306,40,05,52,208,46,13,40,077,44,15,21,049,38,1",
             "GPGSV,1,1,03,02,35,306,42,05,52,208,30,13,40,077,,8",
             "GAGSV,1,1,02,05,40,112,42,09,62,301,44,7",
             "GAGSV,1,1,02,05,40,112,45,09,62,301,,2",
             "GBGSV,1,1,01,19,55,130,41,1",
             "GBGSV,1,1,01,19,55,130,44,B",
             "GNGLL,4717.11270,N,00833.91590,E,120000.00,A,A",
             kNextSecond[0],
         },
         1,
         1,
         {7, 7, 5}},
        {"F9 dual band, a used satellite not in view",
         {
             "GNRMC,120000.00,A,4807.038,N,01131.000,E,0.0,,241226,,,A,V",
             "GNGGA,120000.00,4807.038,N,01131.000,E,1,10,0.6,545.4,M,46.9,M,,",
             "GNGSA,A,3,05,13,15,,,,,,,,,,1.0,0.6,0.8,1",
             "GNGSA,A,3,07,12,,,,,,,,,,,1.0,0.6,0.8,3",
             "GNGSA,A,3,19,20,21,,,,,,,,,,1.0,0.6,0.8,4",
             "GPGSV,1,1,03,05,42,101,44,13,31,049,40,15,62,210,47,1",
             "GPGSV,1,1,02,05,42,101,47,15,62,210,39,8",
             "GAGSV,1,1,02,07,50,120,41,12,30,220,38,7",
             "GAGSV,1,1,02,07,50,120,43,12,30,220,,2",
             "GBGSV,1,1,03,19,60,045,40,20,40,145,39,33,10,300,,1",
             kNextSecond[0],
         },
         1,
         1,
         {8, 7, 7}},
        {"Quectel: BD talker numbering BeiDou from 201, QZSS 193 in a GPGSV, GNS and ZDA",
         {
             "GNRMC,063015.000,A,3110.4860,N,12128.1730,E,0.00,0.00,241226,,,A",
             "GNGNS,063015.000,3110.4860,N,12128.1730,E,NA,14,0.8,14.2,8.1,,,V",
             "GPGSA,A,3,10,12,,,,,,,,,,,1.4,0.8,1.1",
             "BDGSA,A,3,201,203,,,,,,,,,,,1.4,0.8,1.1",
             "GPGSV,1,1,03,10,61,040,45,12,30,316,38,193,63,172,",
             "BDGSV,1,1,03,201,46,128,39,203,53,194,40,206,62,010,42",
             "GNZDA,063015.000,24,12,2026,00,00",
             kNextSecond[0],
         },
         1,
         1,
         {6, 5, 4}},
        {"Quectel: BD talker with BeiDou's own numbers, a group of two messages",
         {
             "GNGGA,120000.000,4807.038,N,01131.000,E,1,09,1.0,545.4,M,46.9,M,,",
             "GPGSA,A,3,05,13,15,18,,,,,,,,,1.6,1.0,1.2",
             "BDGSA,A,3,06,09,16,,,,,,,,,,1.6,1.0,1.2",
             "GPGSV,1,1,04,05,42,101,44,13,31,049,40,15,62,210,47,18,28,307,41",
             "BDGSV,2,1,05,06,55,190,38,09,40,230,36,16,70,010,41,13,20,160,21",
             "BDGSV,2,2,05,14,05,050,",
             "GNRMC,120000.000,A,4807.038,N,01131.000,E,0.0,0.0,241226,,,A",
             kNextSecond[0],
         },
         1,
         1,
         {9, 8, 7}},
        {"an empty GLONASS group empties GLONASS only; GPS keeps its last list",
         joined({kPelorinM8,
                 {"GNGGA,091531.00,5223.4410,N,00452.7630,E,1,08,0.78,12.0,M,46.9,M,,",
                  "GPGSV,3,1,11,03,62,112,40,06,48,051,41,09,33,276,38,12,20,310,33",
                  "GPGSV,3,2,11,14,71,199,47,17,09,025,,19,15,140,27,22,41,237,40",
                  "GPGSV,3,3,11,25,05,088,,28,27,173,31,31,12,342,22", "GLGSV,1,1,00",
                  "GNGLL,5223.4410,N,00452.7630,E,091531.00,A,A"},
                 kNextSecond}),
         2,
         2,
         {11, 9, 8}},
        {"every talker of a system, and GN by the number ranges",
         {"GNGGA,120000.00,4807.038,N,01131.000,E,1,09,0.6,545.4,M,46.9,M,,",
          "GPGSV,1,1,01,05,40,090,41", "GLGSV,1,1,01,65,30,100,35", "GAGSV,1,1,01,11,20,110,0",
          "GBGSV,1,1,01,08,50,120,38", "BDGSV,1,1,01,209,55,130,39", "GQGSV,1,1,01,193,60,140,",
          "QZGSV,1,1,01,02,65,150,30", "GIGSV,1,1,01,03,70,160,31",
          "GNGSV,1,1,02,70,75,170,32,133,25,180,33", "GPGSA,A,3,05,,,,,,,,,,,,1.0,0.6,0.8",
          "BDGSA,A,3,208,209,,,,,,,,,,,1.0,0.6,0.8", kNextSecond[0]},
         1,
         1,
         {10, 8, 3}},
        {"a BeiDou group of nine messages, 34 satellites",
         joined({nineMessageGroup(34), kNextSecond}),
         1,
         1,
         {34, 34, 0}},
        {"a BeiDou group of nine messages, 35 satellites",
         joined({nineMessageGroup(35), kNextSecond}),
         1,
         1,
         {35, 35, 0}},
        {"messages out of order, then a cut group: the whole one stands",
         {"GNGGA,120000.00,4807.038,N,01131.000,E,1,12,0.6,545.4,M,46.9,M,,",
          "GPGSV,3,2,10,20,22,071,37,23,03,000,,24,77,284,48,29,51,156,45",
          "GPGSV,3,1,10,05,42,101,44,13,31,049,40,15,62,210,47,18,28,307,41",
          "GPGSV,3,3,10,30,05,330,,46,30,200,40",
          "GNRMC,120001.00,A,4807.038,N,01131.000,E,0.0,0.0,241226,,,A",
          "GPGSV,3,1,10,05,42,101,49,13,31,049,40,15,62,210,47,18,28,307,41",
          "GNRMC,120002.00,A,4807.038,N,01131.000,E,0.0,0.0,241226,,,A",
          "GPGSV,3,1,10,05,42,101,49,13,31,049,40,15,62,210,47,18,28,307,41",
          "GPGSV,3,2,10,20,22,071,37,23,03,000,,24,77,284,48,29,51,156,45",
          "GNRMC,120003.00,A,4807.038,N,01131.000,E,0.0,0.0,241226,,,A"},
         2,
         3,
         {10, 8, 0}},
    };
    for (const Case& c : cases) {
        const Table pelorin = pelorinTable(c.lines);
        const Table orvane = orvaneTable(c.lines);
        for (const Table* t : {&pelorin, &orvane}) {
            const char* program = t == &pelorin ? "Pelorin" : "Orvane";
            EXPECT_EQ(t->epochs, t == &pelorin ? c.pelorinEpochs : c.orvaneEpochs)
                << program << ": " << c.name;
            EXPECT_EQ(t->total.inView, c.total.inView) << program << ": " << c.name;
            EXPECT_EQ(t->total.tracked, c.total.tracked) << program << ": " << c.name;
            EXPECT_EQ(t->total.used, c.total.used) << program << ": " << c.name;
        }
        EXPECT_EQ(pelorin.entries, orvane.entries) << c.name;
    }
}

}  // namespace
