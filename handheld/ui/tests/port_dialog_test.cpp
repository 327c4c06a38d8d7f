// The port settings dialog over two virtual COM ports listed as active drivers in the test's
// own registry: what it shows, what OK stores, and how the main window then changes the link.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app_state.h"
#include "driver_registry.h"
#include "main_window.h"
#include "modal_driver.h"
#include "orvane_test_support.h"
#include "port_settings_dialog.h"
#include "receiver_sending.h"
#include "receiver_side.h"
#include "resource_ids.h"
#include "sheet_ids.h"
#include "views.h"
#include "virtual_receiver.h"

namespace {

constexpr const wchar_t* kDialogCaption = L"Port Setting";

// Status part 0 as the link writes it: "Disconnect" on every close, "Connect..." on every open.
std::vector<std::wstring> linkStates;
WNDPROC statusProc = nullptr;
LRESULT CALLBACK recordingStatusProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == SB_SETTEXTW && LOBYTE(wParam) == 0) {
        std::wstring text = reinterpret_cast<const wchar_t*>(lParam);
        if (text == L"Disconnect" || text == L"Connect...")
            linkStates.push_back(text);
    }
    return CallWindowProcW(statusProc, window, message, wParam, lParam);
}

// GGA at hhmmss (sent with its fraction, hhmmss.000).
std::string ggaAt(const char* time)
{
    return nmeaSentence(std::string("GPGGA,") + time +
                        ".000,4807.038,N,01131.000,E,1,04,0.9,545.4,M,46.9,M,,");
}

std::wstring timeShown()
{
    return controlText(navigationControl(12));
}

struct Choice {
    const wchar_t* port = nullptr;  // nullptr: leave the list as it opened
    const wchar_t* baud = nullptr;
    int protocol = 0;  // IDC_PORT_NMEA, IDC_PORT_SIRF, or 0 to leave the buttons
};

class PortDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(VirtualReceiver::portCount(), 2);
        ASSERT_TRUE(first.ok() && second.ok());
        ASSERT_FALSE(DriverRegistry::keyExists(L"Drivers\\Active"));
        drivers = std::make_unique<DriverRegistry>(L"Drivers\\Active");
        ASSERT_TRUE(drivers->addDriver(L"Port1", (first.comName() + L":").c_str(),
                                       L"Drivers\\BuiltIn\\Serial"));
        ASSERT_TRUE(drivers->addDriver(L"Port2", (second.comName() + L":").c_str(),
                                       L"Drivers\\USB\\Modem"));
        firstText = L"Serial   " + first.comName() + L":";
        secondText = L"Modem   " + second.comName() + L":";

        answerMessageBoxes();
        recordedBoxes().clear();
        window = std::make_unique<OrvaneWindow>(makeTempFolder(L"portdialog"));
        ASSERT_TRUE(window->ok());
        statusProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
            statusBarWindow(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(recordingStatusProc)));
        linkStates.clear();
        pauseFlag.store(false);
    }
    void TearDown() override
    {
        window.reset();
        drivers.reset();
        EXPECT_FALSE(DriverRegistry::keyExists(L"Drivers")) << "the test's keys are gone again";
        for (const RecordedBox& box : recordedBoxes())
            ADD_FAILURE() << "unexpected message box: " << narrow(box.text);
    }

    void setCurrent(const std::wstring& port, int baud, int32_t mode)
    {
        wcsncpy(portDisplayName, port.c_str(), kPortDisplayNameUnits - 1);
        portDisplayName[kPortDisplayNameUnits - 1] = L'\0';
        portBaud.store(baud);
        protocolMode.store(mode);
    }

    void connectTo(const std::wstring& port, int baud, int32_t mode)
    {
        setCurrent(port, baud, mode);
        window->command(IDM_CONNECT);
        ASSERT_TRUE(portIsOpen());
        linkStates.clear();
    }

    static void choose(HWND dialog, const Choice& choice)
    {
        if (choice.port != nullptr) {
            EXPECT_TRUE(chooseListText(dialog, IDC_PORT_LIST, choice.port)) << narrow(choice.port);
        }
        if (choice.baud != nullptr) {
            EXPECT_TRUE(chooseListText(dialog, IDC_PORT_BAUD, choice.baud));
        }
        if (choice.protocol != 0)
            CheckRadioButton(dialog, IDC_PORT_NMEA, IDC_PORT_SIRF, choice.protocol);
    }

    // "Port Setting..." from the menu, with the choice made and OK pressed.
    void portSettingWith(const Choice& choice)
    {
        ASSERT_TRUE(ModalDriver::run(
            kDialogCaption, [this] { window->command(IDM_PORT_SETTING); },
            [&](HWND dialog) {
                choose(dialog, choice);
                clickButton(dialog, IDOK);
            }));
    }

    static VirtualReceiver first;
    static VirtualReceiver second;
    std::unique_ptr<DriverRegistry> drivers;
    std::unique_ptr<OrvaneWindow> window;
    std::wstring firstText, secondText;
};

