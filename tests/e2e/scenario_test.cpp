// Whole sessions against the receiver simulator, as a user runs them: Pelorin connects,
// synchronises and shows the fix, and its restart panel cold-starts the receiver; Orvane
// finds a SiRF receiver at 38400 while set to 9600, switches it to NMEA through the command
// sheet and keeps decoding. Run through with_receiver_sim.sh, which owns the simulator.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <cstdio>

#include <string>

#include "program_faces.h"
#include "remote_window.h"
#include "simulator_files.h"

namespace {

std::string trimLineEnd(const std::wstring& line)
{
    std::string text = narrow(line);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

// "$body*HH" with a checksum that matches the body.
bool checksumMatches(const std::string& sentence)
{
    const size_t star = sentence.rfind('*');
    if (sentence.empty() || sentence[0] != '$' || star == std::string::npos)
        return false;
    std::string framed = nmeaSentence(sentence.substr(1, star - 1));
    framed.resize(framed.size() - 2);  // without CR LF
    return framed == sentence;
}

std::string printable(const std::string& bytes)
{
    std::string out;
    char hex[8];
    for (unsigned char c : bytes) {
        if (c >= 0x20 && c < 0x7F)
            out += static_cast<char>(c);
        else {
            std::snprintf(hex, sizeof hex, "<%02X>", c);
            out += hex;
        }
    }
    return out;
}

// Pelorin's sky view (TrackingView) in main-window client pixels.
constexpr RECT kSkyViewArea{0, 35, 398, 300};

class PelorinScenario : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sim.ok()) << "run this test through with_receiver_sim.sh";
    }

    // Starts Pelorin on the simulator's port and connects; ends with the fix shown.
    void connectWithFix(PelorinSession& pelorin)
    {
        ASSERT_TRUE(pelorin.up()) << "no main window";
        ASSERT_TRUE(pelorin.waitForFixLamp(FixLamp::Closed, 5000))
            << fixLampName(pelorin.fixLamp());
        pelorin.command(kPelorinConnect);
        ASSERT_FALSE(pelorin.waitForLogLine(L"$GPGGA,", 10000).empty())
            << "no GGA in the sentence log; simulator: " << sim.lastStatus()
            << "; other windows: " << narrow(pelorin.program().otherWindowCaptions());
        ASSERT_TRUE(pelorin.waitForFixLamp(FixLamp::Fix, 10000))
            << fixLampName(pelorin.fixLamp()) << "; simulator: " << sim.lastStatus();
    }

    SimulatorFiles sim;
};

TEST_F(PelorinScenario, ConnectsSynchronisesAndShowsTheFix)
{
    PelorinSession pelorin(pelorinIni(sim.comName(), 9600, kDeviceIdSirf));
    const DWORD start = GetTickCount();
    connectWithFix(pelorin);
    if (HasFatalFailure())
        return;
    EXPECT_GE(sim.waitForStatus(0, {"program=9600", "data"}, 3000), 0) << sim.lastStatus();

    // Every sentence type the receiver sends reaches the log whole, checksum included.
    for (const wchar_t* type : {L"$GPGGA,", L"$GPGSA,", L"$GPGSV,", L"$GPRMC,", L"$GPVTG,"}) {
        const std::string line = trimLineEnd(pelorin.waitForLogLine(type, 3000));
        ASSERT_FALSE(line.empty()) << narrow(type) << " never logged";
        EXPECT_TRUE(checksumMatches(line)) << line;
    }

    // Past the 5 s synchronisation watch: it found NMEA, so no port dialog, still connected.
    while (GetTickCount() - start < 7000)
        Sleep(100);
    EXPECT_EQ(pelorin.program().otherWindowCaptions(), L"") << "the port dialog came up";
    EXPECT_EQ(pelorin.fixLamp(), FixLamp::Fix);
    const std::wstring newest = pelorin.waitForLogLine(L"$GPGGA,", 100);
    EXPECT_FALSE(pelorin.waitForLogLine(L"$GPGGA,", 3000, L"").empty());
    EXPECT_TRUE(waitUntil([&] { return pelorin.waitForLogLine(L"$GPGGA,", 0) != newest; }, 3000))
        << "the log stopped growing";

    // Connect again disconnects: the indicator goes dark.
    pelorin.command(kPelorinConnect);
    EXPECT_TRUE(pelorin.waitForFixLamp(FixLamp::Closed, 3000)) << fixLampName(pelorin.fixLamp());

    DWORD exitCode = 1;
    ASSERT_TRUE(pelorin.exitAndWait(10000, &exitCode));
    EXPECT_EQ(exitCode, 0u);
    EXPECT_EQ(iniValue(pelorin.iniPath(), L"Port"), widen(sim.comName()));
    EXPECT_EQ(sim.received(), "") << "Pelorin sent something without being asked";
}

