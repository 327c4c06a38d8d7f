// Pelorin's and Orvane's decoders given the same lines of one epoch: each shows the used
// and in-view counts the receiver meant, the same satellites by the same names, and the
// two agree entry by entry, as both build their sky with the one builder. The cases are
// GSA layouts and numberings of real receiver families.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "nmea_decoder.h"
#include "nmea_stream_parser.h"
#include "nmea_text.h"

namespace {

// What is compared of one decoder's last published sky.
struct SkySummary {
    int epochs = 0;  // tables published
    int inView = 0;
    int used = 0;
    int inViewOf[kGnssSystemCount] = {};
    int usedOf[kGnssSystemCount] = {};
    std::string usedNames;  // "G5 G12 C8": letter and number of each used entry, in order
    std::vector<SkySatellite> satellites;
};

void summarise(SkySummary& s, const SkySatellite* satellites, int count)
{
    s.usedNames.clear();
    s.satellites.assign(satellites, satellites + count);
    for (int i = 0; i < count; ++i) {
        const SkySatellite& satellite = satellites[i];
        const int system = static_cast<int>(satellite.system);
        ++s.inViewOf[system];
        if (!skyUsed(satellite))
            continue;
        ++s.usedOf[system];
        if (!s.usedNames.empty())
            s.usedNames += ' ';
        s.usedNames += gnssSystemLetter(satellite.system);
        s.usedNames += std::to_string(satellite.number);
    }
}

SkySummary* gSummary = nullptr;

// Each side feeds the lines (bodies without "$" and checksum) to a fresh decoder and
// summarises the last table it published.
SkySummary pelorinSky(const std::vector<std::string>& bodies)
{
    SkySummary summary;
    gSummary = &summary;
    auto decoder = std::make_unique<NmeaDecoder>();  // large: not on the stack
    decoder->onSky = [](NmeaDecoder*, const SkyView* sky) {
        const int epochs = gSummary->epochs + 1;
        *gSummary = SkySummary{};
        gSummary->epochs = epochs;
        gSummary->inView = sky->total.inView;
        gSummary->used = sky->total.used;
        summarise(*gSummary, sky->satellites, sky->satelliteCount);
    };
    for (const std::string& body : bodies) {
        const std::string line = nmeaSentence(body);
        decoder->feed(reinterpret_cast<const uint8_t*>(line.data()),
                      static_cast<uint32_t>(line.size()));
        decoder->poll();
    }
    gSummary = nullptr;
    return summary;
}

SkySummary orvaneSky(const std::vector<std::string>& bodies)
{
    SkySummary summary;
    gSummary = &summary;
    auto parser = std::make_unique<NmeaStreamParser>();
    parser->onSky = [](NmeaStreamParser&, const SkyTable& sky) {
        const int epochs = gSummary->epochs + 1;
        *gSummary = SkySummary{};
        gSummary->epochs = epochs;
        gSummary->inView = sky.inView;
        gSummary->used = sky.used;
        summarise(*gSummary, sky.satellites, sky.inView);
    };
    for (const std::string& body : bodies) {
        const std::string line = nmeaSentence(body);
        parser->handleSentence(line.c_str());
    }
    gSummary = nullptr;
    return summary;
}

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

// "GNGSA,A,3,<twelve slots>,1.9,1.0,1.6<tail>": tail is what follows the VDOP, commas
// included ("" for the classic 17 fields, ",4" for an NMEA 4.11 system id).
std::string gsa(const std::string& talker, const std::vector<std::string>& numbers,
                const std::string& tail)
{
    std::string line = talker + "GSA,A,3";
    for (size_t i = 0; i < 12; ++i)
        line += "," + (i < numbers.size() ? numbers[i] : std::string());
    return line + ",1.9,1.0,1.6" + tail;
}

// One second of a receiver: position, the given GSA and GSV lines, and the next second's
// RMC, which ends the epoch for both decoders.
std::vector<std::string> epoch(const std::vector<std::string>& satelliteLines)
{
    std::vector<std::string> lines = {
        "GNRMC,101500.00,A,4807.038,N,01131.000,E,0.0,0.0,241226,,,A",
        "GNGGA,101500.00,4807.038,N,01131.000,E,1,08,1.0,545.4,M,46.9,M,,"};
    lines.insert(lines.end(), satelliteLines.begin(), satelliteLines.end());
    lines.push_back("GNRMC,101501.00,A,4807.038,N,01131.000,E,0.0,0.0,241226,,,A");
    return lines;
}

struct Case {
    const char* name;
    std::vector<std::string> lines;
    const char* used;  // the used satellites by letter and the system's own number
    int inView;
};

const std::string kGpsGsv = "GPGSV,1,1,03,05,40,090,41,12,30,150,38,18,60,250,40";

const std::vector<Case> kCases = {
    {"a fourth DOP after the VDOP of a mixed GSA",
     epoch({gsa("GN", {"05", "12", "18", "208", "211"}, ",3.3"), kGpsGsv,
            "BDGSV,1,1,02,208,45,045,36,211,30,120,33"}),
     "G5 G12 G18 C8 C11", 5},
    {"a fourth DOP after the VDOP of a GPS talker",
     epoch({gsa("GP", {"05", "12", "18"}, ",3.3"), kGpsGsv}), "G5 G12 G18", 3},
    {"an empty field after the VDOP",
     epoch({gsa("GN", {"05", "12", "208"}, ","), kGpsGsv, "BDGSV,1,1,01,208,45,045,36"}),
     "G5 G12 C8", 4},
    {"a fourth DOP, then the system id",
     epoch({gsa("GN", {"05", "12"}, ",3.3,1"), gsa("GN", {"08", "11", "13"}, ",3.3,4"), kGpsGsv,
            "GBGSV,1,1,03,08,45,045,36,11,30,120,33,13,20,200,30"}),
     "G5 G12 C8 C11 C13", 6},
    {"an integer in the system id's place that the numbers refute",
     epoch({gsa("GN", {"05", "12", "201"}, ",3"), kGpsGsv, "BDGSV,1,1,01,201,45,045,36"}),
     "G5 G12 C1", 4},
    {"BeiDou 201 and 202 in a GN talker's GSA",
     epoch({gsa("GN", {"05", "201", "202"}, ""), kGpsGsv,
            "BDGSV,1,1,02,201,45,045,36,202,30,120,33"}),
     "G5 C1 C2", 5},
    {"BeiDou 208 in GSA, 8 in GSV",
     epoch({gsa("GB", {"208", "211", "213"}, ""),
            "GBGSV,1,1,03,08,45,045,36,11,30,120,33,13,20,200,30"}),
     "C8 C11 C13", 3},
    {"BeiDou 8 under system id 4, 208 in GSV",
     epoch({gsa("GN", {"08", "11", "13"}, ",4"),
            "BDGSV,1,1,03,208,45,045,36,211,30,120,33,213,20,200,30"}),
     "C8 C11 C13", 3},
    {"BeiDou 408 in a mixed GSA",
     epoch({gsa("GN", {"408", "411"}, ""), "GBGSV,1,1,02,08,45,045,36,11,30,120,33"}), "C8 C11", 2},
    {"GLONASS slots under system id 2, 65-96 in GSV",
     epoch({gsa("GN", {"01", "06"}, ",2"), "GLGSV,1,1,02,65,45,045,36,70,30,120,33"}), "R1 R6", 2},
    {"SBAS 46 in GSA, 133 in GSV",
     epoch({gsa("GP", {"05", "46"}, ""), "GPGSV,1,1,02,05,40,090,41,133,30,150,38"}), "G5 S133", 2},
    {"Galileo 305 in a mixed GSA, 5 in GSV",
     epoch({gsa("GN", {"305", "311"}, ""), "GAGSV,1,1,02,05,45,045,36,11,30,120,33"}), "E5 E11", 2},
    {"QZSS 1 under system id 5, 193 in GSV",
     epoch({gsa("GN", {"01", "02"}, ",5"), "GQGSV,1,1,02,193,45,045,36,194,30,120,33"}), "J1 J2",
     2},
};

void expectSummary(const SkySummary& got, const Case& c, const char* program)
{
    EXPECT_EQ(got.epochs, 1) << program << ": " << c.name;
    EXPECT_EQ(got.usedNames, c.used) << program << ": " << c.name;
    EXPECT_EQ(got.inView, c.inView) << program << ": " << c.name;
}

TEST(DecoderAgreement, SameLinesGiveTheSameSky)
{
    for (const Case& c : kCases) {
        const SkySummary pelorin = pelorinSky(c.lines);
        const SkySummary orvane = orvaneSky(c.lines);
        expectSummary(pelorin, c, "Pelorin");
        expectSummary(orvane, c, "Orvane");
        ASSERT_EQ(pelorin.satellites.size(), orvane.satellites.size()) << c.name;
        for (size_t i = 0; i < pelorin.satellites.size(); ++i)
            EXPECT_EQ(describe(pelorin.satellites[i]), describe(orvane.satellites[i])) << c.name;
        EXPECT_EQ(pelorin.used, orvane.used) << c.name;
        EXPECT_EQ(pelorin.inView, orvane.inView) << c.name;
        for (int s = 0; s < kGnssSystemCount; ++s) {
            const char* system = gnssSystemName(static_cast<GnssSystem>(s));
            EXPECT_EQ(pelorin.usedOf[s], orvane.usedOf[s]) << c.name << ": " << system;
            EXPECT_EQ(pelorin.inViewOf[s], orvane.inViewOf[s]) << c.name << ": " << system;
        }
    }
}

}  // namespace
