// Multi-constellation receivers: standard sentences from any talker, GNS, and the merged
// satellite table of each epoch with its counts.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "hook_recorder.h"
#include "nmea_decoder.h"
#include "sky_view.h"
#include "slow_line_capture.h"

namespace {

std::vector<SkyView>* gSkies = nullptr;

struct SkyRecorder {
    std::vector<SkyView> skies;
    explicit SkyRecorder(NmeaDecoder& decoder)
    {
        gSkies = &skies;
        decoder.onSky = [](NmeaDecoder* d, const SkyView* sky) {
            EXPECT_EQ(sky, &d->skyView) << "the hook gets the decoder's own table";
            gSkies->push_back(*sky);
        };
    }
    ~SkyRecorder()
    {
        gSkies = nullptr;
    }
};

void send(NmeaDecoder& decoder, const std::vector<std::string>& bodies)
{
    for (const std::string& body : bodies) {
        feedText(decoder, nmeaSentence(body));
        decoder.poll();
    }
}

struct Expected {
    GnssSystem system;
    uint16_t number;
    uint8_t snr;
    SatelliteStatus status;
    int signals;
};

void expectSatellites(const SkyView& sky, const std::vector<Expected>& expected, const char* label)
{
    for (const Expected& e : expected) {
        const SkySatellite* s = findSkySatellite(sky, e.system, e.number);
        ASSERT_NE(s, nullptr) << label << ": " << gnssSystemName(e.system) << " " << e.number;
        EXPECT_EQ(s->snr, e.snr) << label << ": " << gnssSystemName(e.system) << " " << e.number;
        EXPECT_EQ(s->status, e.status)
            << label << ": " << gnssSystemName(e.system) << " " << e.number;
        EXPECT_EQ(s->signalCount, e.signals)
            << label << ": " << gnssSystemName(e.system) << " " << e.number;
    }
}

// Whatever arrives, the table holds together: entries ordered and unique, statuses and
// counts agree, used <= tracked <= in view.
void expectConsistent(const SkyView& sky, const char* label)
{
    ASSERT_LE(sky.satelliteCount, kSkySatelliteCapacity) << label;
    SkyCounts systems[kGnssSystemCount] = {};
    SkyCounts total = {};
    for (int i = 0; i < sky.satelliteCount; ++i) {
        const SkySatellite& s = sky.satellites[i];
        if (i > 0) {
            const SkySatellite& p = sky.satellites[i - 1];
            EXPECT_TRUE(p.system < s.system || (p.system == s.system && p.number < s.number))
                << label << ": entry " << i << " out of order or twice";
        }
        EXPECT_GE(s.signalCount, 1) << label;
        EXPECT_LE(s.signalCount, kSkySignalsPerSatellite) << label;
        uint8_t best = 0;
        for (int k = 0; k < s.signalCount; ++k)
            best = std::max(best, s.signals[k].snr);
        EXPECT_EQ(s.snr, best) << label;
        ASSERT_TRUE(s.status == SatelliteStatusInView || s.status == SatelliteStatusTracked ||
                    s.status == SatelliteStatusUsed)
            << label;
        if (s.status == SatelliteStatusTracked) {
            EXPECT_GT(s.snr, 0) << label;
        }
        for (SkyCounts* c : {&systems[static_cast<int>(s.system)], &total}) {
            ++c->inView;
            c->tracked += s.status != SatelliteStatusInView;
            c->used += s.status == SatelliteStatusUsed;
        }
    }
    for (int k = 0; k < kGnssSystemCount; ++k) {
        EXPECT_EQ(sky.systems[k].inView, systems[k].inView) << label << " system " << k;
        EXPECT_EQ(sky.systems[k].tracked, systems[k].tracked) << label << " system " << k;
        EXPECT_EQ(sky.systems[k].used, systems[k].used) << label << " system " << k;
        EXPECT_LE(sky.systems[k].used, sky.systems[k].tracked) << label;
        EXPECT_LE(sky.systems[k].tracked, sky.systems[k].inView) << label;
    }
    EXPECT_EQ(sky.total.inView, total.inView) << label;
    EXPECT_EQ(sky.total.tracked, total.tracked) << label;
    EXPECT_EQ(sky.total.used, total.used) << label;
    EXPECT_EQ(sky.total.inView, sky.satelliteCount) << label;
}

const std::vector<std::string> kM8Epoch = {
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

// A u-blox M8 sends its position as GN and its satellites per constellation: the position
// hooks fire as for a GPS receiver and the table holds both systems, GSA deciding by the
// number ranges which system each used satellite belongs to.
TEST(SkyViewTest, UbloxM8EpochFillsPositionAndBothConstellations)
{
    NmeaDecoder decoder;
    HookRecorder recorder(decoder);
    SkyRecorder skies(decoder);
    send(decoder, kM8Epoch);
    ASSERT_EQ(recorder.ggas.size(), 1u);
    EXPECT_EQ(recorder.ggas[0].latitude, 5223.4410);
    EXPECT_EQ(recorder.ggas[0].fixQuality, 1);
    EXPECT_EQ(recorder.rmcs.size(), 1u);
    EXPECT_EQ(recorder.vtgs.size(), 1u);
    EXPECT_EQ(decoder.GllData.latitude, 5223.4410);
    EXPECT_EQ(recorder.gsas.size(), 2u);
    ASSERT_EQ(recorder.gsvs.size(), 1u) << "the GP group still gives Pelorin's GPS record";
    EXPECT_EQ(recorder.gsvs[0].slots[0].status, SatelliteStatusUsed)
        << "GPS used from the first of the two GNGSA lines";

    ASSERT_EQ(skies.skies.size(), 1u) << "one epoch, ended by GLL after the satellites";
    const SkyView& sky = skies.skies[0];
    expectConsistent(sky, "M8");
    EXPECT_EQ(sky.satelliteCount, 20);
    const SkyCounts& gps = skyCountsOf(sky, GnssSystem::Gps);
    EXPECT_EQ(gps.inView, 11);
    EXPECT_EQ(gps.tracked, 9);
    EXPECT_EQ(gps.used, 8);
    const SkyCounts& glonass = skyCountsOf(sky, GnssSystem::Glonass);
    EXPECT_EQ(glonass.inView, 9);
    EXPECT_EQ(glonass.tracked, 6);
    EXPECT_EQ(glonass.used, 4);
    expectSatellites(sky,
                     {{GnssSystem::Gps, 3, 40, SatelliteStatusUsed, 1},
                      {GnssSystem::Gps, 31, 22, SatelliteStatusTracked, 1},
                      {GnssSystem::Gps, 17, 0, SatelliteStatusInView, 1},
                      {GnssSystem::Glonass, 1, 38, SatelliteStatusUsed, 1},
                      {GnssSystem::Glonass, 16, 42, SatelliteStatusUsed, 1},
                      {GnssSystem::Glonass, 9, 0, SatelliteStatusInView, 1},
                      {GnssSystem::Glonass, 24, 0, SatelliteStatusInView, 1}},
                     "M8");
    EXPECT_EQ(findSkySatellite(sky, GnssSystem::Gps, 65), nullptr);
    const SkySatellite* r88 = findSkySatellite(sky, GnssSystem::Glonass, 24);
    ASSERT_NE(r88, nullptr);
    EXPECT_TRUE(r88->positionKnown);
    EXPECT_EQ(r88->elevation, 8);
    EXPECT_EQ(r88->azimuth, 170);
}

// An F9 reports each satellite once per signal (NMEA 4.11 signal id last) and names the
// system of each GSA: one entry per satellite, the stronger SNR shown, both signals kept,
// and Galileo 5 used while GPS 5 is judged by the GPS list.
TEST(SkyViewTest, DualBandSignalsMergeIntoOneSatellite)
{
    NmeaDecoder decoder;
    HookRecorder recorder(decoder);
    SkyRecorder skies(decoder);
    send(decoder,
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
         });
    ASSERT_EQ(skies.skies.size(), 1u);
    const SkyView& sky = skies.skies[0];
    expectConsistent(sky, "F9");
    EXPECT_EQ(sky.satelliteCount, 7) << "G2 G5 G13 G15 E5 E9 C19, each once";
    expectSatellites(sky,
                     {{GnssSystem::Gps, 2, 42, SatelliteStatusUsed, 2},
                      {GnssSystem::Gps, 5, 46, SatelliteStatusTracked, 2},
                      {GnssSystem::Gps, 13, 44, SatelliteStatusUsed, 2},
                      {GnssSystem::Gps, 15, 38, SatelliteStatusTracked, 1},
                      {GnssSystem::Galileo, 5, 45, SatelliteStatusUsed, 2},
                      {GnssSystem::Galileo, 9, 44, SatelliteStatusUsed, 2},
                      {GnssSystem::BeiDou, 19, 44, SatelliteStatusUsed, 2}},
                     "F9");
    const SkySatellite* g2 = findSkySatellite(sky, GnssSystem::Gps, 2);
    ASSERT_NE(g2, nullptr);
    EXPECT_EQ(g2->signals[0].signalId, 1);
    EXPECT_EQ(g2->signals[0].snr, 40);
    EXPECT_EQ(g2->signals[1].signalId, 8);
    EXPECT_EQ(g2->signals[1].snr, 42);
    const SkySatellite* c19 = findSkySatellite(sky, GnssSystem::BeiDou, 19);
    ASSERT_NE(c19, nullptr);
    EXPECT_EQ(c19->signals[1].signalId, 11) << "signal id B is hexadecimal";

    // The GPS record of the old display takes both groups, but never a signal id as a PRN.
    ASSERT_EQ(recorder.gsvs.size(), 2u);
    for (const GsvData& gsv : recorder.gsvs)
        for (const GsvSlot& slot : gsv.slots)
            EXPECT_TRUE(slot.prn == 0 || slot.prn == 2 || slot.prn == 5 || slot.prn == 13 ||
                        slot.prn == 15)
                << "PRN " << slot.prn;
}

// A Quectel GPS + BeiDou module talks BD and numbers BeiDou from 201; it sends GNS in
// place of GGA, which then gives Pelorin its position and fix through the GGA hooks.
TEST(SkyViewTest, QuectelBeiDouTalkersAndGnsInPlaceOfGga)
{
    NmeaDecoder decoder;
    HookRecorder recorder(decoder);
    SkyRecorder skies(decoder);
    send(decoder, {
                      "GNRMC,063015.000,A,3110.4860,N,12128.1730,E,0.00,0.00,241226,,,A",
                      "GNGNS,063015.000,3110.4860,N,12128.1730,E,NA,14,0.8,14.2,8.1,,,V",
                      "GPGSA,A,3,10,12,,,,,,,,,,,1.4,0.8,1.1",
                      "BDGSA,A,3,201,203,,,,,,,,,,,1.4,0.8,1.1",
                      "GPGSV,1,1,03,10,61,040,45,12,30,316,38,193,63,172,",
                      "BDGSV,1,1,03,201,46,128,39,203,53,194,40,206,62,010,42",
                      "GNZDA,063015.000,24,12,2026,00,00",
                  });
    EXPECT_STREQ(decoder.GnsData.modes, "NA");
    EXPECT_EQ(decoder.GnsData.fixQuality, 1) << "the first mode that is not N";
    EXPECT_EQ(decoder.GnsData.navigationStatus, 'V');
    ASSERT_EQ(recorder.ggas.size(), 1u);
    EXPECT_EQ(recorder.ggas[0].latitude, 3110.4860);
    EXPECT_EQ(recorder.ggas[0].satellitesUsed, 14);
    EXPECT_EQ(recorder.ggas[0].altitude, 14.2);
    EXPECT_EQ(recorder.zdas.size(), 1u);
    ASSERT_EQ(recorder.gsvs.size(), 1u);
    EXPECT_EQ(recorder.gsvs[0].slots[0].status, SatelliteStatusUsed)
        << "the BeiDou GSA after the GPS one leaves the GPS record's used list alone";
    EXPECT_EQ(recorder.gsvs[0].slots[2].status, SatelliteStatusInView) << "QZSS 193";
    EXPECT_EQ(std::count(recorder.calls.begin(), recorder.calls.end(), "onGga"), 1);

    ASSERT_EQ(skies.skies.size(), 1u) << "ZDA after the satellites ends the epoch";
    const SkyView& sky = skies.skies[0];
    expectConsistent(sky, "Quectel");
    expectSatellites(sky,
                     {{GnssSystem::Gps, 10, 45, SatelliteStatusUsed, 1},
                      {GnssSystem::Qzss, 1, 0, SatelliteStatusInView, 1},
                      {GnssSystem::BeiDou, 1, 39, SatelliteStatusUsed, 1},
                      {GnssSystem::BeiDou, 6, 42, SatelliteStatusTracked, 1}},
                     "Quectel");

    // With GGA in the stream as well, GGA alone feeds the GGA hooks.
    recorder.ggas.clear();
    send(decoder, {
                      "GNGGA,063016.000,3110.4861,N,12128.1731,E,1,14,0.8,14.2,M,8.1,M,,",
                      "GNGNS,063016.000,3110.4861,N,12128.1731,E,AA,14,0.8,14.2,8.1,,,V",
                  });
    EXPECT_EQ(recorder.ggas.size(), 1u);
    EXPECT_STREQ(decoder.GnsData.modes, "AA") << "the GNS is still read";
}

// An empty group of one constellation empties that constellation only.
TEST(SkyViewTest, EmptyGroupClearsOnlyItsOwnConstellation)
{
    NmeaDecoder decoder;
    SkyRecorder skies(decoder);
    send(decoder, kM8Epoch);
    send(decoder, {
                      "GNGGA,091531.00,5223.4410,N,00452.7630,E,1,08,0.78,12.0,M,46.9,M,,",
                      "GPGSV,3,1,11,03,62,112,40,06,48,051,41,09,33,276,38,12,20,310,33",
                      "GPGSV,3,2,11,14,71,199,47,17,09,025,,19,15,140,27,22,41,237,40",
                      "GPGSV,3,3,11,25,05,088,,28,27,173,31,31,12,342,22",
                      "GLGSV,1,1,00",
                      "GNGLL,5223.4410,N,00452.7630,E,091531.00,A,A",
                  });
    ASSERT_EQ(skies.skies.size(), 2u);
    const SkyView& sky = skies.skies[1];
    expectConsistent(sky, "empty GL");
    EXPECT_EQ(skyCountsOf(sky, GnssSystem::Gps).inView, 11);
    EXPECT_EQ(skyCountsOf(sky, GnssSystem::Glonass).inView, 0);
    EXPECT_EQ(skyCountsOf(sky, GnssSystem::Gps).used, 8)
        << "no GSA in this epoch: the last list of GPS stands until its next GSA";
}

// A BeiDou group of 9 messages (the most one digit allows), 34 satellites.
TEST(SkyViewTest, NineMessageGroupIsTakenWhole)
{
    NmeaDecoder decoder;
    HookRecorder recorder(decoder);
    SkyRecorder skies(decoder);
    std::vector<std::string> epoch = {"GNGGA,000000.00,,,,,0,00,,,M,,M,,"};
    int number = 1;
    for (int m = 1; m <= 9; ++m) {
        std::string body = "GBGSV,9," + std::to_string(m) + ",34";
        for (int k = 0; k < 4 && number <= 34; ++k, ++number)
            body += "," + std::to_string(number) + "," + std::to_string(number) + "," +
                    std::to_string(10 * number) + "," + std::to_string(20 + number % 30);
        epoch.push_back(body);
    }
    epoch.push_back("GNRMC,000001.00,V,,,,,,,241226,,,N");
    send(decoder, epoch);
    ASSERT_EQ(skies.skies.size(), 1u);
    const SkyView& sky = skies.skies[0];
    expectConsistent(sky, "9 messages");
    EXPECT_EQ(skyCountsOf(sky, GnssSystem::BeiDou).inView, 34);
    EXPECT_EQ(skyCountsOf(sky, GnssSystem::BeiDou).tracked, 34);
    EXPECT_NE(findSkySatellite(sky, GnssSystem::BeiDou, 34), nullptr);
    EXPECT_TRUE(recorder.gsvs.empty()) << "the GPS record takes GP talkers only";
}

// More satellites than there are in orbit still fit; beyond the capacity they are counted
// as dropped and nothing is written outside the table.
TEST(SkyViewTest, MoreThan140SatellitesFitAndTheRestIsCounted)
{
    struct Case {
        int satellites;
        int kept;
        int dropped;
    };
    constexpr int kFull = kSkySatelliteCapacity;
    for (const Case& c : {Case{150, 150, 0}, Case{kFull, kFull, 0}, Case{kFull + 15, kFull, 15}}) {
        NmeaDecoder decoder;
        SkyRecorder skies(decoder);
        // Seven talkers, each up to 35 satellites over 9-message groups.
        const char* talkers[] = {"GP", "GL", "GA", "GB", "GQ", "GI", "GS"};
        std::vector<std::string> epoch = {"GNGGA,000000.00,,,,,0,00,,,M,,M,,"};
        int left = c.satellites;
        for (const char* talker : talkers) {
            const int here = std::min(left, 35);
            left -= here;
            const int messages = (here + 3) / 4;
            for (int m = 1; m <= messages; ++m) {
                std::string body = std::string(talker) + "GSV," + std::to_string(messages) + "," +
                                   std::to_string(m) + "," + std::to_string(here);
                for (int k = 0; k < 4; ++k) {
                    const int n = 4 * (m - 1) + k + 1;
                    if (n > here)
                        break;
                    // GPGSV numbers 1..32 are GPS; go on into the SBAS range 33..
                    body += "," + std::to_string(n) + ",45,100,30";
                }
                epoch.push_back(body);
            }
        }
        epoch.push_back("GNRMC,000001.00,V,,,,,,,241226,,,N");
        send(decoder, epoch);
        ASSERT_EQ(skies.skies.size(), 1u) << c.satellites;
        const SkyView& sky = skies.skies[0];
        expectConsistent(sky, "many");
        EXPECT_EQ(sky.satelliteCount, c.kept) << c.satellites;
        EXPECT_EQ(sky.satellitesDropped, c.dropped) << c.satellites;
    }
}

// Messages of a group out of order or missing: the satellites that came are shown, once.
// An epoch with a group short of a message ends when that group's next cycle begins, and
// the next epoch shows nothing of a group it did not receive.
TEST(SkyViewTest, OutOfOrderAndMissingMessages)
{
    const std::string gps1 = "GPGSV,3,1,09,01,10,100,20,02,11,111,21,03,12,122,22,04,13,133,23";
    const std::string gps2 = "GPGSV,3,2,09,05,10,100,20,06,11,111,21,07,12,122,22,08,13,133,23";
    const std::string gps3 = "GPGSV,3,3,09,09,14,144,24";
    NmeaDecoder decoder;
    SkyRecorder skies(decoder);
    send(decoder, {"GNGGA,000000.00,,,,,0,00,,,M,,M,,", gps2, gps1, gps3,
                   "GLGSV,2,2,05,70,10,100,20",  // message 1 of this group lost
                   "GNRMC,000001.00,V,,,,,,,241226,,,N", "GNGGA,000001.00,,,,,0,00,,,M,,M,,"});
    EXPECT_TRUE(skies.skies.empty()) << "the GLONASS group is not whole yet";
    send(decoder, {gps1});
    ASSERT_EQ(skies.skies.size(), 1u) << "GPS message 1 again: the next cycle has begun";
    expectConsistent(skies.skies[0], "out of order");
    EXPECT_EQ(skyCountsOf(skies.skies[0], GnssSystem::Gps).inView, 9);
    EXPECT_EQ(skyCountsOf(skies.skies[0], GnssSystem::Glonass).inView, 1);

    send(decoder, {gps2, gps3, "GNRMC,000002.00,V,,,,,,,241226,,,N"});
    ASSERT_EQ(skies.skies.size(), 2u);
    expectConsistent(skies.skies[1], "whole");
    EXPECT_EQ(skyCountsOf(skies.skies[1], GnssSystem::Gps).inView, 9);
    EXPECT_EQ(skyCountsOf(skies.skies[1], GnssSystem::Glonass).inView, 0)
        << "nothing of the earlier epoch stays current";

    send(decoder, {"GNGGA,000003.00,,,,,0,00,,,M,,M,,", gps1, "GNRMC,000003.00,V,,,,,,,241226,,,N",
                   "GNGGA,000004.00,,,,,0,00,,,M,,M,,", gps1});
    ASSERT_EQ(skies.skies.size(), 3u);
    expectConsistent(skies.skies[2], "incomplete");
    EXPECT_EQ(skies.skies[2].satelliteCount, 9)
        << "messages 2 and 3 lost: the last whole group stands";
    EXPECT_EQ(skies.skies[2].epoch, 3u);
}

// A receiver at 5 fixes a second sends one GSV message per fix: one epoch, all satellites.
TEST(SkyViewTest, GroupSpreadOverSeveralFixesIsOneEpoch)
{
    NmeaDecoder decoder;
    SkyRecorder skies(decoder);
    send(decoder, {
                      "GPGGA,000000.00,,,,,1",
                      "GPGSV,3,1,12,01,10,100,20,02,11,111,21,03,12,122,22,04,13,133,23",
                      "GPRMC,000000.00,A",
                      "GPGGA,000000.20,,,,,1",
                      "GPGSV,3,2,12,05,10,100,20,06,11,111,21,07,12,122,22,08,13,133,23",
                      "GPRMC,000000.20,A",
                      "GPGGA,000000.40,,,,,1",
                      "GPGSV,3,3,12,09,10,100,20,10,11,111,21,11,12,122,22,12,13,133,23",
                      "GPRMC,000000.40,A",
                      "GPGGA,000000.60,,,,,1",
                  });
    ASSERT_EQ(skies.skies.size(), 1u);
    EXPECT_EQ(skies.skies[0].satelliteCount, 12);
}

// One second of a GPS receiver: 12 in view, 9 used, every SNR 30 + second, so a table
// that mixes two seconds shows.
std::vector<std::string> gpsSecond(int second, bool position, bool withMessage1 = true)
{
    const std::string snr = std::to_string(30 + second);
    auto satellites = [&snr](int first) {
        std::string text;
        for (int n = first; n < first + 4; ++n)
            text += "," + std::string(n < 10 ? "0" : "") + std::to_string(n) + ",40,100," + snr;
        return text;
    };
    std::vector<std::string> lines;
    if (position) {
        lines.push_back("GPGGA,10150" + std::to_string(second) + ".00,,,,,1,09");
        lines.push_back("GPGSA,A,3,01,02,03,04,05,06,07,08,09,,,,1.9,1.0,1.6");
    }
    if (withMessage1)
        lines.push_back("GPGSV,3,1,12" + satellites(1));
    lines.push_back("GPGSV,3,2,12" + satellites(5));
    lines.push_back("GPGSV,3,3,12" + satellites(9));
    return lines;
}

// A program that starts in the middle of a GSV group, or loses a group's message 1, is
// back on whole seconds from the next one: no later table mixes two seconds.
TEST(SkyViewTest, EpochsRealignAfterAStartMidGroup)
{
    struct Case {
        const char* name;
        std::vector<std::vector<std::string>> seconds;
        int used;  // of the last two tables
    };
    const std::vector<std::string> tail0 = {gpsSecond(0, false)[1], gpsSecond(0, false)[2]};
    const std::vector<Case> cases = {
        {"joined mid-group, position sentences",
         {tail0, gpsSecond(1, true), gpsSecond(2, true), gpsSecond(3, true), {"GPGGA,101504.00"}},
         9},
        {"joined mid-group, GSV alone",
         {tail0,
          gpsSecond(1, false),
          gpsSecond(2, false),
          gpsSecond(3, false),
          {gpsSecond(4, false)[0]}},
         0},
        {"message 1 lost",
         {gpsSecond(1, true),
          gpsSecond(2, true, false),
          gpsSecond(3, true),
          gpsSecond(4, true),
          {"GPGGA,101505.00"}},
         9},
    };
    for (const Case& c : cases) {
        NmeaDecoder decoder;
        SkyRecorder skies(decoder);
        for (const std::vector<std::string>& second : c.seconds)
            send(decoder, second);
        ASSERT_GE(skies.skies.size(), 2u) << c.name;
        for (size_t k = skies.skies.size() - 2; k < skies.skies.size(); ++k) {
            const SkyView& sky = skies.skies[k];
            expectConsistent(sky, c.name);
            EXPECT_EQ(sky.total.inView, 12) << c.name << ", table " << k;
            EXPECT_EQ(sky.total.used, c.used) << c.name << ", table " << k;
            for (int i = 1; i < sky.satelliteCount; ++i)
                EXPECT_EQ(sky.satellites[i].snr, sky.satellites[0].snr)
                    << c.name << ", table " << k << ": two seconds in one table";
        }
    }
}

// A multi-GNSS receiver on a 4800 line: each second carries a different part of its output
// (whole groups left out, or a message cut by the line). Every table, once each group has
// come whole, shows every system it last had whole, and the same counts each second.
TEST(SkyViewTest, ASlowLineShowsEachSystemsLastWholeGroup)
{
    // Message 2 of a group's later cycles cut short (its end and checksum lost).
    auto cutLater = [](const std::vector<std::string>& lines) {
        std::vector<std::string> out;
        std::vector<std::string> seen;
        for (const std::string& line : lines) {
            const std::string key = line.substr(0, 6) + line.substr(line.size() - 5, 2);
            const bool second = line.compare(3, 3, "GSV") == 0 && line.compare(9, 2, ",2") == 0;
            if (second && std::find(seen.begin(), seen.end(), key) != seen.end()) {
                out.push_back(line.substr(0, line.size() / 2));
                continue;
            }
            if (second)
                seen.push_back(key);
            out.push_back(line);
        }
        return out;
    };
    struct Case {
        const char* name;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {"whole units left out", slowLineCapture()},
        {"and messages cut by the line", cutLater(slowLineCapture())},
    };
    for (const Case& c : cases) {
        NmeaDecoder decoder;
        SkyRecorder skies(decoder);
        for (const std::string& line : c.lines) {
            feedText(decoder, line + "\r\n");
            decoder.poll();
        }
        // The first cycle brings GPS on L1, GPS on L5 and GLONASS whole once each.
        constexpr size_t kFirstCycle = 3;
        ASSERT_GT(skies.skies.size(), kFirstCycle + 2) << c.name;
        for (size_t k = kFirstCycle; k < skies.skies.size(); ++k) {
            const SkyView& sky = skies.skies[k];
            const std::string label = std::string(c.name) + ", table " + std::to_string(k);
            expectConsistent(sky, label.c_str());
            EXPECT_EQ(skyCountsOf(sky, GnssSystem::Gps).inView, 11) << label;
            EXPECT_EQ(skyCountsOf(sky, GnssSystem::Glonass).inView, 8) << label;
            EXPECT_EQ(skyCountsOf(sky, GnssSystem::Gps).used, 9) << label;
            EXPECT_EQ(skyCountsOf(sky, GnssSystem::Glonass).used, 8) << label;
            const SkySatellite* l5 = findSkySatellite(sky, GnssSystem::Gps, 4);
            ASSERT_NE(l5, nullptr) << label;
            EXPECT_EQ(l5->signalCount, 2) << label << ": L1 and L5 of GPS 4, from two seconds";
        }
    }
}

// When an epoch ends: at the first position or time sentence after satellite data, or at
// a GSV message the epoch has already seen when the receiver sends GSV alone.
TEST(SkyViewTest, EpochEnds)
{
    struct Case {
        const char* name;
        std::vector<std::string> bodies;
        int epochs;
    };
    const std::string gsv1 = "GPGSV,2,1,05,01,10,100,20,02,11,111,21,03,12,122,22,04,13,133,23";
    const std::string gsv2 = "GPGSV,2,2,05,05,14,144,24";
    const std::vector<Case> cases = {
        {"position sentences alone end nothing",
         {"GPGGA,000000.00,,,,,0,00,,,M,,M,,", "GPRMC,000000.00,V", "GPZDA,000000.00,24,12,2026,,"},
         0},
        {"GSA alone is no satellite data", {"GPGSA,A,3,01,02", "GPGGA,000000.00,,,,,0"}, 0},
        {"GGA after GSV", {gsv1, gsv2, "GPGGA,000000.00,,,,,0"}, 1},
        {"GLL after GSV", {gsv1, gsv2, "GPGLL,,,,,000000.00,V"}, 1},
        {"VTG after GSV", {gsv1, gsv2, "GPVTG,,T,,M,,N,,K,N"}, 1},
        {"GNS after GSV", {gsv1, gsv2, "GNGNS,000000.00,,,,,NN,00,,,,,,V"}, 1},
        {"ZDA after GSV", {gsv1, gsv2, "GPZDA,000000.00,24,12,2026,,"}, 1},
        {"GSA after GSV ends nothing", {gsv1, gsv2, "GPGSA,A,3,01,02"}, 0},
        {"GSV alone: a repeated message begins the next epoch", {gsv1, gsv2, gsv1, gsv2, gsv1}, 2},
        {"the same message twice", {gsv1, gsv1}, 1},
        {"two position sentences end one epoch",
         {gsv1, gsv2, "GPGGA,000000.00", "GPRMC,000000.00"},
         1},
        {"a group not yet whole ends nothing", {gsv1, "GPGGA,000000.00"}, 0},
        {"the rest of the group, then a position sentence", {gsv1, "GPGGA", gsv2, "GPRMC"}, 1},
        {"an empty group is whole", {"GLGSV,1,1,00", "GPGGA,000000.00"}, 1},
        {"a total that is not a digit asks for nothing more",
         {"GPGSV,x,1,01,01,10,100,20", "GPGGA,000000.00"},
         1},
        {"a message numbered 0 or a letter is no satellite data",
         {"GPGSV,2,0,05,01,10,100,20", "GPGSV,2,x,05,01,10,100,20", "GPGGA,000000.00"},
         0},
        {"proprietary talkers are not GSV", {"PSGSV,1,1,01,01,10,100,20", "GPGGA,000000.00"}, 0},
    };
    for (const Case& c : cases) {
        NmeaDecoder decoder;
        SkyRecorder skies(decoder);
        send(decoder, c.bodies);
        EXPECT_EQ(static_cast<int>(skies.skies.size()), c.epochs) << c.name;
        for (const SkyView& sky : skies.skies)
            expectConsistent(sky, c.name);
    }
}

// A GSA may list a satellite the GSV did not show: it is not counted as used, and used
// never exceeds tracked or in view.
TEST(SkyViewTest, UsedSatellitesAreOnlyThoseInTheTable)
{
    NmeaDecoder decoder;
    SkyRecorder skies(decoder);
    send(decoder, {
                      "GPGSA,A,3,01,02,03,04,05,06,07,08,09,10,11,12,1.0,1.0,1.0",
                      "GPGSV,1,1,02,01,10,100,,02,11,111,30",
                      "GPGGA,000000.00,,,,,1",
                  });
    ASSERT_EQ(skies.skies.size(), 1u);
    const SkyView& sky = skies.skies[0];
    expectConsistent(sky, "used");
    EXPECT_EQ(sky.total.used, 2);
    EXPECT_EQ(sky.total.tracked, 2) << "a used satellite counts as tracked, SNR or not";
    EXPECT_EQ(sky.total.inView, 2);
}

// A later GSA of the same system replaces the earlier list (10 Hz receivers send GSA each
// fix and GSV once a second); GSA lines of other systems add to it.
TEST(SkyViewTest, LaterGsaOfASystemReplacesItsList)
{
    NmeaDecoder decoder;
    SkyRecorder skies(decoder);
    send(decoder, {
                      "GPGSA,A,3,01,02,,,,,,,,,,,1.0,1.0,1.0",
                      "GPGSA,A,3,03,,,,,,,,,,,,1.0,1.0,1.0",
                      "GLGSA,A,3,65,,,,,,,,,,,,1.0,1.0,1.0",
                      "GPGSV,1,1,03,01,10,100,20,02,11,111,30,03,12,122,40",
                      "GLGSV,1,1,01,65,10,100,20",
                      "GPGGA,000000.00,,,,,1",
                  });
    ASSERT_EQ(skies.skies.size(), 1u);
    expectSatellites(skies.skies[0],
                     {{GnssSystem::Gps, 1, 20, SatelliteStatusTracked, 1},
                      {GnssSystem::Gps, 3, 40, SatelliteStatusUsed, 1},
                      {GnssSystem::Glonass, 1, 20, SatelliteStatusUsed, 1}},
                     "replace");
}

// Elevation, azimuth and SNR outside their ranges are not shown as real values.
TEST(SkyViewTest, OutOfRangeValuesAreUnknown)
{
    NmeaDecoder decoder;
    SkyRecorder skies(decoder);
    send(decoder, {
                      "GPGSV,2,1,08,01,91,100,20,02,45,360,30,03,,122,40,04,45,,140",
                      "GPGSV,2,2,08,05,-5,010,-3,06,45,100,99,07,45,100,x,0,45,100,30",
                      "GPGGA,000000.00,,,,,1",
                  });
    ASSERT_EQ(skies.skies.size(), 1u);
    const SkyView& sky = skies.skies[0];
    expectConsistent(sky, "ranges");
    EXPECT_EQ(sky.satelliteCount, 7) << "satellite number 0 is none";
    struct Case {
        uint16_t number;
        bool positionKnown;
        uint8_t snr;
    };
    for (const Case& c :
         {Case{1, false, 20}, Case{2, false, 30}, Case{3, false, 40}, Case{4, false, 0},
          Case{5, true, 0}, Case{6, true, 99}, Case{7, true, 0}}) {
        const SkySatellite* s = findSkySatellite(sky, GnssSystem::Gps, c.number);
        ASSERT_NE(s, nullptr) << c.number;
        EXPECT_EQ(s->positionKnown, c.positionKnown) << c.number;
        EXPECT_EQ(s->snr, c.snr) << c.number;
        if (!c.positionKnown) {
            EXPECT_EQ(s->elevation, 0) << c.number;
            EXPECT_EQ(s->azimuth, 0) << c.number;
        }
    }
}

TEST(SkyViewTest, ResetEmptiesTheTableAndReportsIt)
{
    NmeaDecoder decoder;
    SkyRecorder skies(decoder);
    send(decoder, kM8Epoch);
    send(decoder, {"GPGSV,1,1,01,01,10,100,20"});  // half an epoch
    decoder.resetSky();
    ASSERT_EQ(skies.skies.size(), 2u);
    EXPECT_EQ(skies.skies[1].satelliteCount, 0);
    EXPECT_EQ(skies.skies[1].total.inView, 0);
    EXPECT_EQ(decoder.skyView.satelliteCount, 0);
    send(decoder, {"GPGGA,000000.00,,,,,1"});
    EXPECT_EQ(skies.skies.size(), 2u) << "the half epoch was forgotten too";
}

struct TalkerCase {
    const char* body;
    std::vector<std::string> calls;  // after onLine, onSentence
};

// Standard sentences from any two upper-case letters; proprietary ("$P") and anything else
// as before.
TEST(TalkerTest, StandardSentencesFromAnyTalker)
{
    const std::vector<TalkerCase> cases = {
        {"GNGGA,,,,,,1", {"onGga"}},
        {"GLGGA,,,,,,0", {"onGga"}},
        {"BDRMC,000001,V", {"onRmc"}},
        {"GAVTG", {"onVtg"}},
        {"GQZDA", {"onZda"}},
        {"QZGSA", {"onGsa"}},
        {"XYGSA", {"onGsa"}},
        {"GNGSV,1,1,00", {}},
        {"GPGSV,1,1,00", {"onGsv"}},
        {"PQGGA,,,,,,1", {}},
        {"G1GGA,,,,,,1", {}},
        {"gnGGA,,,,,,1", {}},
        {"GNgga,,,,,,1", {}},
        {"GN", {}},
        {"GNGG", {}},
        {"GNTXT,01,01,02,hello", {}},
    };
    for (const TalkerCase& c : cases) {
        NmeaDecoder decoder;
        HookRecorder recorder(decoder);
        feedText(decoder, nmeaSentence(c.body));
        decoder.poll();
        std::vector<std::string> expected{"onLine", "onSentence"};
        expected.insert(expected.end(), c.calls.begin(), c.calls.end());
        EXPECT_EQ(recorder.calls, expected) << c.body;
    }
}

struct NumberingCase {
    const char* talker;
    uint16_t number;
    GnssSystem system;
    uint16_t prn;  // the system's own number, as the table keeps it
};

// Which constellation a satellite of a GSV belongs to: its talker's, or for GP and GN the
// number range; and its number folded to that system's own PRN.
TEST(TalkerTest, SatelliteNumberingRules)
{
    const std::vector<NumberingCase> cases = {
        {"GP", 5, GnssSystem::Gps, 5},       {"GP", 32, GnssSystem::Gps, 32},
        {"GP", 33, GnssSystem::Sbas, 120},   {"GP", 48, GnssSystem::Sbas, 135},
        {"GP", 135, GnssSystem::Sbas, 135},  {"GP", 65, GnssSystem::Glonass, 1},
        {"GP", 96, GnssSystem::Glonass, 32}, {"GP", 193, GnssSystem::Qzss, 1},
        {"GP", 210, GnssSystem::BeiDou, 10}, {"GN", 5, GnssSystem::Gps, 5},
        {"GN", 70, GnssSystem::Glonass, 6},  {"GN", 400, GnssSystem::Unknown, 400},
        {"GN", 201, GnssSystem::BeiDou, 1},  {"GN", 311, GnssSystem::Galileo, 11},
        {"GN", 408, GnssSystem::BeiDou, 8},  {"GL", 65, GnssSystem::Glonass, 1},
        {"GL", 5, GnssSystem::Glonass, 5},   {"GA", 5, GnssSystem::Galileo, 5},
        {"GA", 305, GnssSystem::Galileo, 5}, {"GB", 5, GnssSystem::BeiDou, 5},
        {"BD", 205, GnssSystem::BeiDou, 5},  {"GQ", 3, GnssSystem::Qzss, 3},
        {"QZ", 193, GnssSystem::Qzss, 1},    {"GI", 4, GnssSystem::NavIc, 4},
        {"XY", 7, GnssSystem::Other, 7},
    };
    for (const NumberingCase& c : cases) {
        NmeaDecoder decoder;
        SkyRecorder skies(decoder);
        send(decoder,
             {std::string(c.talker) + "GSV,1,1,01," + std::to_string(c.number) + ",45,100,30",
              "GPGGA,000000.00"});
        ASSERT_EQ(skies.skies.size(), 1u) << c.talker << c.number;
        const SkyView& sky = skies.skies[0];
        ASSERT_EQ(sky.satelliteCount, 1) << c.talker << c.number;
        EXPECT_EQ(sky.satellites[0].system, c.system) << c.talker << " " << c.number;
        EXPECT_EQ(sky.satellites[0].number, c.prn) << c.talker << " " << c.number;
    }
    // GLONASS 65 and GPS 5 are two satellites, never one.
    NmeaDecoder decoder;
    SkyRecorder skies(decoder);
    send(decoder, {"GPGSV,1,1,02,05,45,100,30,65,45,100,30", "GLGSV,1,1,01,65,40,200,35",
                   "GPGGA,000000.00"});
    ASSERT_EQ(skies.skies.size(), 1u);
    EXPECT_EQ(skies.skies[0].satelliteCount, 2);
    const SkySatellite* r65 = findSkySatellite(skies.skies[0], GnssSystem::Glonass, 1);
    ASSERT_NE(r65, nullptr);
    EXPECT_EQ(r65->snr, 35) << "the GP and GL reports of GLONASS 65 are one satellite";
}

}  // namespace

namespace {

// Multi-constellation receivers write lines far longer than NMEA's 82 characters; up to
// the 199-byte cap they decode like any other.
TEST(TalkerTest, LinesLongerThan82CharactersDecode)
{
    NmeaDecoder decoder;
    HookRecorder recorder(decoder);
    const std::string body =
        "GNGGA,123519.000,4807.03812345,N,01131.00054321,E,4,36,0.45,545.4321,M,46.9012,M,1.5,0123";
    ASSERT_GT(nmeaSentence(body).size(), 82u);
    feedText(decoder, nmeaSentence(body));
    decoder.poll();
    ASSERT_EQ(recorder.ggas.size(), 1u);
    EXPECT_EQ(recorder.ggas[0].latitude, 4807.03812345);
    EXPECT_EQ(recorder.ggas[0].satellitesUsed, 36);
    EXPECT_EQ(recorder.ggas[0].dgpsStation, 123);
}

}  // namespace