TEST_F(PelorinScenario, ColdStartFromTheRestartPanelReachesTheReceiver)
{
    const std::string coldStart = "$PSRF101,0,0,0,96250,0,0,12,4*18\r\n";
    ASSERT_EQ(nmeaSentence("PSRF101,0,0,0,96250,0,0,12,4"), coldStart);

    PelorinSession pelorin(pelorinIni(sim.comName(), 9600, kDeviceIdSirf));
    ASSERT_TRUE(pelorin.up());
    // The sky view as it is with no satellites, before anything was received.
    ASSERT_TRUE(pelorin.waitForFixLamp(FixLamp::Closed, 5000));
    ScreenBlock emptySky;
    ASSERT_TRUE(captureClientBlock(pelorin.window(), kSkyViewArea, emptySky));
    auto skyIsEmpty = [&] {
        ScreenBlock now;
        return captureClientBlock(pelorin.window(), kSkyViewArea, now) &&
               countDifferences(now, emptySky) == 0;
    };
    connectWithFix(pelorin);
    if (HasFatalFailure())
        return;
    EXPECT_TRUE(waitUntil([&] { return !skyIsEmpty(); }, 5000))
        << "no satellites drawn in the sky view";
    const size_t statusMark = sim.statusLineCount();

    pelorin.command(kPelorinHwReset);
    HWND panel = pelorin.waitForResetPanel(3000);
    ASSERT_NE(panel, nullptr) << "the restart panel did not show";
    // The user picks "Cold Start" (the four radio buttons form one group).
    for (int radio : {1014, 1019, 1021})
        SendMessageW(GetDlgItem(panel, radio), BM_SETCHECK, BST_UNCHECKED, 0);
    SendMessageW(GetDlgItem(panel, 1020), BM_SETCHECK, BST_CHECKED, 0);
    PostMessageW(panel, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(panel, IDOK)));

    ASSERT_TRUE(waitUntil([&] { return sim.received().size() >= coldStart.size(); }, 5000))
        << "nothing reached the receiver";
    Sleep(300);
    EXPECT_EQ(printable(sim.received()), printable(coldStart)) << "exactly one cold-start sentence";
    EXPECT_TRUE(waitUntil([&] { return !IsWindowVisible(panel); }, 2000))
        << "the panel stayed up after OK";

    // The receiver drops its fix, and the dashboard follows it down and up again.
    const int lost = sim.waitForStatus(statusMark, {"fix=no"}, 5000);
    ASSERT_GE(lost, 0) << "the simulator kept its fix: " << sim.lastStatus();
    EXPECT_TRUE(pelorin.waitForFixLamp(FixLamp::NoFix, 5000)) << fixLampName(pelorin.fixLamp());
    // A cold start forgets the sky: the view is empty until the receiver reports satellites again.
    EXPECT_TRUE(waitUntil(skyIsEmpty, 3000))
        << "the sky view kept its satellites after the cold start";
    const int regained = sim.waitForStatus(static_cast<size_t>(lost), {"fix=yes"}, 20000);
    ASSERT_GE(regained, 0) << "the simulator did not regain its fix: " << sim.lastStatus();
    EXPECT_TRUE(pelorin.waitForFixLamp(FixLamp::Fix, 5000)) << fixLampName(pelorin.fixLamp());
    EXPECT_TRUE(waitUntil([&] { return !skyIsEmpty(); }, 5000))
        << "the satellites did not come back";
    EXPECT_TRUE(pelorin.program().answers());
}

