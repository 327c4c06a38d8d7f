// Pelorin's synchronisation watch: a receiver that stays silent after Connect makes the
// program close the port after 5 s and offer the port dialog. Cancel leaves it disconnected;
// OK with the receiver's port connects again, and a receiver that then speaks NMEA keeps the
// connection. Run under the ptybridge, whose device sends nothing until the test says so.
#include <gtest/gtest.h>

#include <windows.h>

#include "program_faces.h"
#include "receiver_line_fixture.h"
#include "receiver_stream.h"
#include "remote_window.h"
#include "virtual_receiver.h"

namespace {

constexpr wchar_t kSetupCaption[] = L"Data Source Setup";
constexpr int kSetupBaudCombo = 1008;
constexpr int kSetupPortCombo = 1009;

// Selects the entry whose text is `text` in a drop-down list of another process.
bool chooseComboEntry(HWND combo, const std::wstring& text)
{
    const LRESULT count = SendMessageW(combo, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        wchar_t entry[64] = {};
        if (SendMessageW(combo, CB_GETLBTEXTLEN, i, 0) >= 63)
            continue;
        SendMessageW(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(entry));
        if (text == entry)
            return SendMessageW(combo, CB_SETCURSEL, i, 0) == i;
    }
    return false;
}

class SyncWatch : public ReceiverLineFixture<> {
protected:
    void SetUp() override
    {
        ReceiverLineFixture::SetUp();
        if (!HasFatalFailure())
            startPelorin(19200, L"watch");
    }

    // Connects to the silent device; returns the port dialog the watch brings up, and how
    // long after Connect it came.
    HWND connectAndWaitForWatch(DWORD& afterMs)
    {
        const DWORD start = GetTickCount();
        pelorin->command(kPelorinConnect);
        HWND setup = pelorin->program().waitForOwnWindow(kSetupCaption, 9000);
        afterMs = GetTickCount() - start;
        return setup;
    }
};

TEST_F(SyncWatch, SilentReceiverBringsThePortDialogAndCancelStaysDisconnected)
{
    DWORD afterMs = 0;
    HWND setup = connectAndWaitForWatch(afterMs);
    ASSERT_NE(setup, nullptr) << "no port dialog after 9 s of silence";
    EXPECT_GE(afterMs, 4500u) << "the watch fired early";
    EXPECT_LE(afterMs, 7000u) << "the watch fired late";
    EXPECT_EQ(device.lineBaud(), 19200ul) << "the port was opened with the INI's rate";

    answerDialog(setup, IDCANCEL);
    ASSERT_TRUE(waitUntil([&] { return !IsWindow(setup); }, 3000));
    EXPECT_TRUE(pelorin->waitForFixLamp(FixLamp::Closed, 2000)) << fixLampName(pelorin->fixLamp());
    // Disconnected: the watch does not come back.
    Sleep(1500);
    EXPECT_EQ(pelorin->program().otherWindowCaptions(), L"");
    EXPECT_TRUE(pelorin->program().answers());
    DWORD exitCode = 1;
    ASSERT_TRUE(pelorin->exitAndWait(10000, &exitCode));
    EXPECT_EQ(exitCode, 0u);
}

TEST_F(SyncWatch, OkWithTheReceiversPortConnectsAgainAndNmeaKeepsIt)
{
    DWORD afterMs = 0;
    HWND setup = connectAndWaitForWatch(afterMs);
    ASSERT_NE(setup, nullptr) << "no port dialog after 9 s of silence";

    // The user picks the receiver's port at 9600, and this time the receiver speaks.
    ASSERT_TRUE(chooseComboEntry(GetDlgItem(setup, kSetupPortCombo), device.comName()))
        << "the receiver's port is not offered";
    ASSERT_TRUE(chooseComboEntry(GetDlgItem(setup, kSetupBaudCombo), L"9600"));
    ReceiverStream stream(device, 250, 50000);
    answerDialog(setup, IDOK);
    ASSERT_TRUE(waitUntil([&] { return !IsWindow(setup); }, 3000));
    EXPECT_FALSE(pelorin->waitForLogLine(L"$GPGGA,", 5000).empty()) << "no data after OK";
    EXPECT_TRUE(pelorin->waitForFixLamp(FixLamp::Fix, 5000)) << fixLampName(pelorin->fixLamp());
    EXPECT_EQ(device.lineBaud(), 9600ul) << "the dialog's rate was not applied";
    // A fresh watch ran and found NMEA: no second dialog, still connected.
    Sleep(6000);
    EXPECT_EQ(pelorin->program().otherWindowCaptions(), L"");
    EXPECT_EQ(pelorin->fixLamp(), FixLamp::Fix);

    stream.stop();
    DWORD exitCode = 1;
    ASSERT_TRUE(pelorin->exitAndWait(10000, &exitCode));
    EXPECT_EQ(exitCode, 0u);
    EXPECT_EQ(iniValue(pelorin->iniPath(), L"BaudRate"), L"9600") << "the chosen rate is saved";
}

}  // namespace
