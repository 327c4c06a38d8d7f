// The port settings dialog as the user meets it: opened by the connect flows over the main
// window, listing what port discovery finds on three virtual COM ports, keeping the port
// choice and the list in step, changing the settings only on OK, and refilling itself when
// a device comes or goes while it is open.
#include "ui_session_fixture.h"

#include "app_state.h"
#include "dialog_ids.h"
#include "main_window.h"
#include "receiver_connection.h"
#include "reset_panel.h"
#include "resource_ids.h"
#include "settings.h"
#include "setup_dialog.h"
#include "ui_test_support.h"
#include "virtual_receiver.h"

#include <commctrl.h>
#include <dbt.h>
#include <devguid.h>
#include <gtest/gtest.h>
#include <setupapi.h>

#include <cstring>
#include <string>
#include <vector>

using ui_session::ModalScript;
using ui_session::pumpUntil;

namespace {

[[maybe_unused]] ::testing::Environment* const session =
    ::testing::AddGlobalTestEnvironment(new ui_session::Session);

HWND openDialog()
{
    return setupDialogWindow;
}

std::wstring comboText(HWND combo, int index)
{
    const LRESULT length = SendMessageW(combo, CB_GETLBTEXTLEN, index, 0);
    if (length == CB_ERR)
        return L"<none>";
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    SendMessageW(combo, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(length));
    return text;
}

std::wstring cellText(HWND list, int row, int column)
{
    wchar_t text[300] = L"";
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = text;
    item.cchTextMax = 300;
    SendMessageW(list, LVM_GETITEMTEXTW, row, reinterpret_cast<LPARAM>(&item));
    return text;
}

// Everything the dialog shows, read through its controls.
struct DialogView {
    std::vector<std::wstring> ports;
    int portChoice = -2;
    std::vector<std::wstring> rowNames;
    std::vector<std::wstring> rowDescriptions;
    int selectedRow = -2;
    std::vector<std::wstring> bauds;
    std::vector<LRESULT> baudValues;
    int baudChoice = -2;
    std::vector<std::wstring> deviceTypes;
    int deviceChoice = -2;
    std::wstring headers[2];
    RECT place{};
};

DialogView viewOf(HWND dialog)
{
    DialogView view;
    HWND portCombo = GetDlgItem(dialog, IDC_SETUP_PORT_COMBO);
    for (int i = 0; i < SendMessageW(portCombo, CB_GETCOUNT, 0, 0); ++i)
        view.ports.push_back(comboText(portCombo, i));
    view.portChoice = static_cast<int>(SendMessageW(portCombo, CB_GETCURSEL, 0, 0));

    HWND list = GetDlgItem(dialog, IDC_SETUP_PORT_LIST);
    for (int row = 0; row < SendMessageW(list, LVM_GETITEMCOUNT, 0, 0); ++row) {
        view.rowNames.push_back(cellText(list, row, 0));
        view.rowDescriptions.push_back(cellText(list, row, 1));
    }
    view.selectedRow = static_cast<int>(SendMessageW(list, LVM_GETNEXTITEM, -1, LVNI_SELECTED));
    for (int column = 0; column < 2; ++column) {
        wchar_t header[64] = L"";
        LVCOLUMNW lvc{};
        lvc.mask = LVCF_TEXT;
        lvc.pszText = header;
        lvc.cchTextMax = 64;
        SendMessageW(list, LVM_GETCOLUMNW, column, reinterpret_cast<LPARAM>(&lvc));
        view.headers[column] = header;
    }

    HWND baudCombo = GetDlgItem(dialog, IDC_SETUP_BAUD_COMBO);
    for (int i = 0; i < SendMessageW(baudCombo, CB_GETCOUNT, 0, 0); ++i) {
        view.bauds.push_back(comboText(baudCombo, i));
        view.baudValues.push_back(SendMessageW(baudCombo, CB_GETITEMDATA, i, 0));
    }
    view.baudChoice = static_cast<int>(SendMessageW(baudCombo, CB_GETCURSEL, 0, 0));

    HWND deviceCombo = GetDlgItem(dialog, IDC_SETUP_DEVICE_COMBO);
    for (int i = 0; i < SendMessageW(deviceCombo, CB_GETCOUNT, 0, 0); ++i)
        view.deviceTypes.push_back(comboText(deviceCombo, i));
    view.deviceChoice = static_cast<int>(SendMessageW(deviceCombo, CB_GETCURSEL, 0, 0));

    GetWindowRect(dialog, &view.place);
    return view;
}

// The user picks an item of a drop-down: the selection changes and the dialog is told.
void choose(HWND dialog, int comboId, int index)
{
    HWND combo = GetDlgItem(dialog, comboId);
    SendMessageW(combo, CB_SETCURSEL, index, 0);
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(comboId, CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(combo));
}

void clickRow(HWND dialog, int row)
{
    LVITEMW state{};
    state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    state.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendDlgItemMessageW(dialog, IDC_SETUP_PORT_LIST, LVM_SETITEMSTATE, row,
                        reinterpret_cast<LPARAM>(&state));
}

void press(HWND dialog, int buttonId)
{
    SendDlgItemMessageW(dialog, buttonId, BM_CLICK, 0, 0);
}

int indexOf(const std::vector<std::wstring>& items, const std::wstring& wanted)
{
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i] == wanted)
            return static_cast<int>(i);
    return -1;
}

