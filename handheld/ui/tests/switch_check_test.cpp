// Verified switches against a receiver that fails them in the ways real ones do: the switch
// is reported, the program ends up where the receiver is, and the receiver is found again.
// Also the sheet's own OK, the Initialize page's opening choice, the factory reset's question
// and the "Recover receiver" command.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app_state.h"
#include "emulated_receiver.h"
#include "main_window.h"
#include "message_boxes.h"
#include "modal_driver.h"
#include "orvane_test_support.h"
#include "orvane_window_fixture.h"
#include "resource_ids.h"
#include "sheet_ids.h"
#include "switch_check.h"
#include "views.h"
#include "virtual_receiver.h"

namespace {

constexpr const wchar_t* kSheetCaption = L"Orvane Sheet";

struct Box {
    std::wstring text;
    std::wstring caption;
    UINT type;
};
std::vector<Box> boxes;
// How the next boxes are answered, by caption; anything else gets OK.
int factoryAnswer = IDOK;
std::vector<int> receiverAnswers;

int recordBox(HWND, const wchar_t* text, const wchar_t* caption, UINT type)
{
    boxes.push_back({text, caption, type});
    if (std::wstring(caption) == L"Factory reset")
        return factoryAnswer;
    if ((type & MB_TYPEMASK) == MB_YESNOCANCEL) {
        if (receiverAnswers.empty())
            return IDCANCEL;
        int answer = receiverAnswers.front();
        receiverAnswers.erase(receiverAnswers.begin());
        return answer;
    }
    return IDOK;
}

HWND showPage(HWND sheet, int page)
{
    SendMessageW(sheet, PSM_SETCURSEL, page, 0);
    return reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
}

class SwitchCheckTest : public OrvaneWindowFixture {
protected:
    SwitchCheckTest() : OrvaneWindowFixture(L"switch", recordBox)
    {
        boxes.clear();
        factoryAnswer = IDOK;
        receiverAnswers.clear();
    }
    void SetUp() override
    {
        OrvaneWindowFixture::SetUp();
        useSheetPageRates();
    }

    bool runSheet(const ModalDriver::Script& script)
    {
        bool ran = ModalDriver::run(
            kSheetCaption, [this] { window->command(IDM_COMMAND); }, script, 60000);
        return ran && ModalDriver::findThreadWindow(kSheetCaption) == nullptr;
    }

    std::vector<std::wstring> boxTexts(const wchar_t* caption)
    {
        std::vector<std::wstring> texts;
        for (const Box& box : boxes)
            if (box.caption == caption)
                texts.push_back(box.text);
        return texts;
    }
};

}  // namespace