VirtualReceiver PortDialogTest::first(1);
VirtualReceiver PortDialogTest::second(2);

}  // namespace

// The dialog opens on the current port (found whatever its letter case), rate and protocol;
// a value the lists do not hold selects nothing, detect mode checks neither protocol.
// Cancel returns 0 and changes nothing.
TEST_F(PortDialogTest, OpensOnTheCurrentChoicesAndCancelKeepsThem)
{
    struct Case {
        std::wstring port;
        int baud;
        int32_t mode;
        std::wstring portShown, baudShown;
        bool nmea, sirf;
    };
    const std::wstring lowerFirst = L"serial   " + first.comName() + L":";
    const Case cases[] = {
        {firstText, 19200, ProtocolSirf, firstText, L"19200", false, true},
        {secondText, 4800, ProtocolNmea, secondText, L"4800", true, false},
        {lowerFirst, 57600, ProtocolDetect, firstText, L"57600", false, false},
        {L"Serial   COM1:", 115200, ProtocolNmea, L"<none>", L"<none>", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(narrow(c.port));
        setCurrent(c.port, c.baud, c.mode);
        std::wstring portShown, baudShown;
        std::vector<std::wstring> ports;
        bool nmea = false, sirf = false;
        INT_PTR result = -1;
        ASSERT_TRUE(ModalDriver::run(
            kDialogCaption, [&] { result = runPortSettingsDialog(window->handle()); },
            [&](HWND dialog) {
                portShown = listSelection(dialog, IDC_PORT_LIST);
                baudShown = listSelection(dialog, IDC_PORT_BAUD);
                nmea = IsDlgButtonChecked(dialog, IDC_PORT_NMEA) == BST_CHECKED;
                sirf = IsDlgButtonChecked(dialog, IDC_PORT_SIRF) == BST_CHECKED;
                HWND list = GetDlgItem(dialog, IDC_PORT_LIST);
                for (LRESULT i = 0; i < SendMessageW(list, CB_GETCOUNT, 0, 0); ++i) {
                    SendMessageW(list, CB_SETCURSEL, i, 0);
                    ports.push_back(listSelection(dialog, IDC_PORT_LIST));
                }
                CheckRadioButton(dialog, IDC_PORT_NMEA, IDC_PORT_SIRF, IDC_PORT_SIRF);
                clickButton(dialog, IDCANCEL);
            }));
        EXPECT_EQ(result, 0);
        EXPECT_EQ(portShown, c.portShown);
        EXPECT_EQ(baudShown, c.baudShown);
        EXPECT_EQ(nmea, c.nmea);
        EXPECT_EQ(sirf, c.sirf);
        EXPECT_EQ(ports, (std::vector<std::wstring>{secondText, firstText})) << "last found first";
        EXPECT_EQ(std::wstring(portDisplayName), c.port);
        EXPECT_EQ(portBaud.load(), c.baud);
        EXPECT_EQ(protocolMode.load(), c.mode);
    }
    EXPECT_FALSE(portIsOpen());
}

// OK while disconnected stores the choices and connects with them; reopening shows them.
TEST_F(PortDialogTest, OkWhileDisconnectedConnectsWithTheChoices)
{
    setCurrent(firstText, 9600, ProtocolDetect);
    portSettingWith({secondText.c_str(), L"4800", IDC_PORT_NMEA});
    EXPECT_EQ(std::wstring(portDisplayName), secondText);
    EXPECT_EQ(portBaud.load(), 4800);
    EXPECT_EQ(protocolMode.load(), ProtocolNmea);
    ASSERT_TRUE(portIsOpen());
    EXPECT_EQ(second.lineBaud(), 4800u);
    EXPECT_TRUE(menuItemGrayed(IDM_CONNECT));
    EXPECT_FALSE(menuItemGrayed(IDM_DISCONNECT));
    EXPECT_EQ(statusPart(1), second.comName() + L":");
    EXPECT_TRUE(sendUntil(second, ggaAt("091500"), [] { return timeShown() == L"09:15:00"; }));

    std::wstring portShown, baudShown;
    bool nmea = false;
    ASSERT_TRUE(ModalDriver::run(
        kDialogCaption, [this] { window->command(IDM_PORT_SETTING); },
        [&](HWND dialog) {
            portShown = listSelection(dialog, IDC_PORT_LIST);
            baudShown = listSelection(dialog, IDC_PORT_BAUD);
            nmea = IsDlgButtonChecked(dialog, IDC_PORT_NMEA) == BST_CHECKED;
            clickButton(dialog, IDCANCEL);
        }));
    EXPECT_EQ(portShown, secondText);
    EXPECT_EQ(baudShown, L"4800");
    EXPECT_TRUE(nmea);
}

// Neither protocol chosen means detection: mode 0 and the detection button checked.
TEST_F(PortDialogTest, NoProtocolChosenDetects)
{
    setCurrent(firstText, 9600, ProtocolDetect);
    checkDetectionButton(false);
    portSettingWith({});
    EXPECT_EQ(protocolMode.load(), ProtocolDetect);
    EXPECT_TRUE(toolbarButtonChecked(IDM_DETECT));
    EXPECT_TRUE(portIsOpen()) << "OK connects a closed port";
    EXPECT_EQ(first.lineBaud(), 9600u);
}

// Another port while connected: the link closes and comes back on the new port with the
// chosen rate, and the program reads that port.
TEST_F(PortDialogTest, AnotherPortWhileConnectedReconnectsOnIt)
{
    connectTo(firstText, 9600, ProtocolNmea);
    ASSERT_TRUE(sendUntil(first, ggaAt("100000"), [] { return timeShown() == L"10:00:00"; }));
    portSettingWith({secondText.c_str(), L"19200", IDC_PORT_NMEA});
    EXPECT_EQ(linkStates, (std::vector<std::wstring>{L"Disconnect", L"Connect..."}));
    ASSERT_TRUE(portIsOpen());
    EXPECT_EQ(std::wstring(portDisplayName), secondText);
    EXPECT_EQ(second.lineBaud(), 19200u);
    EXPECT_EQ(first.lineBaud(), 9600u) << "the old port is left alone";
    EXPECT_EQ(statusPart(1), second.comName() + L":");
    EXPECT_EQ(statusPart(2), L"19200");
    EXPECT_TRUE(sendUntil(second, ggaAt("100001"), [] { return timeShown() == L"10:00:01"; }));
    first.send(ggaAt("100002"));
    pumpFor(400);
    EXPECT_EQ(timeShown(), L"10:00:01") << "the first port is no longer read";
}

// Only another rate while connected: the open port takes the rate without being closed.
TEST_F(PortDialogTest, OnlyAnotherRateChangesTheOpenPort)
{
    connectTo(firstText, 9600, ProtocolNmea);
    portSettingWith({nullptr, L"57600", IDC_PORT_NMEA});
    EXPECT_TRUE(linkStates.empty()) << "closed or reopened: " << narrow(linkStates.front());
    ASSERT_TRUE(portIsOpen());
    EXPECT_EQ(first.lineBaud(), 57600u);
    EXPECT_EQ(portBaud.load(), 57600);
    EXPECT_EQ(statusPart(2), L"57600");
    EXPECT_TRUE(sendUntil(first, ggaAt("110000"), [] { return timeShown() == L"11:00:00"; }));
}

// Lists left without a selection keep what is in use: OK must not close the link or blank
// the port name because the current port or rate is not among the entries.
TEST_F(PortDialogTest, ListsWithoutSelectionKeepTheCurrentPortAndRate)
{
    const std::wstring unlisted = L"Other   " + first.comName() + L":";
    connectTo(unlisted, 115200, ProtocolNmea);
    portSettingWith({nullptr, nullptr, IDC_PORT_SIRF});
    EXPECT_TRUE(linkStates.empty());
    ASSERT_TRUE(portIsOpen());
    EXPECT_EQ(std::wstring(portDisplayName), unlisted);
    EXPECT_EQ(portBaud.load(), 115200);
    EXPECT_EQ(first.lineBaud(), 115200u);
    EXPECT_EQ(protocolMode.load(), ProtocolSirf);
}
