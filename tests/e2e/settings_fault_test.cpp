// Settings files that are not what the programs wrote: binary noise, a record cut short, a
// record far too long. Each program must come up with values it can work with, keep
// answering, and leave a well-formed file behind when the user exits.
#include <gtest/gtest.h>

#include <cwctype>
#include <string>

#include "program_faces.h"
#include "remote_window.h"

namespace {

constexpr DWORD kExitLimitMs = 15000;

struct IniCase {
    const char* name;
    std::string content;
    // What a reader of the rewritten file must find; nullptr where any sane value will do.
    const wchar_t* port;
    const wchar_t* baud;
    const wchar_t* deviceId;
};

bool isDecimal(const std::wstring& text, bool allowSign)
{
    size_t i = allowSign && !text.empty() && text[0] == L'-' ? 1 : 0;
    if (i >= text.size())
        return false;
    for (; i < text.size(); ++i)
        if (!iswdigit(text[i]))
            return false;
    return true;
}

std::string garbageValues()
{
    return "[Pelorin]\r\nPort=" + std::string(300, '\xFF') +
           "\r\nBaudRate=\x01\x02zz\r\nDeviceID=-\xFE\r\n" + pseudoRandomBytes(200, 7);
}

class PelorinCorruptIni : public ::testing::TestWithParam<IniCase> {};

TEST_P(PelorinCorruptIni, StartsWithSafeValuesAndSavesAValidFile)
{
    const IniCase& c = GetParam();
    PelorinSession pelorin(c.content, L"ini");
    ASSERT_TRUE(pelorin.up()) << "no main window; process running: " << pelorin.program().running();
    EXPECT_TRUE(pelorin.program().answers());
    Sleep(500);  // a box about the file would come up with the window
    EXPECT_EQ(pelorin.program().otherWindowCaptions(), L"") << "windows besides the main one";
    EXPECT_EQ(pelorin.fixLamp(), FixLamp::Closed);

    // Connecting with the garbage port the file gave fails and offers the port dialog;
    // leaving it leaves the program disconnected and well. (The default COM1 is the
    // machine's own serial port under Wine, which a test does not open.)
    if (c.port == nullptr) {
        pelorin.command(kPelorinConnect);
        HWND setup = pelorin.program().waitForOwnWindow(L"Data Source Setup", 5000);
        ASSERT_NE(setup, nullptr) << "no port dialog; windows: "
                                  << narrow(pelorin.program().otherWindowCaptions());
        answerDialog(setup, IDCANCEL);
        EXPECT_TRUE(waitUntil([&] { return !IsWindow(setup); }, 3000));
        EXPECT_TRUE(pelorin.program().answers());
    }

    DWORD exitCode = 1234;
    ASSERT_TRUE(pelorin.exitAndWait(kExitLimitMs, &exitCode)) << "Exit did not end the program";
    EXPECT_EQ(exitCode, 0u);

    const std::wstring port = iniValue(pelorin.iniPath(), L"Port");
    const std::wstring baud = iniValue(pelorin.iniPath(), L"BaudRate");
    const std::wstring deviceId = iniValue(pelorin.iniPath(), L"DeviceID");
    EXPECT_EQ(iniValue(pelorin.iniPath(), L"Protocol"), L"NMEA");
    EXPECT_FALSE(port.empty());
    EXPECT_LE(port.size(), 9u) << "the program keeps at most 9 characters of a port";
    // A file without a readable rate is a new file: it hunts the rate ("Auto").
    if (baud != L"Auto") {
        ASSERT_TRUE(isDecimal(baud, false)) << narrow(baud);
        EXPECT_GT(std::stoul(baud), 0ul) << "a zero rate can open no port";
    }
    EXPECT_TRUE(isDecimal(deviceId, true)) << narrow(deviceId);
    if (c.port) {
        EXPECT_EQ(port, c.port);
    }
    if (c.baud) {
        EXPECT_EQ(baud, c.baud);
    }
    if (c.deviceId) {
        EXPECT_EQ(deviceId, c.deviceId);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, PelorinCorruptIni,
    ::testing::Values(IniCase{"BinaryNoise", pseudoRandomBytes(4096, 1), L"COM1", L"Auto",
                              L"29456"},
                      IniCase{"NulBytes", std::string(2048, '\0'), L"COM1", L"Auto", L"29456"},
                      IniCase{"GarbageValues", garbageValues(), nullptr, L"9600", nullptr}),
    [](const ::testing::TestParamInfo<IniCase>& info) { return std::string(info.param.name); });

struct RecordCase {
    const char* name;
    std::string content;
};

class OrvaneCorruptRecord : public ::testing::TestWithParam<RecordCase> {};

TEST_P(OrvaneCorruptRecord, StartsWithSafeValuesAndSavesA180ByteRecord)
{
    OrvaneSession orvane(GetParam().content, L"dat");
    ASSERT_TRUE(orvane.up()) << "no main window; process running: " << orvane.program().running();
    EXPECT_TRUE(orvane.program().answers());
    Sleep(500);
    EXPECT_EQ(orvane.program().otherWindowCaptions(), L"") << "windows besides the main one";
    EXPECT_EQ(orvane.status(0), L"Disconnect");
    EXPECT_EQ(orvane.status(3), L"Unfixed");

    // Connecting with the port and rate the file gave fails with the link's message boxes,
    // not a crash; the program stays disconnected.
    orvane.command(kOrvaneConnect);
    EXPECT_NE(orvane.program().waitForOwnWindow(L"Error!", 5000), nullptr) << "no port error shown";
    int boxes = 0;
    for (int round = 0; round < 3; ++round) {
        Sleep(300);
        boxes += orvane.answerMessageBoxes();
    }
    EXPECT_GE(boxes, 1);
    EXPECT_TRUE(orvane.program().answers());
    EXPECT_EQ(orvane.status(0), L"Disconnect");

    DWORD exitCode = 1234;
    ASSERT_TRUE(orvane.exitAndWait(kExitLimitMs, &exitCode)) << "Exit did not end the program";
    EXPECT_EQ(exitCode, 0u);

    std::string saved;
    ASSERT_TRUE(readFileBytes(orvane.recordPath(), saved));
    ASSERT_EQ(saved.size(), kOrvaneRecordSize);
    const int32_t mode = recordInt(saved, 0);
    EXPECT_GE(mode, 0);
    EXPECT_LE(mode, 2);
    bool terminated = false;
    recordText(saved, 4, 32, &terminated);
    EXPECT_TRUE(terminated) << "port text without its terminator";
    for (size_t i = 0; i < 10; ++i) {
        recordText(saved, 72 + 10 * i, 5, &terminated);
        EXPECT_TRUE(terminated) << "rate text " << i << " without its terminator";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, OrvaneCorruptRecord,
    ::testing::Values(RecordCase{"ThreeBytes", std::string("\x07\xFF\x13", 3)},
                      RecordCase{"FourKilobytesOfNoise", pseudoRandomBytes(4096, 3)},
                      RecordCase{"AllOnes", std::string(180, '\xFF')}),
    [](const ::testing::TestParamInfo<RecordCase>& info) { return std::string(info.param.name); });

}  // namespace
