// A user's session with the command sheet: a SiRF binary receiver is switched to NMEA at
// 9600, its NMEA output rates are changed, it is switched back to SiRF binary at 38400,
// restarted, and reset to its factory settings; the program keeps decoding after each step.
// The receiver here obeys the commands it is sent and speaks only at its own rate (noise at
// any other), so decoding resumes only when the program followed the receiver correctly.
#include <windows.h>

#include <atomic>
#include <thread>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app_state.h"
#include "main_window.h"
#include "message_boxes.h"
#include "modal_driver.h"
#include "orvane_test_support.h"
#include "orvane_window_fixture.h"
#include "receiver_side.h"
#include "resource_ids.h"
#include "sheet_ids.h"
#include "views.h"
#include "virtual_receiver.h"

namespace {

constexpr const wchar_t* kSheetCaption = L"Orvane Sheet";

class ObedientReceiver {
public:
    explicit ObedientReceiver(VirtualReceiver& line) : line_(line) {}

    int protocol = ProtocolSirf;
    unsigned long rate = 38400;
    int restarts = 0;
    int factoryResets = 0;
    std::vector<int> outputRates = std::vector<int>(10, -1);

    // Takes in what the program sent and does what it says.
    void obey()
    {
        heard_ += line_.receive(200, 50);
        for (;;) {
            size_t dollar = heard_.find('$');
            size_t start = heard_.find("\xA0\xA2");
            if (dollar == std::string::npos && start == std::string::npos)
                break;
            if (dollar != std::string::npos && (start == std::string::npos || dollar < start)) {
                size_t end = heard_.find("\r\n", dollar);
                if (end == std::string::npos)
                    break;
                sentence(heard_.substr(dollar, end - dollar));
                heard_.erase(0, end + 2);
            } else {
                if (heard_.size() < start + 4)
                    break;
                size_t length = (static_cast<uint8_t>(heard_[start + 2]) << 8) |
                                static_cast<uint8_t>(heard_[start + 3]);
                if (heard_.size() < start + 8 + length)
                    break;
                frame(reinterpret_cast<const uint8_t*>(heard_.data()) + start + 4, length);
                heard_.erase(0, start + 8 + length);
            }
        }
    }

    // One burst of output: `nmea` or `sirf` by the receiver's protocol, readable only when the
    // program's line runs at the receiver's rate.
    void speak(const std::string& nmea, const std::string& sirf)
    {
        if (line_.lineBaud() == rate) {
            line_.send(protocol == ProtocolNmea ? nmea : sirf);
            return;
        }
        std::string noise;
        while (noise.size() < 64) {
            seed_ = seed_ * 1103515245u + 12345u;
            char byte = static_cast<char>((seed_ >> 16) & 0xFF);
            if (byte != '$' && static_cast<uint8_t>(byte) != 0xA0)
                noise.push_back(byte);
        }
        line_.send(noise);
    }

private:
    void sentence(const std::string& text)
    {
        int a = 0, b = 0, c = 0;
        if (sscanf(text.c_str(), "$PSRF100,%d,%d", &a, &b) == 2) {
            protocol = a == 0 ? ProtocolSirf : ProtocolNmea;
            rate = static_cast<unsigned long>(b);
        } else if (sscanf(text.c_str(), "$PSRF103,%d,%d,%d", &a, &b, &c) == 3 && a >= 0 && a < 10) {
            outputRates[a] = c;
        } else if (text.rfind("$PSRF101,", 0) == 0) {
            restart(text.find(",12,8") != std::string::npos ||
                    text.find(",12,56") != std::string::npos);
        }
    }

    void frame(const uint8_t* payload, size_t length)
    {
        if (payload[0] == 129 && length == 24) {
            protocol = ProtocolNmea;
            rate = (payload[22] << 8) | payload[23];
            for (int i = 0; i < 10; ++i)
                outputRates[i] = payload[2 + 2 * i];
        } else if (payload[0] == 134 && length == 9) {
            rate = (static_cast<unsigned long>(payload[1]) << 24) | (payload[2] << 16) |
                   (payload[3] << 8) | payload[4];
        } else if (payload[0] == 128 && length == 25) {
            restart((payload[24] & 0x0F) == 8);
        }
    }

    // A factory reset brings back the receiver's defaults: NMEA at 4800.
    void restart(bool factory)
    {
        ++restarts;
        if (factory) {
            ++factoryResets;
            protocol = ProtocolNmea;
            rate = 4800;
        }
    }

    VirtualReceiver& line_;
    std::string heard_;
    uint32_t seed_ = 11;
};

std::string navFrameAt(int32_t x)
{
    NavDataWire nav;
    nav.x = x;
    nav.y = 851796;
    nav.z = 4726000;
    nav.mode1 = 4;  // a 3D fix: a position without one is not shown as live
    nav.satellites = 1;
    nav.prn[0] = 9;
    return navDataFrame(nav) + navDataFrame(nav);
}

std::string ggaAt(const char* time)
{
    return nmeaSentence(std::string("GPGGA,") + time +
                        ".000,4807.038,N,01131.000,E,1,04,0.9,545.4,M,46.9,M,,");
}

std::wstring positionShown()
{
    return controlText(navigationControl(2));
}
std::wstring timeShown()
{
    return controlText(navigationControl(12));
}

HWND showPage(HWND sheet, int page)
{
    SendMessageW(sheet, PSM_SETCURSEL, page, 0);
    return reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
}

class CommandSheetSession : public OrvaneWindowFixture {
protected:
    CommandSheetSession() : OrvaneWindowFixture(L"session") {}
};

}  // namespace

