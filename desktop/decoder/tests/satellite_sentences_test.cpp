// GSA, GSV cycles with per-satellite status, MSS, "$PSRF150" and "$ZRQ,".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hook_recorder.h"
#include "nmea_decoder.h"
#include "record_printing.h"

namespace {

void send(NmeaDecoder& decoder, const std::string& body)
{
    feedText(decoder, nmeaSentence(body));
    decoder.poll();
}

GsvSlot slot(uint16_t prn, int8_t elevation, uint16_t azimuth, int8_t snr, SatelliteStatus status)
{
    GsvSlot s{};
    s.prn = prn;
    s.elevation = elevation;
    s.azimuth = azimuth;
    s.snr = snr;
    s.status = status;
    return s;
}

TEST(GsaTest, StoresUsedPrnsWithZeroForEmptyFields)
{
    NmeaDecoder decoder;
    HookRecorder recorder(decoder);
    send(decoder, "GPGSA,A,3,04,05,09,12,,,,,,,,,2.5,1.3,2.1");
    GsaData expected{};
    expected.selectionMode = 'A';
    expected.fixMode = 3;
    expected.usedPrns[0] = 4;
    expected.usedPrns[1] = 5;
    expected.usedPrns[2] = 9;
    expected.usedPrns[3] = 12;
    expected.pdop = 2.5;
    expected.hdop = 1.3;
    expected.vdop = 2.1;
    ASSERT_EQ(recorder.gsas.size(), 1u);
    EXPECT_EQ(recorder.gsas[0], expected);
}

// Eleven satellites over three messages: slots 0 to 10 filled, slot 11 left empty, and the
// cycle reported once, after its last message.
TEST(GsvTest, ThreeMessageCycleFillsElevenSlotsAndReportsOnce)
{
    NmeaDecoder decoder;
    HookRecorder recorder(decoder);
    send(decoder, "GPGSA,A,3,01,02,,,,,,,,,,,2.0,1.0,1.5");
    send(decoder, "GPGSV,3,1,11,01,40,083,46,02,17,308,41,03,07,344,00,04,22,228,35");
    send(decoder, "GPGSV,3,2,11,05,05,010,,06,61,120,45,07,35,250,40,08,09,050,20");
    EXPECT_TRUE(recorder.gsvs.empty()) << "no report before the last message";
    send(decoder, "GPGSV,3,3,11,09,12,300,30,10,88,000,50,11,01,359,12");

    GsvData expected{};
    expected.totalMessages = 3;
    expected.messageNumber = 3;
    expected.satellitesInView = 11;
    const SatelliteStatus used = SatelliteStatusUsed, tracked = SatelliteStatusTracked,
                          inView = SatelliteStatusInView;
    const GsvSlot slots[11] = {
        slot(1, 40, 83, 46, used),     slot(2, 17, 308, 41, used),    slot(3, 7, 344, 0, inView),
        slot(4, 22, 228, 35, tracked), slot(5, 5, 10, 0, inView),     slot(6, 61, 120, 45, tracked),
        slot(7, 35, 250, 40, tracked), slot(8, 9, 50, 20, tracked),   slot(9, 12, 300, 30, tracked),
        slot(10, 88, 0, 50, tracked),  slot(11, 1, 359, 12, tracked),
    };
    for (int i = 0; i < 11; ++i)
        expected.slots[i] = slots[i];
    ASSERT_EQ(recorder.gsvs.size(), 1u);
    EXPECT_EQ(recorder.gsvs[0], expected);
}

TEST(GsvTest, OneMessageCycleIsClearedAndReportedAtOnce)
{
    NmeaDecoder decoder;
    HookRecorder recorder(decoder);
    send(decoder, "GPGSV,2,1,08,01,40,083,46,02,17,308,41,03,07,344,39,04,22,228,35");
    send(decoder, "GPGSV,2,2,08,05,05,010,30,06,61,120,45,07,35,250,40,08,09,050,20");
    send(decoder, "GPGSV,1,1,02,21,40,083,46,22,17,308,41");
    ASSERT_EQ(recorder.gsvs.size(), 2u);
    GsvData expected{};
    expected.totalMessages = 1;
    expected.messageNumber = 1;
    expected.satellitesInView = 2;
    expected.slots[0] = slot(21, 40, 83, 46, SatelliteStatusTracked);
    expected.slots[1] = slot(22, 17, 308, 41, SatelliteStatusTracked);
    EXPECT_EQ(recorder.gsvs[1], expected) << "no slot of the 8-satellite cycle survives";
}

// Without message 1 nothing is cleared: message 2 overwrites slots 4 to 7 field by field,
// an empty field keeping what the earlier cycle left there.
TEST(GsvTest, LostFirstMessageOverwritesOnlyItsOwnSlots)
{
    NmeaDecoder decoder;
    HookRecorder recorder(decoder);
    send(decoder, "GPGSV,2,1,08,01,40,083,46,02,17,308,41,03,07,344,39,04,22,228,35");
    send(decoder, "GPGSV,2,2,08,05,05,010,30,06,61,120,45,07,35,250,40,08,09,050,20");
    ASSERT_EQ(recorder.gsvs.size(), 1u);
    const GsvData first = recorder.gsvs[0];

    send(decoder, "GPGSV,3,2,09,15,10,100,,16,20,200,22,17,30,300,33,18,40,011,44");
    EXPECT_EQ(recorder.gsvs.size(), 1u) << "message 2 of 3 is not the end of a cycle";
    send(decoder, "GPGSV,2,2,08,25,10,100,,26,20,200,22,27,30,300,33,28,40,011,44");
    ASSERT_EQ(recorder.gsvs.size(), 2u) << "message 2 of 2 ends a cycle, even without message 1";

    GsvData expected = first;
    expected.totalMessages = 2;
    expected.messageNumber = 2;
    expected.satellitesInView = 8;
    expected.slots[4] = slot(25, 10, 100, 30, SatelliteStatusTracked);  // SNR kept from before
    expected.slots[5] = slot(26, 20, 200, 22, SatelliteStatusTracked);
    expected.slots[6] = slot(27, 30, 300, 33, SatelliteStatusTracked);
    expected.slots[7] = slot(28, 40, 11, 44, SatelliteStatusTracked);
    EXPECT_EQ(recorder.gsvs[1], expected);
}

struct StatusCase {
    const char* satellite;  // PRN, elevation, azimuth, SNR fields
    SatelliteStatus status;
};

// Used when the latest GSA lists the PRN, whatever the SNR; otherwise tracked when the
// SNR is above 0, else merely in view. A slot without a PRN is no satellite at all.
TEST(GsvTest, StatusComesFromTheLatestGsaAndTheSnr)
{
    const std::vector<StatusCase> cases = {
        {"09,45,180,00", SatelliteStatusUsed},    {"09,45,180,", SatelliteStatusUsed},
        {"09,45,180,38", SatelliteStatusUsed},    {"07,45,180,40", SatelliteStatusTracked},
        {"07,45,180,01", SatelliteStatusTracked}, {"07,45,180,00", SatelliteStatusInView},
        {"30,45,180,", SatelliteStatusInView},    {"07,45,180,-3", SatelliteStatusInView},
        {"07,45,180,200", SatelliteStatusInView},  // 200 in a signed 8-bit SNR is negative
        {",45,180,40", SatelliteStatusNone},
    };
    for (const StatusCase& c : cases) {
        NmeaDecoder decoder;
        HookRecorder recorder(decoder);
        send(decoder, "GPGSA,A,3,09,,,,,,,,,,,,2.0,1.0,1.5");
        send(decoder, std::string("GPGSV,1,1,01,") + c.satellite);
        ASSERT_EQ(recorder.gsvs.size(), 1u) << c.satellite;
        EXPECT_EQ(recorder.gsvs[0].slots[0].status, c.status) << c.satellite;
        EXPECT_EQ(recorder.gsvs[0].slots[1].status, SatelliteStatusNone) << c.satellite;
    }
}

struct OutOfTableCase {
    const char* counts;  // total messages, message number
    bool reported;
};

// Messages other than 1 to 3 have no slots: their satellites are dropped and the table
// stays as it was. The last message of a longer cycle still reports the first twelve.
TEST(GsvTest, MessagesWithoutSlotsWriteNothingOutsideTheTable)
{
    const std::vector<OutOfTableCase> cases = {
        {"4,4", true},  {"5,4", false}, {"3,0", false}, {"0,0", false},
        {"3,x", false}, {"3,", false},  {"9,9", true},
    };
    for (const OutOfTableCase& c : cases) {
        NmeaDecoder decoder;
        HookRecorder recorder(decoder);
        send(decoder, "GPGSV,4,1,16,01,40,083,46,02,17,308,41,03,07,344,39,04,22,228,35");
        send(decoder, "GPGSV,4,2,16,05,05,010,30,06,61,120,45,07,35,250,40,08,09,050,20");
        send(decoder, "GPGSV,4,3,16,09,12,300,30,10,88,000,50,11,01,359,12,12,02,002,02");
        const GsvData before = decoder.GsvData;
        send(decoder, std::string("GPGSV,") + c.counts +
                          ",16,13,10,100,10,14,20,200,22,15,30,300,33,16,40,011,44");
        EXPECT_EQ(recorder.gsvs.size(), c.reported ? 1u : 0u) << c.counts;
        for (int i = 0; i < kGsvSlotCount; ++i)
            EXPECT_EQ(decoder.GsvData.slots[i], before.slots[i]) << c.counts << " slot " << i;
        EXPECT_EQ(decoder.GsvData.satellitesInView, 16) << c.counts;
    }
}

TEST(MssTest, StoresBeaconStatus)
{
    NmeaDecoder decoder;
    HookRecorder recorder(decoder);
    send(decoder, "GPMSS,55,27,318.0,100,1");
    const MssData expected{55, 27, 318.0, 100.0, 1};
    EXPECT_EQ(decoder.MssData, expected);
}

TEST(OkToSendTest, HoldsTheDigitOfTheLastSentence)
{
    NmeaDecoder decoder;
    std::vector<uint8_t> held;
    for (const char* body : {"PSRF150,1", "PSRF150,0", "PSRF150,1", "PSRF150,"}) {
        send(decoder, body);
        held.push_back(decoder.okToSend);
    }
    EXPECT_EQ(held, (std::vector<uint8_t>{1, 0, 1, 0}));
}

TEST(ProprietaryTest, CopiesTheWholeLine)
{
    NmeaDecoder decoder;
    // 199 bytes: "$ZRQ,42," + padding + "*HH" CR LF.
    std::string body = "ZRQ,42,";
    body += std::string(199 - 1 - body.size() - 5, 'p');
    const std::string longest = nmeaSentence(body);
    ASSERT_EQ(longest.size(), 199u);
    feedText(decoder, longest);
    decoder.poll();
    EXPECT_EQ(std::string(decoder.proprietaryText), longest);
    send(decoder, "ZRQ,,short");
    send(decoder, "ZRQ");  // no comma: not this sentence
    EXPECT_EQ(std::string(decoder.proprietaryText), nmeaSentence("ZRQ,,short"));
    for (size_t i = nmeaSentence("ZRQ,,short").size(); i < sizeof decoder.proprietaryText; ++i)
        ASSERT_EQ(decoder.proprietaryText[i], '\0')
            << "nothing of the longer line is left at " << i;
}

}  // namespace
