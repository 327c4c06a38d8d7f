// The receiver is unplugged while the program reads from it, then plugged in again: the
// program must neither crash nor hang, its window must keep answering, and connecting again
// once the device is back must bring fresh data. Run under the ptybridge; its HANGUP closes
// the pty and removes the COM link, as a USB receiver pulled out does.
#include <gtest/gtest.h>

#include <windows.h>

#include <dbt.h>

#include <cstdio>

#include "program_faces.h"
#include "receiver_line_fixture.h"
#include "receiver_stream.h"
#include "remote_window.h"
#include "virtual_receiver.h"

namespace {

constexpr DWORD kOutageMs = 3000;

// Over the outage the window is asked every quarter second; every ask must be answered.
// A program that waits for a vanished device must not spin on the failing port meanwhile.
int unansweredDuring(ProgramUnderTest& program, DWORD ms)
{
    int unanswered = 0;
    const unsigned long long cpuBefore = program.cpuMilliseconds();
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < ms) {
        if (!program.answers(2000))
            ++unanswered;
        Sleep(250);
    }
    const unsigned long long busy = program.cpuMilliseconds() - cpuBefore;
    const DWORD wall = GetTickCount() - start;
    std::printf("outage: %llu ms of processor time in %lu ms\n", busy,
                static_cast<unsigned long>(wall));
    EXPECT_LT(busy, wall / 2) << "the program kept a processor busy while the device was away";
    return unanswered;
}

using UnplugFault = ReceiverLineFixture<>;

TEST_F(UnplugFault, PelorinSurvivesAndReconnects)
{
    ASSERT_NO_FATAL_FAILURE(startPelorin(9600, L"unplug"));
    pelorin->command(kPelorinConnect);
    ReceiverStream stream(device, 200, 100000);
    ASSERT_FALSE(pelorin->waitForLogLine(L"$GPGGA,", 5000).empty()) << "no data before the unplug";
    ASSERT_TRUE(pelorin->waitForFixLamp(FixLamp::Fix, 5000)) << fixLampName(pelorin->fixLamp());

    ASSERT_TRUE(device.hangUp());
    EXPECT_EQ(unansweredDuring(pelorin->program(), kOutageMs), 0) << "the window stopped answering";
    ASSERT_TRUE(pelorin->program().running()) << "Pelorin ended while the receiver was away";
    std::printf("Pelorin after the unplug: fix indicator %s\n", fixLampName(pelorin->fixLamp()));
    const std::vector<std::wstring> during = pelorin->logLines();
    Sleep(500);
    EXPECT_EQ(pelorin->logLines(), during) << "sentences arrived from an unplugged receiver";

    // The user tries again while the device is still away: Connect closes what is left of
    // the old port, the next Connect cannot open it and offers the port dialog.
    if (pelorin->fixLamp() != FixLamp::Closed) {
        pelorin->command(kPelorinConnect);
        ASSERT_TRUE(pelorin->waitForFixLamp(FixLamp::Closed, 3000))
            << fixLampName(pelorin->fixLamp());
    }
    pelorin->command(kPelorinConnect);
    HWND setup = pelorin->program().waitForOwnWindow(L"Data Source Setup", 5000);
    ASSERT_NE(setup, nullptr) << "no port dialog; windows: "
                              << narrow(pelorin->program().otherWindowCaptions());
    answerDialog(setup, IDCANCEL);
    EXPECT_TRUE(waitUntil([&] { return !IsWindow(setup); }, 3000)) << "the port dialog stayed";
    EXPECT_TRUE(pelorin->program().answers());
    // The lamp is read from the screen: where the dialog stood, the window paints again only
    // after the dialog has gone, so wait for that repaint rather than reading at once.
    EXPECT_TRUE(pelorin->waitForFixLamp(FixLamp::Closed, 3000)) << fixLampName(pelorin->fixLamp());

    ASSERT_TRUE(device.plugIn());
    const unsigned resumedAfter = stream.lastSecond();
    pelorin->command(kPelorinConnect);
    const std::wstring fresh = widen(batchTime(resumedAfter + 3));
    EXPECT_FALSE(pelorin->waitForLogLine(L"$GPGGA,", 8000, fresh).empty())
        << "no data after reconnecting; windows: "
        << narrow(pelorin->program().otherWindowCaptions());
    EXPECT_TRUE(pelorin->waitForFixLamp(FixLamp::Fix, 5000)) << fixLampName(pelorin->fixLamp());
    EXPECT_TRUE(pelorin->program().answers());

    stream.stop();
    DWORD exitCode = 1;
    ASSERT_TRUE(pelorin->exitAndWait(10000, &exitCode)) << "Exit did not end the program";
    EXPECT_EQ(exitCode, 0u);
}

