// The command sheet against a receiver on a virtual COM port: what each page writes in each
// protocol, the waits, the rate and protocol changes that follow, the warnings of failed
// writes, and the choices the pages keep in the settings record.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <memory>
#include <string>
#include <vector>

#include "app_state.h"
#include "main_window.h"
#include "message_boxes.h"
#include "emulated_receiver.h"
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
enum Page { InitializePage = 0, NmeaPage = 1, SirfPage = 2 };

struct Box {
    std::wstring text;
    std::wstring caption;
    UINT type;
};
std::vector<Box> boxes;

int recordBox(HWND, const wchar_t* text, const wchar_t* caption, UINT type)
{
    boxes.push_back({text, caption, type});
    return IDOK;
}

// "$" body "*hh" CR LF with the lower-case digits the program writes.
std::string command(const std::string& body)
{
    unsigned sum = 0;
    for (char c : body)
        sum ^= static_cast<unsigned char>(c);
    char tail[8];
    std::snprintf(tail, sizeof tail, "*%02x\r\n", sum);
    return "$" + body + tail;
}

std::string psrf101(int resetConfiguration)
{
    return command("PSRF101,0,0,0,96000,0,0,12," + std::to_string(resetConfiguration));
}

std::string psrf103(int message, int rate)
{
    return command("PSRF103," + std::to_string(message) + ",0," + std::to_string(rate) + ",1");
}

std::string psrf100(int protocol, int baud)
{
    return command("PSRF100," + std::to_string(protocol) + "," + std::to_string(baud) + ",8,1,0");
}

std::string message128(uint8_t resetConfiguration)
{
    std::vector<uint8_t> p = {128};
    for (int i = 0; i < 3; ++i)
        putBig32(p, 0);  // X, Y, Z
    putBig32(p, 96000);  // clock drift
    putBig32(p, 0);      // time of week
    putBig16(p, 0);      // week
    p.push_back(12);     // channels
    p.push_back(resetConfiguration);
    return sirfFrame(p);
}

std::string message129(const std::vector<uint8_t>& rates, uint16_t baud)
{
    std::vector<uint8_t> p = {129, 2};
    for (uint8_t rate : rates) {
        p.push_back(rate);
        p.push_back(1);
    }
    putBig16(p, baud);
    return sirfFrame(p);
}

std::string message134(uint32_t baud)
{
    std::vector<uint8_t> p = {134};
    putBig32(p, baud);
    p.insert(p.end(), {8, 1, 0, 0});
    return sirfFrame(p);
}

std::string hex(const std::string& bytes)
{
    std::string text;
    char digits[4];
    for (unsigned char byte : bytes) {
        std::snprintf(digits, sizeof digits, "%02x ", byte);
        text += digits;
    }
    return text;
}

// Printable for failure messages: NMEA as it stands, binary as hex.
std::string shown(const std::string& bytes)
{
    return !bytes.empty() && bytes[0] == '$' ? bytes : hex(bytes);
}

void setRecordRates(const std::vector<const char16_t*>& rates)
{
    for (size_t i = 0; i < rates.size(); ++i) {
        std::u16string text = rates[i];
        for (int c = 0; c < kNmeaRateUnits; ++c)
            settingsRecord.nmeaRateText[i][c] = c < static_cast<int>(text.size()) ? text[c] : u'\0';
    }
}

std::u16string recordRate(int index)
{
    return settingsRecord.nmeaRateText[index];
}

const int kRateEdits[10] = {IDC_NMEA_RATE_GGA,  IDC_NMEA_RATE_GLL,   IDC_NMEA_RATE_GSA,
                            IDC_NMEA_RATE_GSV,  IDC_NMEA_RATE_RMC,   IDC_NMEA_RATE_VTG,
                            IDC_NMEA_RATE_MSS,  IDC_NMEA_RATE_USER1, IDC_NMEA_RATE_USER2,
                            IDC_NMEA_RATE_USER3};

HWND showPage(HWND sheet, Page page)
{
    SendMessageW(sheet, PSM_SETCURSEL, page, 0);
    return reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
}