class OrvaneScenario : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sim.ok()) << "run this test through with_receiver_sim.sh";
    }
    std::wstring portText() const
    {
        return L"Serial   " + widen(sim.comName()) + L":";
    }
    SimulatorFiles sim;
};

// The receiver speaks SiRF binary at 38400; Orvane starts in detect mode at 9600 and must
// find it by stepping through the rates.
TEST_F(OrvaneScenario, DetectsSirfAt38400From9600)
{
    OrvaneSession orvane(orvaneRecord(0, portText(), 9600));
    ASSERT_TRUE(orvane.up()) << "no main window";
    EXPECT_EQ(orvane.status(0), L"Disconnect");
    EXPECT_EQ(orvane.status(1), widen(sim.comName()) + L":");
    EXPECT_EQ(orvane.status(2), L"9600");

    orvane.command(kOrvaneConnect);
    // Which rates the hunt showed, for the failure message.
    std::wstring shownRates;
    const bool detected = waitUntil(
        [&] {
            const std::wstring rate = orvane.status(2);
            const std::wstring tail = L" " + rate;
            if (shownRates.size() < tail.size() ||
                shownRates.compare(shownRates.size() - tail.size(), tail.size(), tail) != 0)
                shownRates += tail;
            return orvane.status(0) == L"SiRF";
        },
        20000);
    ASSERT_TRUE(detected) << "status: " << narrow(orvane.status(0)) << " / "
                          << narrow(orvane.status(2)) << "; rates shown:" << narrow(shownRates)
                          << "; simulator: " << sim.lastStatus()
                          << "; windows: " << narrow(orvane.program().otherWindowCaptions());
    EXPECT_EQ(orvane.status(2), L"38400");
    EXPECT_GE(sim.waitForStatus(0, {"protocol=SiRF", "program=38400", "data"}, 3000), 0)
        << sim.lastStatus();
    EXPECT_EQ(sim.received(), "") << "the hunt sends nothing";
    // The navigation view follows the SiRF navigation data: a position, and a clock that runs.
    const std::wstring utc = orvane.waitForNavigationChange(kNavUtc, L"", 3000);
    EXPECT_FALSE(utc.empty()) << "no UTC shown";
    EXPECT_NE(orvane.waitForNavigationChange(kNavUtc, utc, 3000), utc)
        << "the UTC shown does not move on";
    EXPECT_FALSE(orvane.navigationText(kNavPosition).empty()) << "no position shown";
    EXPECT_TRUE(orvane.program().answers());

    DWORD exitCode = 1;
    ASSERT_TRUE(orvane.exitAndWait(10000, &exitCode));
    std::string record;
    ASSERT_TRUE(readFileBytes(orvane.recordPath(), record));
    ASSERT_EQ(record.size(), kOrvaneRecordSize);
    EXPECT_EQ(recordInt(record, 0), 2) << "SiRF mode kept";
    EXPECT_EQ(recordInt(record, 68), 38400);
}