struct OrvaneUnplugCase {
    const char* name;
    bool removalNotice;  // the system tells the program the device went away
};

class OrvaneUnplugFault : public UnplugFault,
                          public ::testing::WithParamInterface<OrvaneUnplugCase> {};

TEST_P(OrvaneUnplugFault, OrvaneSurvivesAndReconnects)
{
    const std::wstring device_name = device.comName() + L":";
    OrvaneSession orvane(orvaneRecordFor(device, 9600), L"unplug");
    ASSERT_TRUE(orvane.up());
    orvane.command(kOrvaneConnect);
    ReceiverStream stream(device, 200, 200000);
    ASSERT_TRUE(orvane.waitForStatus(0, L"NMEA", 5000)) << narrow(orvane.status(0));
    ASSERT_TRUE(orvane.waitForMessageContaining(L"GPGGA", 5000));

    ASSERT_TRUE(device.hangUp());
    if (GetParam().removalNotice) {
        // A removal notice names the device as the port list does ("COM21:").
        struct {
            DEV_BROADCAST_PORT_W header;
            wchar_t rest[16];
        } notice{};
        notice.header.dbcp_size = sizeof notice;
        notice.header.dbcp_devicetype = DBT_DEVTYP_PORT;
        wcsncpy(notice.header.dbcp_name, device_name.c_str(), 16);
        DWORD_PTR result = 0;
        EXPECT_TRUE(SendMessageTimeoutW(orvane.window(), WM_DEVICECHANGE, DBT_DEVICEREMOVECOMPLETE,
                                        reinterpret_cast<LPARAM>(&notice), SMTO_ABORTIFHUNG, 5000,
                                        &result));
        EXPECT_TRUE(orvane.waitForStatus(0, L"Disconnect", 3000)) << narrow(orvane.status(0));
    }
    EXPECT_EQ(unansweredDuring(orvane.program(), kOutageMs), 0) << "the window stopped answering";
    ASSERT_TRUE(orvane.program().running()) << "Orvane ended while the receiver was away";
    const std::wstring boxes = orvane.program().otherWindowCaptions();
    std::printf("Orvane after the unplug: status \"%s\", windows %s\n",
                narrow(orvane.status(0)).c_str(), narrow(boxes).c_str());
    orvane.answerMessageBoxes();

    ASSERT_TRUE(device.plugIn());
    orvane.command(kOrvaneDisconnect);
    EXPECT_TRUE(orvane.waitForStatus(0, L"Disconnect", 3000)) << narrow(orvane.status(0));
    const unsigned resumedAfter = stream.lastSecond();
    orvane.command(kOrvaneConnect);
    const std::wstring fresh = widen(batchTime(resumedAfter + 3));
    EXPECT_TRUE(orvane.waitForMessageContaining(fresh, 8000))
        << "no data after reconnecting; windows: " << narrow(orvane.program().otherWindowCaptions())
        << "; boxes during the outage: " << narrow(boxes);
    EXPECT_TRUE(orvane.waitForStatus(0, L"NMEA", 3000)) << narrow(orvane.status(0));
    EXPECT_EQ(orvane.answerMessageBoxes(), 0) << "boxes after reconnecting";

    stream.stop();
    DWORD exitCode = 1;
    ASSERT_TRUE(orvane.exitAndWait(10000, &exitCode)) << "Exit did not end the program";
    EXPECT_EQ(exitCode, 0u);
    std::string record;
    ASSERT_TRUE(readFileBytes(orvane.recordPath(), record));
    EXPECT_EQ(record.size(), kOrvaneRecordSize);
}

INSTANTIATE_TEST_SUITE_P(Unplug, OrvaneUnplugFault,
                         ::testing::Values(OrvaneUnplugCase{"LineGoesDead", false},
                                           OrvaneUnplugCase{"WithRemovalNotice", true}),
                         [](const ::testing::TestParamInfo<OrvaneUnplugCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