void chooseReset(HWND page, int radio, bool rawTrack, bool development)
{
    CheckRadioButton(page, IDC_INIT_HOT, IDC_INIT_FACTORY, radio);
    CheckDlgButton(page, IDC_INIT_RAW_TRACK, rawTrack ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(page, IDC_INIT_DEVELOPMENT, development ? BST_CHECKED : BST_UNCHECKED);
}

class CommandSheetTest : public OrvaneWindowFixture {
protected:
    CommandSheetTest() : OrvaneWindowFixture(L"sheet", recordBox)
    {
        boxes.clear();
    }
    void SetUp() override
    {
        OrvaneWindowFixture::SetUp();
        useSheetPageRates();
        setRecordRates({u"1", u"0", u"5", u"5", u"1", u"1", u"0", u"0", u"0", u"0"});
    }

    // Opens the sheet with "Command..." and lets the script act in it; false when the sheet
    // did not appear or stayed open.
    bool runSheet(const ModalDriver::Script& script)
    {
        DWORD scriptStart = 0, scriptEnd = 0;
        bool ran = ModalDriver::run(
            kSheetCaption, [this] { window->command(IDM_COMMAND); },
            [&](HWND sheet) {
                scriptStart = GetTickCount();
                script(sheet);
                scriptEnd = GetTickCount();
            });
        sheetMs = scriptEnd - scriptStart;
        return ran && ModalDriver::findThreadWindow(kSheetCaption) == nullptr;
    }

    // What the receiver got: the expected amount (or whatever came in 3 s), and anything
    // following it closely.
    std::string received(size_t expectedSize)
    {
        std::string bytes = expectedSize > 0 ? device.receiveCount(expectedSize, 3000) : "";
        return bytes + device.receive(expectedSize > 0 ? 150 : 400, 50);
    }

    // How long the script's actions took, the page's command and waits included.
    DWORD sheetMs = 0;
};

// Each OK waits (bytes x 30000) / baud ms per command at the rate in force before it.
DWORD waitOf(const std::string& bytes, int baud)
{
    return static_cast<DWORD>(bytes.size() * 30000 / baud);
}

}  // namespace

// The Initialize page restarts the receiver in its own protocol with the reset kind and the
// two message switches in the reset configuration; a restart that is not a factory reset
// leaves the protocol alone.
TEST_F(CommandSheetTest, InitializePageSendsTheRestartOfTheMode)
{
    struct Case {
        int32_t mode;
        int radio;
        bool rawTrack, development;
        std::string expected;
    };
    const Case cases[] = {
        {ProtocolNmea, IDC_INIT_COLD, true, true, psrf101(0x34)},
        {ProtocolNmea, IDC_INIT_HOT, false, false, psrf101(0x00)},
        {ProtocolNmea, IDC_INIT_WARM, true, false, psrf101(0x12)},
        {ProtocolSirf, IDC_INIT_COLD, true, true, message128(0x34)},
        {ProtocolSirf, IDC_INIT_HOT, false, true, message128(0x20)},
        {ProtocolSirf, IDC_INIT_WARM, false, false, message128(0x02)},
    };
    EXPECT_EQ(psrf101(0x34).substr(0, 31), "$PSRF101,0,0,0,96000,0,0,12,52*")
        << "the sentence's shape";
    EXPECT_EQ(message128(0x34).size(), 33u);
    for (const Case& c : cases) {
        SCOPED_TRACE(shown(c.expected));
        connectAsFound(c.mode, 9600);
        ASSERT_TRUE(runSheet([&](HWND sheet) {
            HWND page = showPage(sheet, InitializePage);
            chooseReset(page, c.radio, c.rawTrack, c.development);
            clickSheetButton(sheet, IDOK);
        }));
        EXPECT_EQ(shown(received(c.expected.size())), shown(c.expected));
        EXPECT_GE(sheetMs + 20, waitOf(c.expected, 9600)) << "the page waits for the command";
        EXPECT_EQ(protocolMode.load(), c.mode);
        EXPECT_FALSE(toolbarButtonChecked(IDM_DETECT));
    }
    EXPECT_TRUE(boxes.empty());
}