// The ports the last discovery marked present, in table order.
std::vector<std::wstring> discoveredPorts()
{
    std::vector<std::wstring> names;
    for (const PortTableEntry& entry : serialPort.portTable)
        if (entry.present)
            names.push_back(L"COM" + std::to_wstring(entry.portNumber));
    return names;
}

INT_PTR runScripted(std::vector<ModalScript::Step> steps, bool* finished = nullptr)
{
    ModalScript script(openDialog, std::move(steps));
    const INT_PTR result = script.run([] { return runSetupDialog(ui_session::Session::window()); });
    if (finished)
        *finished = script.finished();
    EXPECT_TRUE(script.finished()) << "the dialog did not run every step";
    return result;
}

PortSettings settingsWith(const wchar_t* port, DWORD baud)
{
    PortSettings settings = portSettings;
    std::memset(settings.portName, 0, sizeof settings.portName);
    lstrcpynW(settings.portName, port, kPortNameLength);
    settings.baudRate = baud;
    return settings;
}

// A serial device known to the device-setup database for the length of one test, the way
// a driver-provided adapter appears.
class ListedAdapter {
public:
    ListedAdapter(const wchar_t* friendlyName, const wchar_t* description)
        : set_(SetupDiCreateDeviceInfoList(&GUID_DEVCLASS_PORTS, nullptr))
    {
        device_.cbSize = sizeof device_;
        registered_ = set_ != INVALID_HANDLE_VALUE &&
                      SetupDiCreateDeviceInfoW(set_, L"PORTS", &GUID_DEVCLASS_PORTS, description,
                                               nullptr, DICD_GENERATE_ID, &device_) &&
                      setText(SPDRP_DEVICEDESC, description) &&
                      setText(SPDRP_FRIENDLYNAME, friendlyName) &&
                      SetupDiRegisterDeviceInfo(set_, &device_, 0, nullptr, nullptr, nullptr);
    }
    ~ListedAdapter()
    {
        if (registered_)
            SetupDiRemoveDevice(set_, &device_);
        if (set_ != INVALID_HANDLE_VALUE)
            SetupDiDestroyDeviceInfoList(set_);
    }
    bool registered() const
    {
        return registered_;
    }

private:
    bool setText(DWORD property, const wchar_t* text)
    {
        const DWORD bytes = static_cast<DWORD>((wcslen(text) + 1) * sizeof(wchar_t));
        return SetupDiSetDeviceRegistryPropertyW(set_, &device_, property,
                                                 reinterpret_cast<const BYTE*>(text), bytes);
    }

    HDEVINFO set_;
    SP_DEVINFO_DATA device_{};
    bool registered_ = false;
};

class SetupDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(VirtualReceiver::portCount(), 3) << "run under ptybridge --ports 3";
        ASSERT_NE(ui_session::Session::window(), nullptr);
        if (portIsOpen())
            disconnectReceiver();
        portSettings = settingsWith(L"COM99", 9600);
        // The session started without a settings file ("Auto"); these cases name rates.
        baudAuto = false;
        deviceId = kDeviceIdSirf;
        SetWindowPos(ui_session::Session::window(), nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    }
    void TearDown() override
    {
        if (portIsOpen())
            disconnectReceiver();
    }
};

// Ports whose entry is not present are left out and the rest are numbered 0, 1, 2 ...
// in the list, the same as in the port drop-down, with the first one proposed.
TEST_F(SetupDialogTest, ListsTheFoundPortsInTableOrderWithoutGaps)
{
    VirtualReceiver first(1), unplugged(2), third(3);
    ASSERT_TRUE(unplugged.hangUp());
    DialogView view;
    const INT_PTR result = runScripted({
        [&](HWND dialog) { view = viewOf(dialog); },
        [&](HWND dialog) { press(dialog, IDCANCEL); },
    });
    EXPECT_TRUE(unplugged.plugIn());
    EXPECT_EQ(result, kSetupDismissed);

    EXPECT_EQ(view.headers[0], L"Name");
    EXPECT_EQ(view.headers[1], L"Device Destricption");
    EXPECT_EQ(view.ports, discoveredPorts());
    EXPECT_EQ(view.rowNames, view.ports);
    EXPECT_NE(indexOf(view.ports, first.comName()), -1);
    EXPECT_NE(indexOf(view.ports, third.comName()), -1);
    EXPECT_EQ(indexOf(view.ports, unplugged.comName()), -1);
    // Ports found by opening them have no description.
    EXPECT_EQ(view.rowDescriptions[indexOf(view.ports, first.comName())], L"");
    EXPECT_EQ(view.portChoice, 0);
    EXPECT_EQ(view.selectedRow, 0);

    const std::vector<std::wstring> bauds{L"Auto",  L"4800",  L"9600",  L"19200",
                                          L"38400", L"57600", L"115200"};
    const std::vector<LRESULT> values{0, 4800, 9600, 19200, 38400, 57600, 115200};
    EXPECT_EQ(view.bauds, bauds);
    EXPECT_EQ(view.baudValues, values);
    EXPECT_EQ(view.baudChoice, 2);  // the current 9600

    const std::vector<std::wstring> types{L"Kalvent 7310 series (SiRF)",
                                          L"Kalvent 8425D series (MediaTek)"};
    EXPECT_EQ(view.deviceTypes, types);
}

