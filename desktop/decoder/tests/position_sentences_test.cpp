// GGA, GLL, RMC, VTG and ZDA: whole records as stored.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hook_recorder.h"
#include "nmea_decoder.h"
#include "record_printing.h"

namespace {

using Calls = std::vector<std::string>;

// Feeds framed sentences and returns the hook calls they caused, without the
// onLine / onSentence bookkeeping.
Calls run(NmeaDecoder& decoder, HookRecorder& recorder, const std::vector<std::string>& bodies)
{
    for (const std::string& body : bodies) {
        feedText(decoder, nmeaSentence(body));
        decoder.poll();
    }
    Calls calls;
    for (const std::string& call : recorder.calls)
        if (call != "onLine" && call != "onSentence")
            calls.push_back(call);
    return calls;
}

TEST(GgaTest, StoresEveryFieldAsSent)
{
    NmeaDecoder decoder;
    HookRecorder recorder(decoder);
    const Calls calls =
        run(decoder, recorder,
            {"GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,3.2,0120"});
    EXPECT_EQ(calls, (Calls{"onGga"}));
    GgaData expected{};
    expected.time = {12, 35, 19.0};
    expected.latitude = 4807.038;
    expected.northSouth = 'N';
    expected.longitude = 1131.0;
    expected.eastWest = 'E';
    expected.fixQuality = 1;
    expected.satellitesUsed = 8;
    expected.hdop = 0.9;
    expected.altitude = 545.4;
    expected.geoidSeparation = 46.9;
    expected.dgpsAge = 3.2;
    expected.dgpsStation = 120;
    ASSERT_EQ(recorder.ggas.size(), 1u);
    EXPECT_EQ(recorder.ggas[0], expected);
    EXPECT_EQ(decoder.GgaData, expected);
}

// Every record is cleared before parsing, so an empty field reads 0, never the value of
// the previous sentence.
TEST(GgaTest, EmptyFieldsGiveZeroNotThePreviousValue)
{
    NmeaDecoder decoder;
    HookRecorder recorder(decoder);
    const Calls calls = run(decoder, recorder,
                            {"GPGGA,123519,4807.038,S,01131.000,W,2,08,0.9,545.4,M,46.9,M,3.2,0120",
                             "GPGGA,1235,,,,,0,,,,M,,M,,"});
    EXPECT_EQ(calls, (Calls{"onGga", "onGga"}));
    EXPECT_EQ(decoder.GgaData, GgaData{}) << "a 4-character time leaves 00:00:00 too";
}

TEST(GgaTest, MissingQualityFieldCountsAsNoFix)
{
    NmeaDecoder decoder;
    HookRecorder recorder(decoder);
    EXPECT_EQ(run(decoder, recorder, {"GPGGA,123519,4807.038,N"}), (Calls{"onGga"}));
    EXPECT_EQ(decoder.GgaData.fixQuality, 0);
}

TEST(RmcTest, StoresEveryFieldAndTheTwoDigitYear)
{
    NmeaDecoder decoder;
    HookRecorder recorder(decoder);
    run(decoder, recorder,
        {"GPRMC,081836.75,A,3751.6500,S,14507.3600,E,000.0,360.0,230409,011.3,E,A"});
    RmcData expected{};
    expected.time = {8, 18, 36.75};
    expected.status = 'A';
    expected.latitude = 3751.65;
    expected.northSouth = 'S';
    expected.longitude = 14507.36;
    expected.eastWest = 'E';
    expected.speedOverGround = 0.0;
    expected.courseOverGround = 360.0;
    expected.date = {9, 4, 23};
    expected.magneticVariation = 11.3;
    expected.variationDirection = 'E';
    expected.mode = 'A';
    ASSERT_EQ(recorder.rmcs.size(), 1u);
    EXPECT_EQ(recorder.rmcs[0], expected);

    run(decoder, recorder, {"GPRMC,081837,A,3751.6500,S,14507.3600,E,1.5,90.0,,,,A"});
    EXPECT_EQ(decoder.RmcData.date, (NmeaDate{0, 0, 0})) << "an empty date leaves 0";
    EXPECT_EQ(decoder.RmcData.magneticVariation, 0.0);
    EXPECT_EQ(decoder.RmcData.courseOverGround, 90.0);
}

TEST(GllTest, StoresEveryField)
{
    NmeaDecoder decoder;
    HookRecorder recorder(decoder);
    run(decoder, recorder, {"GPGLL,4916.45,N,12311.12,W,225444.5,V,N"});
    GllData expected{};
    expected.latitude = 4916.45;
    expected.northSouth = 'N';
    expected.longitude = 12311.12;
    expected.eastWest = 'W';
    expected.time = {22, 54, 44.5};
    expected.status = 'V';
    expected.mode = 'N';
    EXPECT_EQ(decoder.GllData, expected);
}

TEST(VtgTest, StoresCoursesAndBothSpeedsButNotTheUnitLetters)
{
    NmeaDecoder decoder;
    HookRecorder recorder(decoder);
    run(decoder, recorder, {"GPVTG,054.7,T,034.4,M,005.5,N,010.2,K,D"});
    const VtgData expected{54.7, 34.4, 5.5, 10.2, 'D'};
    ASSERT_EQ(recorder.vtgs.size(), 1u);
    EXPECT_EQ(recorder.vtgs[0], expected);
}

TEST(ZdaTest, StoresTheFourDigitYearAndASignedZone)
{
    NmeaDecoder decoder;
    HookRecorder recorder(decoder);
    run(decoder, recorder, {"GPZDA,201530.00,23,04,2009,-05,30"});
    const ZdaData expected{{20, 15, 30.0}, {2009, 4, 23}, -5, 30};
    ASSERT_EQ(recorder.zdas.size(), 1u);
    EXPECT_EQ(recorder.zdas[0], expected);

    run(decoder, recorder, {"GPZDA,201531.00,,,,,"});
    EXPECT_EQ(decoder.ZdaData, (ZdaData{{20, 15, 31.0}, {0, 0, 0}, 0, 0}));
}

}  // namespace