TEST_F(CommandSheetSession, ReceiverKeepsBeingDecodedThroughEverySwitch)
{
    ObedientReceiver receiver(device);

    // Keeps the receiver talking until the program shows what it said.
    auto decodes = [&](const std::string& nmea, const std::string& sirf, const std::wstring& shown,
                       std::wstring (*reader)()) {
        const DWORD start = GetTickCount();
        while (GetTickCount() - start < 30000) {
            receiver.speak(nmea, sirf);
            if (pumpUntil([&] { return reader() == shown; }, 80))
                return true;
        }
        return false;
    };
    // The receiver goes on talking (and obeying) while the sheet is open: the program checks
    // each switch by listening at the new setting before the sheet closes.
    auto useSheet = [&](const ModalDriver::Script& script) {
        std::atomic<bool> sheetOpen{true};
        std::thread talker([&] {
            while (sheetOpen.load()) {
                receiver.obey();
                receiver.speak(ggaAt("095959"), navFrameAt(4180000));
            }
        });
        ASSERT_TRUE(ModalDriver::run(
            kSheetCaption, [&] { window->command(IDM_COMMAND); }, script, 40000));
        sheetOpen.store(false);
        talker.join();
        receiver.obey();
    };

    // The program starts in detection at 9600 and finds the receiver's SiRF at 38400.
    ASSERT_NO_FATAL_FAILURE(connectDetecting(9600));
    ASSERT_TRUE(decodes("", navFrameAt(4180001), L"4180001 851796 4726000", positionShown));
    EXPECT_EQ(protocolMode.load(), ProtocolSirf);
    EXPECT_EQ(device.lineBaud(), 38400u);

    // NMEA at 9600 from the NMEA page.
    useSheet([](HWND sheet) {
        HWND page = showPage(sheet, 1);
        ASSERT_TRUE(chooseListText(page, IDC_NMEA_BAUD, L"9600"));
        clickSheetButton(sheet, IDOK);
    });
    EXPECT_EQ(receiver.protocol, ProtocolNmea);
    EXPECT_EQ(receiver.rate, 9600u);
    EXPECT_EQ(receiver.outputRates, (std::vector<int>{1, 0, 5, 5, 1, 1, 0, 0, 0, 0}));
    EXPECT_EQ(protocolMode.load(), ProtocolNmea);
    EXPECT_TRUE(decodes(ggaAt("100001"), "", L"10:00:01", timeShown));

    // New output rates in NMEA.
    useSheet([](HWND sheet) {
        HWND page = showPage(sheet, 1);
        SetDlgItemTextW(page, IDC_NMEA_RATE_GSA, L"0");
        SetDlgItemTextW(page, IDC_NMEA_RATE_GSV, L"10");
        SetDlgItemTextW(page, IDC_NMEA_RATE_VTG, L"2");
        clickSheetButton(sheet, IDOK);
    });
    EXPECT_EQ(receiver.outputRates, (std::vector<int>{1, 0, 0, 10, 1, 2, 0, 0, 0, 0}));
    EXPECT_EQ(receiver.rate, 9600u);
    EXPECT_TRUE(decodes(ggaAt("100002"), "", L"10:00:02", timeShown));

    // Back to SiRF binary at 38400 from the SiRF page.
    useSheet([](HWND sheet) {
        HWND page = showPage(sheet, 2);
        ASSERT_TRUE(chooseListText(page, IDC_SIRF_BAUD, L"38400"));
        clickSheetButton(sheet, IDOK);
    });
    EXPECT_EQ(receiver.protocol, ProtocolSirf);
    EXPECT_EQ(receiver.rate, 38400u);
    EXPECT_EQ(protocolMode.load(), ProtocolSirf);
    EXPECT_TRUE(decodes("", navFrameAt(4180002), L"4180002 851796 4726000", positionShown));

    // A warm restart keeps protocol and rate.
    useSheet([](HWND sheet) {
        HWND page = showPage(sheet, 0);
        CheckRadioButton(page, IDC_INIT_HOT, IDC_INIT_FACTORY, IDC_INIT_WARM);
        clickSheetButton(sheet, IDOK);
    });
    EXPECT_EQ(receiver.restarts, 1);
    EXPECT_EQ(protocolMode.load(), ProtocolSirf);
    EXPECT_TRUE(decodes("", navFrameAt(4180003), L"4180003 851796 4726000", positionShown));

    // A factory reset: the receiver is back at its NMEA 4800 default and detection finds it.
    useSheet([](HWND sheet) {
        HWND page = showPage(sheet, 0);
        CheckRadioButton(page, IDC_INIT_HOT, IDC_INIT_FACTORY, IDC_INIT_FACTORY);
        clickSheetButton(sheet, IDOK);
    });
    ASSERT_EQ(recordedBoxes().size(), 1u) << "the factory reset is confirmed first";
    EXPECT_EQ(recordedBoxes()[0].caption, L"Factory reset");
    recordedBoxes().clear();
    EXPECT_EQ(receiver.factoryResets, 1);
    EXPECT_EQ(protocolMode.load(), ProtocolDetect);
    EXPECT_TRUE(toolbarButtonChecked(IDM_DETECT));
    EXPECT_TRUE(decodes(ggaAt("100003"), "", L"10:00:03", timeShown));
    // The reader's window updates land when this thread next carries out messages.
    EXPECT_TRUE(pumpUntil(
        [] { return statusPart(0) == L"NMEA" && !toolbarButtonChecked(IDM_DETECT); }, 5000));
    EXPECT_EQ(protocolMode.load(), ProtocolNmea);
    EXPECT_EQ(device.lineBaud(), 4800u);

    EXPECT_TRUE(recordedBoxes().empty());
}