// A port the device-setup database lists shows its device description beside its name,
// in port-number order with the ports found by opening them.
TEST_F(SetupDialogTest, ListedAdaptersShowTheirDeviceDescription)
{
    VirtualReceiver first(1);
    ListedAdapter adapter(L"Kalvent USB GPS Port (COM150)", L"Kalvent USB GPS Port");
    ASSERT_TRUE(adapter.registered());
    DialogView view;
    runScripted({
        [&](HWND dialog) { view = viewOf(dialog); },
        [&](HWND dialog) { press(dialog, IDCANCEL); },
    });
    const int row = indexOf(view.rowNames, L"COM150");
    ASSERT_NE(row, -1);
    EXPECT_EQ(view.rowDescriptions[row], L"Kalvent USB GPS Port");
    EXPECT_EQ(view.ports[row], L"COM150");
    EXPECT_LT(indexOf(view.rowNames, first.comName()), row);
    EXPECT_EQ(view.rowDescriptions[indexOf(view.rowNames, first.comName())], L"");
}

// OK without touching anything takes the first listed port when the one in use is not
// there, and keeps the baud rate, whether or not it is one of the six offered.
TEST_F(SetupDialogTest, OkWithoutTouchingTakesTheFirstPortAndKeepsTheBaudRate)
{
    struct Case {
        DWORD baud;
        int shownChoice;
    };
    const Case cases[] = {{19200, 3}, {4800, 1}, {57600, 5}, {115200, 6}, {250000, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.baud);
        portSettings = settingsWith(L"COM99", c.baud);
        DialogView view;
        const INT_PTR result = runScripted({
            [&](HWND dialog) { view = viewOf(dialog); },
            [&](HWND dialog) { press(dialog, IDOK); },
        });
        EXPECT_EQ(result, kSetupAccepted);
        EXPECT_EQ(view.baudChoice, c.shownChoice);
        ASSERT_FALSE(view.ports.empty());
        EXPECT_EQ(std::wstring(portSettings.portName), view.ports[0]);
        EXPECT_EQ(portSettings.baudRate, c.baud);
        EXPECT_EQ(deviceId, kDeviceIdSirf);
    }
}