// A SiRF receiver at 38400 switched to NMEA 9600 from the NMEA page, with each fault: what
// the user is told, whether it came as a warning, and where the program is afterwards.
TEST_F(SwitchCheckTest, SwitchFromTheNmeaPageWithEachFault)
{
    const std::wstring nothing =
        L"The receiver did not answer at NMEA 9600, and nothing answered at any rate in NMEA or "
        L"SiRF. Check the cable and the receiver's power. A receiver left in SiRF binary mode at "
        L"an unknown rate may need its backup battery removed before it answers again.";
    struct Case {
        const char* name;
        SwitchFault fault;
        DWORD delayMs;
        std::wstring told;
        bool warning;
        int32_t mode;
        int32_t baud;
    };
    const Case cases[] = {
        {"no fault", SwitchFault::None, 0, L"Switched to NMEA 9600 and verified", false,
         ProtocolNmea, 9600},
        {"takes it after 1.5 s", SwitchFault::Delayed, 1500, L"Switched to NMEA 9600 and verified",
         false, ProtocolNmea, 9600},
        {"ignores the command", SwitchFault::IgnoreSwitch, 0,
         L"The receiver did not answer at NMEA 9600; it is still at SiRF 38400", true, ProtocolSirf,
         38400},
        {"rate but not protocol", SwitchFault::BaudNotProtocol, 0,
         L"The receiver did not answer at NMEA 9600. The receiver was found at SiRF 9600", true,
         ProtocolSirf, 9600},
        {"power-on default", SwitchFault::PowerOnDefault, 0,
         L"The receiver did not answer at NMEA 9600. The receiver was found at NMEA 4800", true,
         ProtocolNmea, 4800},
        {"garbage at the new rate", SwitchFault::GarbageAtNewRate, 0, nothing, true, ProtocolDetect,
         38400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        connectAsFound(ProtocolSirf, 38400);
        boxes.clear();
        {
            EmulatedReceiver receiver(device, ProtocolSirf, 38400, c.fault, c.delayMs);
            ASSERT_TRUE(runSheet([](HWND sheet) {
                HWND page = showPage(sheet, 1);
                ASSERT_TRUE(chooseListText(page, IDC_NMEA_BAUD, L"9600"));
                clickSheetButton(sheet, IDOK);
            })) << "the sheet did not close within 60 s; last result: "
                << narrow(lastSwitchResult());
            EXPECT_EQ(receiver.switchesSeen(), 1);
        }
        EXPECT_EQ(std::wstring(lastSwitchResult()), c.told);
        EXPECT_EQ(statusPart(4), c.told);
        EXPECT_EQ(boxTexts(L"Receiver"),
                  c.warning ? std::vector<std::wstring>{c.told} : std::vector<std::wstring>{});
        EXPECT_EQ(protocolMode.load(), c.mode);
        EXPECT_EQ(portBaud.load(), c.baud);
        EXPECT_EQ(device.lineBaud(), static_cast<unsigned long>(c.baud));
        EXPECT_EQ(statusPart(2), std::to_wstring(c.baud));
    }
}

// The SiRF page's rate change (message 134) and switch from NMEA ($PSRF100) are verified
// the same way.
TEST_F(SwitchCheckTest, SwitchesFromTheSirfPage)
{
    struct Case {
        int32_t mode;
        int from;
        SwitchFault fault;
        std::wstring told;
        int32_t modeAfter;
        int32_t baudAfter;
    };
    const Case cases[] = {
        {ProtocolSirf, 38400, SwitchFault::None, L"Switched to SiRF 57600 and verified",
         ProtocolSirf, 57600},
        {ProtocolSirf, 38400, SwitchFault::IgnoreSwitch,
         L"The receiver did not answer at SiRF 57600; it is still at SiRF 38400", ProtocolSirf,
         38400},
        {ProtocolNmea, 4800, SwitchFault::None, L"Switched to SiRF 57600 and verified",
         ProtocolSirf, 57600},
        {ProtocolNmea, 4800, SwitchFault::BaudNotProtocol,
         L"The receiver did not answer at SiRF 57600. The receiver was found at NMEA 57600",
         ProtocolNmea, 57600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(narrow(c.told));
        connectAsFound(c.mode, c.from);
        {
            EmulatedReceiver receiver(device, c.mode, c.from, c.fault);
            ASSERT_TRUE(runSheet([](HWND sheet) {
                HWND page = showPage(sheet, 2);
                ASSERT_TRUE(chooseListText(page, IDC_SIRF_BAUD, L"57600"));
                clickSheetButton(sheet, IDOK);
            })) << "the sheet did not close within 60 s; last result: "
                << narrow(lastSwitchResult());
        }
        EXPECT_EQ(std::wstring(lastSwitchResult()), c.told);
        EXPECT_EQ(protocolMode.load(), c.modeAfter);
        EXPECT_EQ(portBaud.load(), c.baudAfter);
    }
}

// The sheet's own OK applies the page in front exactly as the page's OK does; the other
// pages send nothing.
TEST_F(SwitchCheckTest, SheetOkAppliesTheCurrentPage)
{
    connectAsFound(ProtocolSirf, 38400);
    {
        EmulatedReceiver receiver(device, ProtocolSirf, 38400, SwitchFault::None);
        ASSERT_TRUE(runSheet([](HWND sheet) {
            showPage(sheet, 0);  // created, so it would hear the sheet's apply too
            HWND page = showPage(sheet, 1);
            ASSERT_TRUE(chooseListText(page, IDC_NMEA_BAUD, L"9600"));
            PropSheet_PressButton(sheet, PSBTN_OK);
        }));
        EXPECT_EQ(receiver.switchesSeen(), 1);
        EXPECT_EQ(receiver.protocol(), ProtocolNmea);
    }
    EXPECT_EQ(std::wstring(lastSwitchResult()), L"Switched to NMEA 9600 and verified");
    EXPECT_EQ(protocolMode.load(), ProtocolNmea);
    EXPECT_EQ(portBaud.load(), 9600);
    EXPECT_EQ(settingsRecord.nmeaPageBaud, 9600);
    EXPECT_TRUE(boxes.empty());
}

// The Initialize page opens with hot start, or the last choice unless that was the factory
// reset; a factory reset asks first, and No keeps the sheet open with nothing sent.
TEST_F(SwitchCheckTest, InitializePageChoiceAndFactoryQuestion)
{
    connectAsFound(ProtocolNmea, 9600);
    auto openedWith = [&]() {
        int shown = 0;
        EXPECT_TRUE(runSheet([&](HWND sheet) {
            HWND page = showPage(sheet, 0);
            for (int id : {IDC_INIT_HOT, IDC_INIT_WARM, IDC_INIT_COLD, IDC_INIT_FACTORY})
                if (IsDlgButtonChecked(page, id) == BST_CHECKED)
                    shown = id;
            clickSheetButton(sheet, IDCANCEL);
        }));
        return shown;
    };
    auto restart = [&](int id) {
        EXPECT_TRUE(runSheet([&](HWND sheet) {
            HWND page = showPage(sheet, 0);
            CheckRadioButton(page, IDC_INIT_HOT, IDC_INIT_FACTORY, id);
            clickSheetButton(sheet, IDOK);
            if (ModalDriver::findThreadWindow(kSheetCaption) != nullptr)
                clickSheetButton(sheet, IDCANCEL);
        }));
    };
    const int first = openedWith();
    EXPECT_NE(first, IDC_INIT_FACTORY);
    restart(IDC_INIT_COLD);
    EXPECT_EQ(openedWith(), IDC_INIT_COLD) << "the last choice";
    device.discardInput();

    factoryAnswer = IDCANCEL;
    boxes.clear();
    restart(IDC_INIT_FACTORY);
    EXPECT_EQ(boxTexts(L"Factory reset").size(), 1u);
    EXPECT_EQ(device.receive(400, 50), "") << "called off: nothing sent";
    EXPECT_EQ(protocolMode.load(), ProtocolNmea);

    factoryAnswer = IDOK;
    restart(IDC_INIT_FACTORY);
    EXPECT_NE(device.receive(1000, 50).find("$PSRF101,"), std::string::npos);
    EXPECT_EQ(protocolMode.load(), ProtocolDetect);
    EXPECT_EQ(openedWith(), IDC_INIT_COLD) << "never the factory reset";
}

// "Recover receiver": the hunt finds a receiver at SiRF 57600 and, once the user chooses a
// known setting, brings it there and verifies it; with nothing on the line it says so.
TEST_F(SwitchCheckTest, RecoverReceiver)
{
    connectAsFound(ProtocolNmea, 4800);
    {
        EmulatedReceiver receiver(device, ProtocolSirf, 57600, SwitchFault::None);
        receiverAnswers = {IDNO, IDYES};  // not NMEA 4800, but NMEA 9600
        window->command(IDM_RECOVER_RECEIVER);
        EXPECT_EQ(receiver.protocol(), ProtocolNmea);
        EXPECT_EQ(receiver.baud(), 9600);
    }
    ASSERT_GE(boxes.size(), 2u) << (boxes.empty() ? std::string("no box")
                                                  : "the first box: " + narrow(boxes[0].text));
    EXPECT_EQ(boxes[0].text, L"The receiver answers at SiRF 57600. Bring it to NMEA 4800?");
    EXPECT_EQ(boxes[1].text, L"The receiver answers at SiRF 57600. Bring it to NMEA 9600?");
    EXPECT_EQ(std::wstring(lastSwitchResult()), L"Switched to NMEA 9600 and verified");
    EXPECT_EQ(protocolMode.load(), ProtocolNmea);
    EXPECT_EQ(portBaud.load(), 9600);

    boxes.clear();
    window->command(IDM_RECOVER_RECEIVER);  // nobody there
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text.rfind(L"No receiver answered at any rate in NMEA or SiRF.", 0), 0u)
        << narrow(boxes[0].text);
    EXPECT_EQ(boxes[0].type, static_cast<UINT>(MB_OK | MB_ICONEXCLAMATION));
}

// The about box and the port dialog open centred over the main window wherever it is, not
// at the centre of the screen.
TEST_F(SwitchCheckTest, DialogsOpenOverTheMainWindow)
{
    disconnectPort();
    struct Case {
        const wchar_t* caption;
        int command;
    };
    const Case cases[] = {{L"About Tarsel Pelorin CE", IDM_ABOUT},
                          {L"Port Setting", IDM_PORT_SETTING}};
    for (POINT at : {POINT{20, 30}, POINT{500, 260}}) {
        SetWindowPos(window->handle(), nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        RECT main{};
        GetWindowRect(window->handle(), &main);
        for (const Case& c : cases) {
            SCOPED_TRACE(narrow(c.caption));
            RECT box{};
            ASSERT_TRUE(ModalDriver::run(
                c.caption, [&] { window->command(c.command); },
                [&](HWND dialog) {
                    GetWindowRect(dialog, &box);
                    SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
                }));
            const int x = (box.left + box.right) / 2, y = (box.top + box.bottom) / 2;
            EXPECT_NEAR(x, (main.left + main.right) / 2, 2) << at.x;
            EXPECT_NEAR(y, (main.top + main.bottom) / 2, 2) << at.y;
        }
    }
}