// A factory reset also makes the receiver forget its protocol and rate: 800 ms after the
// command (or without one in detect mode) the program detects again.
TEST_F(CommandSheetTest, FactoryResetReentersDetection)
{
    struct Case {
        int32_t mode;
        std::string expected;
    };
    const Case cases[] = {
        {ProtocolDetect, ""},
        {ProtocolNmea, psrf101(0x38)},
        {ProtocolSirf, message128(0x38)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        connectAsFound(c.mode, 19200);
        boxes.clear();
        ASSERT_TRUE(runSheet([](HWND sheet) {
            HWND page = showPage(sheet, InitializePage);
            chooseReset(page, IDC_INIT_FACTORY, true, true);
            clickSheetButton(sheet, IDOK);
        }));
        ASSERT_EQ(boxes.size(), 1u) << "a factory reset asks first";
        EXPECT_EQ(boxes[0].caption, L"Factory reset");
        EXPECT_EQ(boxes[0].type, static_cast<UINT>(MB_OKCANCEL | MB_ICONWARNING | MB_DEFBUTTON2));
        EXPECT_EQ(shown(received(c.expected.size())), shown(c.expected));
        EXPECT_GE(sheetMs + 20, 800 + (c.expected.empty() ? 0 : waitOf(c.expected, 19200)));
        EXPECT_EQ(protocolMode.load(), ProtocolDetect);
        EXPECT_TRUE(toolbarButtonChecked(IDM_DETECT));
        EXPECT_EQ(portBaud.load(), 19200) << "the rate is found again by detection";
    }
}

namespace {

// The push buttons of a window's own (its children's texts), in their order.
std::vector<std::wstring> pushButtonsOf(HWND window)
{
    std::vector<std::wstring> texts;
    for (HWND child = GetWindow(window, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
        wchar_t className[32] = {};
        GetClassNameW(child, className, 32);
        const LONG type = GetWindowLongW(child, GWL_STYLE) & BS_TYPEMASK;
        if (_wcsicmp(className, L"Button") == 0 && IsWindowVisible(child) &&
            (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON))
            texts.push_back(controlText(child));
    }
    return texts;
}

}  // namespace

// One set of OK and Cancel: the sheet's own under the tabs. A page carries only what the
// sheet has no button for (the NMEA page's "Default"), inside the page.
TEST_F(CommandSheetTest, OnlyTheSheetHasOkAndCancel)
{
    connectAsFound(ProtocolNmea, 9600);
    struct Case {
        Page page;
        std::vector<std::wstring> buttons;
    };
    const Case cases[] = {
        {InitializePage, {}},
        {NmeaPage, {L"Default"}},
        {SirfPage, {}},
    };
    std::vector<std::wstring> sheetButtons;
    bool sheetOkShown = false, sheetCancelShown = false;
    ASSERT_TRUE(runSheet([&](HWND sheet) {
        sheetButtons = pushButtonsOf(sheet);
        sheetOkShown =
            IsWindowVisible(GetDlgItem(sheet, IDOK)) && IsWindowEnabled(GetDlgItem(sheet, IDOK));
        sheetCancelShown = IsWindowVisible(GetDlgItem(sheet, IDCANCEL)) &&
                           IsWindowEnabled(GetDlgItem(sheet, IDCANCEL));
        for (const Case& c : cases) {
            SCOPED_TRACE(c.page);
            HWND page = showPage(sheet, c.page);
            EXPECT_EQ(pushButtonsOf(page), c.buttons);
            RECT pageBox{};
            GetClientRect(page, &pageBox);
            for (HWND child = GetWindow(page, GW_CHILD); child != nullptr;
                 child = GetWindow(child, GW_HWNDNEXT)) {
                RECT box{};
                GetWindowRect(child, &box);
                MapWindowPoints(nullptr, page, reinterpret_cast<POINT*>(&box), 2);
                EXPECT_LE(box.bottom, pageBox.bottom) << narrow(controlText(child));
            }
        }
        clickSheetButton(sheet, IDCANCEL);
    }));
    EXPECT_TRUE(sheetOkShown && sheetCancelShown);
    EXPECT_NE(std::find(sheetButtons.begin(), sheetButtons.end(), L"OK"), sheetButtons.end());
    EXPECT_NE(std::find(sheetButtons.begin(), sheetButtons.end(), L"Cancel"), sheetButtons.end());
    EXPECT_EQ(received(0), "");
}

// Every opening shows the fixed choices of the Initialize page and the stored ones of the
// other two; Cancel sends nothing and stores nothing.
TEST_F(CommandSheetTest, PagesOpenWithTheirStoredChoices)
{
    connectAsFound(ProtocolNmea, 9600);
    settingsRecord.nmeaPageBaud = 19200;
    settingsRecord.sirfPageBaud = 57600;
    setRecordRates({u"2", u"3", u"4", u"5", u"6", u"7", u"8", u"9", u"10", u"255"});
    const SettingsRecord before = settingsRecord;
    std::vector<std::wstring> rates;
    std::wstring nmeaBaud, sirfBaud, dataBits, stopBits, parity;
    bool factory = false, raw = false, development = false;
    ASSERT_TRUE(runSheet([&](HWND sheet) {
        HWND init = showPage(sheet, InitializePage);
        factory = IsDlgButtonChecked(init, IDC_INIT_FACTORY) == BST_CHECKED;
        raw = IsDlgButtonChecked(init, IDC_INIT_RAW_TRACK) == BST_CHECKED;
        development = IsDlgButtonChecked(init, IDC_INIT_DEVELOPMENT) == BST_CHECKED;
        HWND nmea = showPage(sheet, NmeaPage);
        nmeaBaud = listSelection(nmea, IDC_NMEA_BAUD);
        for (int id : kRateEdits)
            rates.push_back(itemText(nmea, id));
        HWND sirf = showPage(sheet, SirfPage);
        sirfBaud = listSelection(sirf, IDC_SIRF_BAUD);
        dataBits = itemText(sirf, IDC_SIRF_DATA_BITS);
        stopBits = itemText(sirf, IDC_SIRF_STOP_BITS);
        parity = itemText(sirf, IDC_SIRF_PARITY);
        clickSheetButton(sheet, IDCANCEL);
    }));
    EXPECT_FALSE(factory) << "the page never opens with the factory reset chosen";
    EXPECT_TRUE(raw && development);
    EXPECT_EQ(nmeaBaud, L"19200");
    EXPECT_EQ(rates, (std::vector<std::wstring>{L"2", L"3", L"4", L"5", L"6", L"7", L"8", L"9",
                                                L"10", L"255"}));
    EXPECT_EQ(sirfBaud, L"57600");
    EXPECT_EQ(dataBits + stopBits + parity, L"81N");
    EXPECT_EQ(received(0), "");
    EXPECT_EQ(memcmp(&before, &settingsRecord, sizeof before), 0);

    // A stored rate that is none of the five selects nothing.
    settingsRecord.nmeaPageBaud = 115200;
    ASSERT_TRUE(runSheet([&](HWND sheet) {
        HWND nmea = showPage(sheet, NmeaPage);
        nmeaBaud = listSelection(nmea, IDC_NMEA_BAUD);
        clickSheetButton(sheet, IDCANCEL);
    }));
    EXPECT_EQ(nmeaBaud, L"<none>");
}

// In NMEA mode the NMEA page sets the ten output rates, one "$PSRF103" each (a typed rate
// goes out as its low 8 bits), and changes the rate only when another was chosen.
TEST_F(CommandSheetTest, NmeaPageInNmeaModeSetsTheTenRates)
{
    struct Case {
        const wchar_t* baud;
        int newBaud;
    };
    const Case cases[] = {{L"9600", 0}, {L"19200", 19200}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.newBaud);
        connectAsFound(ProtocolNmea, 9600);
        AnsweringReceiver receiver(device);
        const wchar_t* typed[10] = {L"1", L"0", L"5", L"300", L"1",
                                    L"1", L"0", L"0", L"2",   L"12345"};
        ASSERT_TRUE(runSheet([&](HWND sheet) {
            HWND page = showPage(sheet, NmeaPage);
            ASSERT_TRUE(chooseListText(page, IDC_NMEA_BAUD, c.baud));
            for (int i = 0; i < 10; ++i)
                SetDlgItemTextW(page, kRateEdits[i], typed[i]);
            clickSheetButton(sheet, IDOK);
        }));
        const int sent[10] = {1, 0, 5, 44, 1, 1, 0, 0, 2, 57};
        std::string expected;
        DWORD waits = 0;
        for (int i = 0; i < 10; ++i) {
            expected += psrf103(i, sent[i]);
            waits += waitOf(psrf103(i, sent[i]), 9600);
        }
        if (c.newBaud != 0) {
            expected += psrf100(1, c.newBaud);
            waits += waitOf(psrf100(1, c.newBaud), 9600);
        }
        EXPECT_EQ(received(expected.size()), expected);
        EXPECT_GE(sheetMs + 50, waits);
        const int baud = c.newBaud != 0 ? c.newBaud : 9600;
        EXPECT_EQ(device.lineBaud(), static_cast<unsigned long>(baud));
        EXPECT_EQ(portBaud.load(), baud);
        EXPECT_EQ(statusPart(2), std::to_wstring(baud));
        EXPECT_EQ(settingsRecord.nmeaPageBaud, baud);
        EXPECT_EQ(protocolMode.load(), ProtocolNmea);
        EXPECT_EQ(recordRate(3), u"300");
        EXPECT_EQ(recordRate(9), u"1234") << "kept to four characters";
        EXPECT_EQ(recordRate(8), u"2");
    }
    EXPECT_TRUE(boxes.empty());
}

// In SiRF mode the NMEA page switches the receiver to NMEA at the chosen rate (message 129)
// and follows it: the line moves to that rate and the mode becomes NMEA.
TEST_F(CommandSheetTest, NmeaPageInSirfModeSwitchesToNmea)
{
    connectAsFound(ProtocolSirf, 38400);
    setRecordRates({u"1", u"0", u"5", u"5", u"1", u"1", u"0", u"0", u"0", u"3"});
    AnsweringReceiver receiver(device);
    ASSERT_TRUE(runSheet([](HWND sheet) {
        HWND page = showPage(sheet, NmeaPage);
        ASSERT_TRUE(chooseListText(page, IDC_NMEA_BAUD, L"4800"));
        SetDlgItemTextW(page, IDC_NMEA_RATE_GLL, L"256");
        clickSheetButton(sheet, IDOK);
    }));
    const std::string expected = message129({1, 0, 5, 5, 1, 1, 0, 0, 0, 3}, 4800);
    ASSERT_EQ(expected.size(), 32u);
    EXPECT_EQ(hex(received(expected.size())), hex(expected));
    EXPECT_GE(sheetMs + 20, 960000u / 38400u);
    EXPECT_EQ(device.lineBaud(), 4800u);
    EXPECT_EQ(portBaud.load(), 4800);
    EXPECT_EQ(protocolMode.load(), ProtocolNmea);
    EXPECT_EQ(settingsRecord.nmeaPageBaud, 4800);
    EXPECT_EQ(recordRate(1), u"256");
    EXPECT_TRUE(boxes.empty());
}

// The SiRF page: from NMEA it always switches to SiRF binary ("$PSRF100" even at the same
// rate); in SiRF mode it sends message 134 only for another rate.
TEST_F(CommandSheetTest, SirfPageSwitchesProtocolOrRate)
{
    struct Case {
        int32_t mode;
        int from;
        const wchar_t* choice;
        int to;
        std::string expected;
    };
    const Case cases[] = {
        {ProtocolNmea, 9600, L"57600", 57600, psrf100(0, 57600)},
        {ProtocolNmea, 19200, L"19200", 19200, psrf100(0, 19200)},
        {ProtocolSirf, 9600, L"19200", 19200, message134(19200)},
        {ProtocolSirf, 4800, L"4800", 4800, ""},
    };
    EXPECT_EQ(psrf100(0, 38400), "$PSRF100,0,38400,8,1,0*3c\r\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(shown(c.expected));
        connectAsFound(c.mode, c.from);
        AnsweringReceiver receiver(device);
        ASSERT_TRUE(runSheet([&](HWND sheet) {
            HWND page = showPage(sheet, SirfPage);
            ASSERT_TRUE(chooseListText(page, IDC_SIRF_BAUD, c.choice));
            clickSheetButton(sheet, IDOK);
        }));
        EXPECT_EQ(shown(received(c.expected.size())), shown(c.expected));
        if (!c.expected.empty()) {
            EXPECT_GE(sheetMs + 20, waitOf(c.expected, c.from));
        }
        EXPECT_EQ(device.lineBaud(), static_cast<unsigned long>(c.to));
        EXPECT_EQ(portBaud.load(), c.to);
        EXPECT_EQ(protocolMode.load(), ProtocolSirf);
        EXPECT_EQ(settingsRecord.sirfPageBaud, c.to);
    }
    EXPECT_TRUE(boxes.empty());
}

// In detect mode the pages know no protocol to speak: nothing is written and nothing
// changes but the stored choices.
TEST_F(CommandSheetTest, DetectModeSendsNothing)
{
    for (Page which : {InitializePage, NmeaPage, SirfPage}) {
        SCOPED_TRACE(which);
        connectAsFound(ProtocolDetect, 9600);
        ASSERT_TRUE(runSheet([&](HWND sheet) {
            HWND page = showPage(sheet, which);
            if (which == InitializePage)
                chooseReset(page, IDC_INIT_WARM, false, false);
            else
                chooseListText(page, which == NmeaPage ? IDC_NMEA_BAUD : IDC_SIRF_BAUD, L"57600");
            clickSheetButton(sheet, IDOK);
        }));
        EXPECT_EQ(received(0), "");
        EXPECT_EQ(protocolMode.load(), ProtocolDetect);
        EXPECT_EQ(portBaud.load(), 9600);
        EXPECT_EQ(device.lineBaud(), 9600u);
    }
    EXPECT_EQ(settingsRecord.nmeaPageBaud, 57600);
    EXPECT_EQ(settingsRecord.sirfPageBaud, 57600);
    EXPECT_TRUE(boxes.empty());
}

// "Default" puts the default rates on the page and into the record at once, so they stay
// after Cancel; the stored NMEA page rate stays as it was.
TEST_F(CommandSheetTest, DefaultRatesStayAfterCancel)
{
    connectAsFound(ProtocolNmea, 9600);
    settingsRecord.nmeaPageBaud = 38400;
    setRecordRates({u"9", u"9", u"9", u"9", u"9", u"9", u"9", u"9", u"9", u"9"});
    std::wstring baudShown;
    std::vector<std::wstring> ratesShown;
    ASSERT_TRUE(runSheet([&](HWND sheet) {
        HWND page = showPage(sheet, NmeaPage);
        clickButton(page, IDC_NMEA_DEFAULT);
        baudShown = listSelection(page, IDC_NMEA_BAUD);
        for (int id : kRateEdits)
            ratesShown.push_back(itemText(page, id));
        clickSheetButton(sheet, IDCANCEL);
    }));
    EXPECT_EQ(baudShown, L"4800");
    EXPECT_EQ(ratesShown, (std::vector<std::wstring>{L"1", L"0", L"5", L"5", L"1", L"1", L"0", L"0",
                                                     L"0", L"0"}));
    const char16_t* defaults[10] = {u"1", u"0", u"5", u"5", u"1", u"1", u"0", u"0", u"0", u"0"};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(recordRate(i), defaults[i]) << i;
    EXPECT_EQ(settingsRecord.nmeaPageBaud, 38400);
    EXPECT_EQ(received(0), "");
}

// A write that fails (here the port was closed while the sheet was open) shows the page's
// warning and skips that command's wait and follow-ups; only the factory reset's return to
// detection still happens.
TEST_F(CommandSheetTest, FailedWriteWarnsAndSkipsTheFollowUps)
{
    struct Case {
        Page page;
        int32_t mode;
        int radio;            // Initialize page
        const wchar_t* baud;  // the other pages
        std::vector<std::wstring> warnings;
        int32_t modeAfter;
    };
    const std::vector<std::wstring> tenRates(10, L"SiRF103 Command Error!");
    std::vector<std::wstring> ratesAndSwitch = tenRates;
    ratesAndSwitch.push_back(L"SiRF100 Command Error!");
    const Case cases[] = {
        {InitializePage,
         ProtocolNmea,
         IDC_INIT_COLD,
         nullptr,
         {L"SiRF101 Command Error!"},
         ProtocolNmea},
        {InitializePage,
         ProtocolSirf,
         IDC_INIT_COLD,
         nullptr,
         {L"ID128 Command Error!"},
         ProtocolSirf},
        {InitializePage,
         ProtocolSirf,
         IDC_INIT_FACTORY,
         nullptr,
         {L"ID128 Command Error!"},
         ProtocolDetect},
        {NmeaPage, ProtocolNmea, 0, L"19200", ratesAndSwitch, ProtocolNmea},
        {NmeaPage, ProtocolNmea, 0, L"9600", tenRates, ProtocolNmea},
        {NmeaPage, ProtocolSirf, 0, L"19200", {L"ID129 Command Error!"}, ProtocolSirf},
        {SirfPage, ProtocolNmea, 0, L"19200", {L"SiRF100 Command Error!"}, ProtocolNmea},
        {SirfPage, ProtocolSirf, 0, L"19200", {L"ID134 Command Error!"}, ProtocolSirf},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(narrow(c.warnings.back()) + " mode " + std::to_string(c.mode));
        connectAsFound(c.mode, 9600);
        boxes.clear();
        ASSERT_TRUE(runSheet([&](HWND sheet) {
            HWND page = showPage(sheet, c.page);
            if (c.page == InitializePage)
                chooseReset(page, c.radio, true, true);
            else
                ASSERT_TRUE(chooseListText(page, c.page == NmeaPage ? IDC_NMEA_BAUD : IDC_SIRF_BAUD,
                                           c.baud));
            disconnectPort();
            clickSheetButton(sheet, IDOK);
        }));
        std::vector<std::wstring> texts;
        for (const Box& box : boxes) {
            if (box.caption == L"Factory reset")
                continue;  // the question before it
            texts.push_back(box.text);
            EXPECT_EQ(box.caption, L"Warning!");
            EXPECT_EQ(box.type, static_cast<UINT>(MB_OK | MB_ICONEXCLAMATION));
        }
        EXPECT_EQ(texts, c.warnings);
        EXPECT_EQ(protocolMode.load(), c.modeAfter);
        EXPECT_EQ(portBaud.load(), 9600) << "no rate change after a failed command";
        EXPECT_EQ(received(0), "");
        if (c.page == InitializePage && c.radio != IDC_INIT_FACTORY) {
            EXPECT_LT(sheetMs, 800u);
        }
    }
}

// A stored page rate that is none of the five leaves the list without a choice; the port's
// current rate then stands instead of sending the receiver to 0 baud. A rate of 0 (an
// empty settings file) waits nothing rather than dividing by it.
TEST_F(CommandSheetTest, NoChosenRateKeepsTheCurrentOne)
{
    connectAsFound(ProtocolNmea, 9600);
    settingsRecord.nmeaPageBaud = 0;
    ASSERT_TRUE(runSheet([](HWND sheet) {
        showPage(sheet, NmeaPage);
        clickSheetButton(sheet, IDOK);
    }));
    std::string expected;
    const int rates[10] = {1, 0, 5, 5, 1, 1, 0, 0, 0, 0};
    for (int i = 0; i < 10; ++i)
        expected += psrf103(i, rates[i]);
    EXPECT_EQ(received(expected.size()), expected) << "no $PSRF100";
    EXPECT_EQ(settingsRecord.nmeaPageBaud, 9600);
    EXPECT_EQ(portBaud.load(), 9600);

    settingsRecord.sirfPageBaud = 0;
    {
        AnsweringReceiver receiver(device);
        ASSERT_TRUE(runSheet([](HWND sheet) {
            showPage(sheet, SirfPage);
            clickSheetButton(sheet, IDOK);
        }));
    }
    EXPECT_EQ(received(psrf100(0, 9600).size()), psrf100(0, 9600));
    EXPECT_EQ(protocolMode.load(), ProtocolSirf);
    EXPECT_EQ(device.lineBaud(), 9600u);

    connectAsFound(ProtocolNmea, 9600);
    portBaud.store(0);
    ASSERT_TRUE(runSheet([](HWND sheet) {
        HWND page = showPage(sheet, InitializePage);
        chooseReset(page, IDC_INIT_HOT, false, false);
        clickSheetButton(sheet, IDOK);
    }));
    EXPECT_EQ(received(psrf101(0).size()), psrf101(0));
    EXPECT_TRUE(boxes.empty());
}