// Cancel and the title-bar close both return 1 and leave every setting as it was, even
// after the user changed all the choices.
TEST_F(SetupDialogTest, CancelAndCloseReturnOneAndChangeNothing)
{
    struct Case {
        const char* name;
        void (*dismiss)(HWND dialog);
    };
    const Case cases[] = {
        {"Cancel button",
         [](HWND dialog) {
             press(dialog, IDCANCEL);
         }},
        {"title-bar close",
         [](HWND dialog) {
             SendMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
         }},
        {"WM_CLOSE",
         [](HWND dialog) {
             SendMessageW(dialog, WM_CLOSE, 0, 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        portSettings = settingsWith(L"COM99", 38400);
        const PortSettings before = portSettings;
        const INT_PTR result = runScripted({
            [](HWND dialog) {
                choose(dialog, IDC_SETUP_PORT_COMBO, 1);
                choose(dialog, IDC_SETUP_BAUD_COMBO, 5);
                choose(dialog, IDC_SETUP_DEVICE_COMBO, 1);
            },
            [&](HWND dialog) { c.dismiss(dialog); },
        });
        EXPECT_EQ(result, kSetupDismissed);
        EXPECT_EQ(std::memcmp(&before, &portSettings, sizeof before), 0);
        EXPECT_EQ(deviceId, kDeviceIdSirf);
        EXPECT_FALSE(isSetupDialogOpen());
    }
}

// Choosing a port in the drop-down selects its row and clicking a row selects the same
// port in the drop-down; OK then takes the port, the baud rate and the device type chosen.
TEST_F(SetupDialogTest, ListAndDropDownStayInStepAndOkTakesTheChoices)
{
    DialogView afterCombo, afterRow;
    const INT_PTR result = runScripted({
        [&](HWND dialog) {
            ASSERT_GE(SendDlgItemMessageW(dialog, IDC_SETUP_PORT_COMBO, CB_GETCOUNT, 0, 0), 3);
            choose(dialog, IDC_SETUP_PORT_COMBO, 1);
            afterCombo = viewOf(dialog);
        },
        [&](HWND dialog) {
            clickRow(dialog, 2);
            afterRow = viewOf(dialog);
            choose(dialog, IDC_SETUP_BAUD_COMBO, 5);
            choose(dialog, IDC_SETUP_DEVICE_COMBO, 1);
        },
        [](HWND dialog) { press(dialog, IDOK); },
    });
    EXPECT_EQ(result, kSetupAccepted);
    EXPECT_EQ(afterCombo.selectedRow, 1);
    EXPECT_EQ(afterCombo.portChoice, 1);
    EXPECT_EQ(afterRow.portChoice, 2);
    EXPECT_EQ(afterRow.selectedRow, 2);
    ASSERT_GE(afterRow.ports.size(), 3u);
    EXPECT_EQ(std::wstring(portSettings.portName), afterRow.ports[2]);
    EXPECT_EQ(portSettings.baudRate, 57600u);
    EXPECT_EQ(deviceId, kDeviceIdMediaTek);
    EXPECT_EQ(deviceTypeIndex, 1);
}

// The device-type drop-down shows the configured type, so OK without touching keeps it;
// a "DeviceID" that names neither type is shown unselected and kept as well. What OK
// chose is what the settings file keeps.
TEST_F(SetupDialogTest, DeviceTypeShowsTheConfiguredTypeAndTheSettingsFileKeepsIt)
{
    struct Case {
        DWORD configured;
        int shown;
        int picked;  // -1: leave the drop-down alone
        DWORD afterOk;
    };
    const Case cases[] = {
        {kDeviceIdSirf, 0, -1, kDeviceIdSirf},
        {kDeviceIdMediaTek, 1, -1, kDeviceIdMediaTek},
        {12345, -1, -1, 12345},
        {kDeviceIdSirf, 0, 1, kDeviceIdMediaTek},
        {kDeviceIdMediaTek, 1, 0, kDeviceIdSirf},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.configured);
        deviceId = c.configured;
        int shown = -2;
        const INT_PTR result = runScripted({
            [&](HWND dialog) {
                shown = viewOf(dialog).deviceChoice;
                if (c.picked >= 0)
                    choose(dialog, IDC_SETUP_DEVICE_COMBO, c.picked);
            },
            [](HWND dialog) { press(dialog, IDOK); },
        });
        EXPECT_EQ(result, kSetupAccepted);
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(deviceId, c.afterOk);

        saveSettings();
        deviceId = 0;
        loadSettings();
        EXPECT_EQ(deviceId, c.afterOk);
    }
    deviceId = kDeviceIdSirf;
}

// The dialog opens with its top-left corner a quarter of the main window's size in from
// the main window's corner; a second request while it is open opens nothing and counts
// as OK.
TEST_F(SetupDialogTest, OpensAtAQuarterOfTheMainWindowAndOnlyOnce)
{
    HWND main = ui_session::Session::window();
    SetWindowPos(main, nullptr, 40, 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    RECT mainRect;
    GetWindowRect(main, &mainRect);
    RECT place{};
    HWND firstDialog = nullptr;
    INT_PTR nested = -1;
    HWND afterNested = nullptr;
    const INT_PTR result = runScripted({
        [&](HWND dialog) {
            GetWindowRect(dialog, &place);
            firstDialog = dialog;
            nested = runSetupDialog(main);
            afterNested = setupDialogWindow;
        },
        [](HWND dialog) { press(dialog, IDCANCEL); },
    });
    SetWindowPos(main, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    EXPECT_EQ(result, kSetupDismissed);
    EXPECT_EQ(mainRect.left, 40);
    EXPECT_EQ(place.left, 40 + 800 / 4);
    EXPECT_EQ(place.top, 20 + 600 / 4);
    EXPECT_EQ(nested, kSetupAccepted);
    EXPECT_EQ(afterNested, firstDialog);
}

// A serial device that arrives or goes while the dialog is open refills both drop-downs
// and the list at once, back to the first port; other device notices and notices while
// the dialog is closed change nothing. (Arrival and removal notices carry a pointer, so
// the system sends them rather than posting them; the test does the same.)
TEST_F(SetupDialogTest, DeviceArrivalAndRemovalRefillTheOpenDialogOnly)
{
    VirtualReceiver adapter(3);
    HWND main = ui_session::Session::window();
    DialogView beforeRemoval, afterRemoval, afterArrival, afterOtherNotice;
    LRESULT taken[2] = {0, 0};
    const INT_PTR result = runScripted({
        [&](HWND dialog) {
            choose(dialog, IDC_SETUP_PORT_COMBO, 1);
            beforeRemoval = viewOf(dialog);
            ASSERT_TRUE(adapter.hangUp());
            taken[0] = SendMessageW(main, WM_DEVICECHANGE, DBT_DEVICEREMOVECOMPLETE, 0);
        },
        [&](HWND dialog) {
            afterRemoval = viewOf(dialog);
            ASSERT_TRUE(adapter.plugIn());
            taken[1] = SendMessageW(main, WM_DEVICECHANGE, DBT_DEVICEARRIVAL, 0);
        },
        [&](HWND dialog) {
            afterArrival = viewOf(dialog);
            choose(dialog, IDC_SETUP_PORT_COMBO, 1);
            ASSERT_TRUE(adapter.hangUp());
            SendMessageW(main, WM_DEVICECHANGE, DBT_DEVNODES_CHANGED, 0);
        },
        [&](HWND dialog) {
            afterOtherNotice = viewOf(dialog);
            press(dialog, IDCANCEL);
        },
    });
    EXPECT_EQ(result, kSetupDismissed);
    EXPECT_EQ(taken[0], TRUE);
    EXPECT_EQ(taken[1], TRUE);

    EXPECT_NE(indexOf(beforeRemoval.ports, adapter.comName()), -1);
    EXPECT_EQ(beforeRemoval.portChoice, 1);
    EXPECT_EQ(indexOf(afterRemoval.ports, adapter.comName()), -1);
    EXPECT_EQ(afterRemoval.ports.size(), beforeRemoval.ports.size() - 1);
    EXPECT_EQ(afterRemoval.rowNames, afterRemoval.ports);
    EXPECT_EQ(afterRemoval.portChoice, 0);
    EXPECT_EQ(afterRemoval.selectedRow, 0);
    EXPECT_EQ(afterArrival.ports, beforeRemoval.ports);
    EXPECT_EQ(afterArrival.rowNames, beforeRemoval.rowNames);
    EXPECT_EQ(afterArrival.portChoice, 0);
    // Not an arrival or removal: the adapter is gone, but the lists were not refilled.
    EXPECT_EQ(afterOtherNotice.ports, beforeRemoval.ports);
    EXPECT_EQ(afterOtherNotice.portChoice, 1);

    // Closed: the notice is not taken and no discovery runs (the table still lists the
    // adapter, which is unplugged by now).
    const std::vector<std::wstring> tableBefore = discoveredPorts();
    SendMessageW(main, WM_DEVICECHANGE, DBT_DEVICEARRIVAL, 0);
    SendMessageW(main, WM_DEVICECHANGE, DBT_DEVICEREMOVECOMPLETE, 0);
    EXPECT_EQ(discoveredPorts(), tableBefore);
    EXPECT_NE(indexOf(discoveredPorts(), adapter.comName()), -1);
    EXPECT_TRUE(adapter.plugIn());
}

// A user whose configured port fails presses Connect, gets the dialog, picks a port, a
// baud rate and the device type, connects, and sends each of the four restarts: the
// receiver side sees exactly the sentences of its family, at the chosen line rate.
TEST_F(SetupDialogTest, FailedConnectLeadsThroughTheDialogToRestartsOfEitherFamily)
{
    struct Family {
        int deviceType;
        DWORD baud;
        int baudChoice;
        const char* sentences[4];
    };
    const Family families[] = {
        {0,
         4800,
         1,
         {"$PSRF101,0,0,0,96250,0,0,12,1*1D\r\n", "$PSRF101,0,0,0,96250,0,0,12,2*1E\r\n",
          "$PSRF101,0,0,0,96250,0,0,12,4*18\r\n", "$PSRF101,0,0,0,96250,0,0,12,8*14\r\n"}},
        {1, 19200, 3, {"$PMTK101*32\r\n", "$PMTK102*31\r\n", "$PMTK103*30\r\n", "$PMTK104*37\r\n"}},
    };
    const int restartChoices[4] = {IDC_RESET_HOT_START, IDC_RESET_WARM_START, IDC_RESET_COLD_START,
                                   IDC_RESET_FACTORY};
    HWND main = ui_session::Session::window();
    VirtualReceiver receiver(1);
    ASSERT_TRUE(receiver.ok());
    // The user agrees when the factory reset asks.
    const FactoryResetConfirmation savedConfirmation = confirmFactoryReset;
    confirmFactoryReset = [](HWND) {
        return true;
    };

    for (const Family& family : families) {
        SCOPED_TRACE(family.deviceType);
        portSettings = settingsWith(L"COM99", 9600);
        deviceId = kDeviceIdSirf;
        receiver.discardInput();

        ModalScript script(openDialog,
                           {
                               [&](HWND dialog) {
                                   const int row =
                                       indexOf(viewOf(dialog).rowNames, receiver.comName());
                                   ASSERT_NE(row, -1);
                                   clickRow(dialog, row);
                                   choose(dialog, IDC_SETUP_BAUD_COMBO, family.baudChoice);
                                   choose(dialog, IDC_SETUP_DEVICE_COMBO, family.deviceType);
                               },
                               [](HWND dialog) { press(dialog, IDOK); },
                           });
        script.run([&] { return SendMessageW(main, WM_COMMAND, IDM_CONNECT, 0); });
        ASSERT_TRUE(script.finished());
        ASSERT_TRUE(portIsOpen()) << "error " << serialPort.lastError.load();
        EXPECT_EQ(std::wstring(portSettings.portName), receiver.comName());
        EXPECT_EQ(receiver.lineBaud(), family.baud);
        EXPECT_EQ(deviceId, DeviceTable[family.deviceType].deviceId);

        // A receiver that speaks keeps the 5 s watch from reopening the dialog.
        receiver.send("$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47\r\n");
        EXPECT_TRUE(pumpUntil([] { return dashboard.protocolSynced != FALSE; }, 3000));

        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            SendMessageW(main, WM_COMMAND, IDM_HWRESET, 0);
            ASSERT_NE(resetPanelWindow, nullptr);
            CheckRadioButton(resetPanelWindow, IDC_RESET_HOT_START, IDC_RESET_FACTORY,
                             restartChoices[i]);
            SendMessageW(resetPanelWindow, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
            const std::string expected = family.sentences[i];
            EXPECT_EQ(receiver.receiveCount(expected.size(), 3000), expected);
            EXPECT_FALSE(IsWindowVisible(resetPanelWindow));
        }
        SendMessageW(main, WM_COMMAND, IDM_CONNECT, 0);
        EXPECT_FALSE(portIsOpen());
    }
    deviceId = kDeviceIdSirf;
    confirmFactoryReset = savedConfirmation;
}

// A connected port that has not delivered a line when the 5 s watch expires is closed and
// the dialog opens: OK connects again with the new choice, Cancel leaves the program
// disconnected.
TEST_F(SetupDialogTest, SilentReceiverLeadsToTheDialogAndReconnectsOnlyOnOk)
{
    HWND main = ui_session::Session::window();
    VirtualReceiver silent(2);
    struct Case {
        const char* name;
        int button;
        bool connectedAfter;
    };
    const Case cases[] = {{"OK", IDOK, true}, {"Cancel", IDCANCEL, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        portSettings = settingsWith(silent.comName().c_str(), 9600);
        ASSERT_TRUE(connectReceiver());
        bool closedWhileAsked = false;
        ModalScript script(openDialog, {
                                           [&](HWND dialog) {
                                               closedWhileAsked = !portIsOpen();
                                               const int row = indexOf(viewOf(dialog).rowNames,
                                                                       silent.comName());
                                               ASSERT_NE(row, -1);
                                               clickRow(dialog, row);
                                               choose(dialog, IDC_SETUP_BAUD_COMBO, 5);
                                           },
                                           [&](HWND dialog) { press(dialog, c.button); },
                                       });
        // The watch's tick, as the timer would deliver it.
        script.run([&] { return SendMessageW(main, WM_TIMER, TIMER_SYNC_WATCH, 0); });
        EXPECT_TRUE(script.finished());
        EXPECT_TRUE(closedWhileAsked);
        EXPECT_EQ(portIsOpen(), c.connectedAfter);
        if (c.connectedAfter) {
            EXPECT_EQ(silent.lineBaud(), 57600u);
        }
        disconnectReceiver();
    }
}

// OK in the dialog opened from the COM Port readout connects to the chosen port, whether a
// receiver was connected before or not (as the help says); Cancel leaves it as it was.
TEST_F(SetupDialogTest, OkFromTheReadoutConnectsToTheChosenPort)
{
    HWND main = ui_session::Session::window();
    VirtualReceiver receiver(2);
    struct Case {
        const char* name;
        bool connectedBefore;
        int button;
        bool connectedAfter;
    };
    const Case cases[] = {{"disconnected, OK", false, IDOK, true},
                          {"disconnected, Cancel", false, IDCANCEL, false},
                          {"connected, OK", true, IDOK, true},
                          {"connected, Cancel", true, IDCANCEL, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        portSettings = settingsWith(receiver.comName().c_str(), 9600);
        if (c.connectedBefore) {
            ASSERT_TRUE(connectReceiver());
        }
        ModalScript script(openDialog, {
                                           [&](HWND dialog) {
                                               const int row = indexOf(viewOf(dialog).rowNames,
                                                                       receiver.comName());
                                               ASSERT_NE(row, -1);
                                               clickRow(dialog, row);
                                               choose(dialog, IDC_SETUP_BAUD_COMBO, 5);
                                           },
                                           [&](HWND dialog) { press(dialog, c.button); },
                                       });
        script.run([&] { return SendMessageW(main, WM_LBUTTONUP, 0, MAKELPARAM(526, 436)); });
        EXPECT_TRUE(script.finished());
        EXPECT_EQ(portIsOpen(), c.connectedAfter);
        if (c.connectedAfter && c.button == IDOK) {
            EXPECT_EQ(receiver.lineBaud(), 57600u);
        }
        if (portIsOpen())
            disconnectReceiver();
    }
}

}  // namespace

// From ui_test_support.cpp (its header's pumping helpers would clash with the session's).
bool saveWindowCapture(HWND window, const std::wstring& path);
std::wstring windowsPathOf(const char* unixPath);

namespace {

std::wstring reasonOf(HWND dialog)
{
    wchar_t text[300] = L"";
    GetDlgItemTextW(dialog, IDC_SETUP_REASON, text, 300);
    return text;
}

}  // namespace

// The dialog says why it came up, in words: a port that does not exist, a port that
// opens but stays silent, and one whose bytes never make a sentence (the wrong rate);
// opened from the dashboard it explains nothing.
TEST_F(SetupDialogTest, AfterAFailureTheDialogSaysWhy)
{
    HWND main = ui_session::Session::window();
    std::wstring missing, silentReason, garbledReason, byUser;

    portSettings = settingsWith(L"COM99", 9600);
    ModalScript missingScript(
        openDialog, {
                        [&](HWND dialog) {
                            missing = reasonOf(dialog);
                            CreateDirectoryW(windowsPathOf(PELORIN_ARTIFACT_DIR).c_str(), nullptr);
                            saveWindowCapture(dialog, windowsPathOf(PELORIN_ARTIFACT_DIR
                                                                    "/pelorin-port-error.bmp"));
                        },
                        [](HWND dialog) { press(dialog, IDCANCEL); },
                    });
    missingScript.run([&] { return SendMessageW(main, WM_COMMAND, IDM_CONNECT, 0); });
    ASSERT_TRUE(missingScript.finished());
    EXPECT_EQ(missing.rfind(L"COM99 does not exist (error ", 0), 0u)
        << std::string(missing.begin(), missing.end());

    struct Case {
        int port;
        const char* sent;  // what the receiver sends before the watch gives up
        std::wstring* reason;
    };
    VirtualReceiver silent(2), garbled(1);
    const Case cases[] = {
        {2, nullptr, &silentReason},
        {1, "\xF3\x9C\x1E\xFF\x80\x0E\x73\xE6\x19\x9F\xFC\x00\x7E", &garbledReason}};
    for (const Case& c : cases) {
        VirtualReceiver& device = c.port == 2 ? silent : garbled;
        portSettings = settingsWith(device.comName().c_str(), 9600);
        SendMessageW(main, WM_COMMAND, IDM_CONNECT, 0);
        ASSERT_TRUE(portIsOpen());
        if (c.sent) {
            // Bytes as a 4800-baud receiver looks at 9600: never a "$" line.
            for (int i = 0; i < 20; ++i) {
                device.send(std::string(c.sent, 13));
                pumpUntil([] { return false; }, 20);
            }
            pumpUntil([] { return bytesSinceConnect.load() >= 200; }, 2000);
        }
        ModalScript script(openDialog, {
                                           [&](HWND dialog) { *c.reason = reasonOf(dialog); },
                                           [](HWND dialog) { press(dialog, IDCANCEL); },
                                       });
        script.run([&] { return SendMessageW(main, WM_TIMER, TIMER_SYNC_WATCH, 0); });
        ASSERT_TRUE(script.finished());
        EXPECT_FALSE(portIsOpen());
    }
    const std::string silentText(silentReason.begin(), silentReason.end());
    EXPECT_NE(silentText.find("opened at 9600 baud, but nothing arrived"), std::string::npos)
        << silentText;
    const std::string garbledText(garbledReason.begin(), garbledReason.end());
    EXPECT_NE(garbledText.find("bytes arrived on " + garbled.comNameA() +
                               " but no valid NMEA sentence: probably the wrong baud rate. "
                               "Tried 9600 baud"),
              std::string::npos)
        << garbledText;

    // Opened from the COM Port readout: no failure to explain.
    ModalScript userScript(openDialog, {
                                           [&](HWND dialog) { byUser = reasonOf(dialog); },
                                           [](HWND dialog) { press(dialog, IDCANCEL); },
                                       });
    userScript.run([&] { return SendMessageW(main, WM_LBUTTONUP, 0, MAKELPARAM(526, 436)); });
    ASSERT_TRUE(userScript.finished());
    EXPECT_EQ(byUser, L"");
}

namespace {

// The hunt's clock in the test's hand; the session's own clock again afterwards.
class HuntClock {
public:
    HuntClock() : saved_(programClock.time)
    {
        holdProgramTicks(50000);
    }
    ~HuntClock()
    {
        releaseProgramTicks();
        programClock.time = saved_;
    }
    // The listening time of one rate passes and the hunt's timer ticks.
    void nextRate(HWND main) const
    {
        advanceProgramTicks(kBaudHuntListenMs);
        SendMessageW(main, WM_TIMER, TIMER_BAUD_HUNT, 0);
    }

private:
    const ProgramTime* saved_;
};

}  // namespace

// "Auto" is the first entry: shown when the setting is "Auto", and OK on it keeps the rate
// being used (the hunt's start) while switching the setting to "Auto"; a number turns it off.
TEST_F(SetupDialogTest, AutoIsTheFirstBaudChoiceAndOkTakesIt)
{
    struct Case {
        bool autoBefore;
        int shown;
        int picked;  // -1: leave the drop-down alone
        bool autoAfter;
        DWORD rateAfter;
    };
    const Case cases[] = {
        {true, 0, -1, true, 38400},
        {false, 4, 0, true, 38400},
        {true, 0, 2, false, 9600},
        {true, 0, 6, false, 115200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picked);
        portSettings = settingsWith(L"COM99", 38400);
        baudAuto = c.autoBefore;
        DialogView view;
        const INT_PTR result = runScripted({
            [&](HWND dialog) {
                view = viewOf(dialog);
                if (c.picked >= 0)
                    choose(dialog, IDC_SETUP_BAUD_COMBO, c.picked);
            },
            [](HWND dialog) { press(dialog, IDOK); },
        });
        EXPECT_EQ(result, kSetupAccepted);
        ASSERT_FALSE(view.bauds.empty());
        EXPECT_EQ(view.bauds[0], L"Auto");
        EXPECT_EQ(view.baudChoice, c.shown);
        EXPECT_EQ(baudAuto, c.autoAfter);
        EXPECT_EQ(portSettings.baudRate, c.rateAfter);
    }
    baudAuto = false;
}

// A silent line under "Auto": Connect opens at the remembered rate, then the line follows
// the likely rates one listening time each; the sync watch stays out of it; after the last
// rate the dialog says which rates were tried and that nothing arrived, and Cancel leaves
// the port closed.
TEST_F(SetupDialogTest, AutoHuntOnASilentLineTriesEveryRateThenSaysSo)
{
    HWND main = ui_session::Session::window();
    VirtualReceiver silent(1);
    ASSERT_TRUE(silent.ok());
    HuntClock clock;
    portSettings = settingsWith(silent.comName().c_str(), 9600);
    baudAuto = true;
    autoBaudRate = 57600;
    SendMessageW(main, WM_COMMAND, IDM_CONNECT, 0);
    ASSERT_TRUE(portIsOpen());
    EXPECT_TRUE(baudHuntRunning());

    const unsigned long order[] = {57600, 9600, 4800, 38400, 115200, 19200};
    EXPECT_EQ(silent.lineBaud(), order[0]);
    EXPECT_EQ(portSettings.baudRate, order[0]);
    // A watch tick while hunting (left over from an earlier connect) asks nothing.
    SendMessageW(main, WM_TIMER, TIMER_SYNC_WATCH, 0);
    EXPECT_FALSE(isSetupDialogOpen());
    EXPECT_TRUE(portIsOpen());
    for (size_t i = 1; i < sizeof order / sizeof order[0]; ++i) {
        clock.nextRate(main);
        EXPECT_EQ(silent.lineBaud(), order[i]) << "rate " << i;
        EXPECT_TRUE(baudHuntRunning());
    }

    std::wstring reason;
    ModalScript script(openDialog, {
                                       [&](HWND dialog) { reason = reasonOf(dialog); },
                                       [](HWND dialog) { press(dialog, IDCANCEL); },
                                   });
    script.run([&] {
        clock.nextRate(main);
        return 0;
    });
    ASSERT_TRUE(script.finished()) << "no dialog after the last rate";
    EXPECT_FALSE(portIsOpen());
    EXPECT_FALSE(baudHuntRunning());
    const std::string text(reason.begin(), reason.end());
    EXPECT_EQ(text, "Nothing arrived on " + silent.comNameA() +
                        " at any rate tried (57600, 9600, 4800, 38400, 115200 and 19200 baud). "
                        "Check that the receiver is on and connected to this port.");
    // Nothing was found, so nothing new is remembered.
    EXPECT_EQ(autoBaudRate, 57600u);
    baudAuto = false;
    autoBaudRate = 0;
}

// Valid sentences at the rate being tried lock it: the hunt stops, the rate is remembered,
// and a single valid sentence amid garbage does not lock (it only earns more time).
TEST_F(SetupDialogTest, AutoHuntLocksOnTwoValidSentences)
{
    HWND main = ui_session::Session::window();
    VirtualReceiver receiver(1);
    ASSERT_TRUE(receiver.ok());
    HuntClock clock;
    portSettings = settingsWith(receiver.comName().c_str(), 9600);
    baudAuto = true;
    autoBaudRate = 0;
    SendMessageW(main, WM_COMMAND, IDM_CONNECT, 0);
    ASSERT_TRUE(portIsOpen());
    EXPECT_EQ(receiver.lineBaud(), 9600ul);

    const std::string gga =
        "$GPGGA,120000.000,4807.2380,N,01131.3000,E,1,08,0.9,545.4,M,46.9,M,,*56\r\n";
    const std::string rmc =
        "$GPRMC,120000.000,A,4807.2380,N,01131.3000,E,0.0,0.0,240326,,,A*6F\r\n";
    // One good sentence and a damaged one: not enough.
    receiver.send(gga + "$GPGGA,1200,4807.2380,N*00\r\n");
    pumpUntil([] { return bytesSinceConnect.load() > 80; }, 2000);
    SendMessageW(main, WM_TIMER, TIMER_BAUD_HUNT, 0);
    EXPECT_TRUE(baudHuntRunning());
    // The one sentence earns 9600 a second listening time, silent this time.
    clock.nextRate(main);
    EXPECT_EQ(receiver.lineBaud(), 9600ul);
    clock.nextRate(main);
    ASSERT_EQ(receiver.lineBaud(), 4800ul);
    EXPECT_TRUE(baudHuntRunning());

    const uint32_t before = bytesSinceConnect.load();
    receiver.send(gga + rmc);
    pumpUntil([&] { return bytesSinceConnect.load() >= before + gga.size() + rmc.size(); }, 2000);
    SendMessageW(main, WM_TIMER, TIMER_BAUD_HUNT, 0);
    EXPECT_FALSE(baudHuntRunning());
    EXPECT_TRUE(portIsOpen());
    EXPECT_EQ(autoBaudRate, 4800u);
    EXPECT_EQ(portSettings.baudRate, 4800u);
    // Locked: time passing no longer moves the line.
    clock.nextRate(main);
    EXPECT_EQ(receiver.lineBaud(), 4800ul);
    EXPECT_FALSE(isSetupDialogOpen());
    disconnectReceiver();
    baudAuto = false;
    autoBaudRate = 0;
}