// A SiRF receiver at 38400 is switched to NMEA with the NMEA page of the command sheet (in
// SiRF mode that is message 129 at the page's rate, 9600), and Orvane follows it.
TEST_F(OrvaneScenario, SwitchesTheReceiverToNmeaThroughTheCommandSheet)
{
    OrvaneSession orvane(orvaneRecord(2, portText(), 38400));
    ASSERT_TRUE(orvane.up()) << "no main window";
    orvane.command(kOrvaneConnect);
    ASSERT_TRUE(orvane.waitForStatus(0, L"SiRF", 10000))
        << "status: " << narrow(orvane.status(0)) << " / " << narrow(orvane.status(2))
        << "; simulator: " << sim.lastStatus()
        << "; windows: " << narrow(orvane.program().otherWindowCaptions());
    EXPECT_EQ(orvane.status(2), L"38400");
    const size_t statusMark = sim.statusLineCount();

    orvane.command(kOrvaneCommandSheet);
    HWND sheet = orvane.program().waitForOwnWindow(L"Orvane Sheet", 5000);
    ASSERT_NE(sheet, nullptr) << "no command sheet; windows: "
                              << narrow(orvane.program().otherWindowCaptions());
    SendMessageW(sheet, PSM_SETCURSEL, 1, 0);
    HWND page = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
    ASSERT_NE(page, nullptr);
    ASSERT_NE(GetDlgItem(page, 1021), nullptr) << "not the NMEA page";
    EXPECT_EQ(windowText(GetDlgItem(page, 1021)), L"9600");
    // The sheet's own OK applies the page in front.
    PostMessageW(sheet, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(sheet, IDOK)));
    ASSERT_TRUE(waitUntil([&] { return !IsWindow(sheet); }, 5000)) << "the sheet stayed open";

    const std::string sent = sim.received();
    EXPECT_EQ(sent.substr(0, 5), std::string("\xA0\xA2\x00\x18\x81", 5)) << printable(sent);
    EXPECT_EQ(sent.size(), 32u) << printable(sent);
    EXPECT_TRUE(orvane.waitForStatus(2, L"9600", 5000)) << narrow(orvane.status(2));
    EXPECT_GE(sim.waitForStatus(statusMark, {"protocol=NMEA", "rate=9600", "program=9600", "data"},
                                10000),
              0)
        << sim.lastStatus();
    ASSERT_TRUE(orvane.waitForStatus(0, L"NMEA", 10000)) << narrow(orvane.status(0));

    // It keeps decoding: the navigation view shows the NMEA position and a running clock...
    const std::wstring utc = orvane.waitForNavigationChange(kNavUtc, L"", 3000);
    EXPECT_NE(orvane.waitForNavigationChange(kNavUtc, utc, 3000), utc)
        << "the UTC shown does not move on";
    EXPECT_NE(orvane.navigationText(kNavLatitude).find(L"48"), std::wstring::npos)
        << "latitude shown: " << narrow(orvane.navigationText(kNavLatitude));
    // ...and fresh sentences reach the development view.
    orvane.command(kOrvaneDevelopmentView);
    ASSERT_TRUE(orvane.waitForMessageContaining(L"GPGGA", 5000))
        << orvane.messageLines().size() << " lines";
    const std::vector<std::wstring> before = orvane.messageLines();
    EXPECT_TRUE(waitUntil([&] { return orvane.messageLines() != before; }, 4000))
        << "the message list stopped";
    EXPECT_TRUE(orvane.program().answers());
    EXPECT_EQ(orvane.answerMessageBoxes(), 0);

    DWORD exitCode = 1;
    ASSERT_TRUE(orvane.exitAndWait(10000, &exitCode));
    EXPECT_EQ(exitCode, 0u);
    std::string record;
    ASSERT_TRUE(readFileBytes(orvane.recordPath(), record));
    ASSERT_EQ(record.size(), kOrvaneRecordSize);
    EXPECT_EQ(recordInt(record, 0), 1) << "NMEA mode kept";
    EXPECT_EQ(recordText(record, 4, 32), portText());
    EXPECT_EQ(recordInt(record, 68), 9600);
    EXPECT_EQ(recordInt(record, 176), 9600) << "the NMEA page's rate";
}

}  // namespace
