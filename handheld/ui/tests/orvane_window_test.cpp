// The main window without a receiver: the settings file, the views, the message list, the
// status bar and what the menus and notices do while no port is open.
#include <windows.h>
#include <commctrl.h>
#include <dbt.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <cwctype>
#include <string>
#include <vector>

#include "app_state.h"
#include "device_notices.h"
#include "main_window.h"
#include "message_boxes.h"
#include "modal_deadline.h"
#include "orvane_app.h"
#include "orvane_test_support.h"
#include "other_sources.h"
#include "pelorin_version.h"
#include "resource_ids.h"
#include "status_bar_texts.h"
#include "views.h"

namespace {

class OrvaneWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        answerMessageBoxes();
        recordedBoxes().clear();
        protocolMode.store(ProtocolDetect);
        wcscpy(portDisplayName, L"Serial   COM1:");
        portBaud.store(9600);
        pauseFlag.store(false);
    }
};

std::wstring settingsPath(const std::wstring& folder)
{
    return folder + L"\\Pelorin.dat";
}

SettingsRecord readRecord(const std::wstring& folder)
{
    std::vector<uint8_t> bytes = readWholeFile(settingsPath(folder));
    SettingsRecord record{};
    memcpy(&record, bytes.data(), bytes.size() < sizeof record ? bytes.size() : sizeof record);
    return record;
}

int visibleViews()
{
    int visible = 0;
    for (HWND view : {messageListWindow(), navigationViewWindow(), signalLevelViewWindow()})
        visible += IsWindowVisible(view) ? 1 : 0;
    return visible;
}

std::wstring artifactPath(const char* name)
{
    std::string path = std::string("Z:") + ORVANE_ARTIFACT_DIR + "/" + name;
    for (char& c : path)
        if (c == '/')
            c = '\\';
    return std::wstring(path.begin(), path.end());
}

// What is on the screen within `area` (screen coordinates) as a 24-bit BMP: a window with
// another one over it.
void saveScreenPicture(const RECT& area, const std::wstring& path)
{
    HDC screen = GetDC(nullptr);
    CreateDirectoryW(artifactPath("").c_str(), nullptr);
    savePicture(screen, area, path);
    ReleaseDC(nullptr, screen);
}

// The real box of a notice, seen from inside its modal loop.
struct BoxSeen {
    bool opened = false;
    RECT box{};
    RECT window{};
};
BoxSeen boxSeen;
HWND boxOwner = nullptr;

void CALLBACK shootBox(HWND, UINT, UINT_PTR timer, DWORD)
{
    HWND box = FindWindowW(L"#32770", L"Error!");
    if (box == nullptr || !IsWindowVisible(box))
        return;
    KillTimer(nullptr, timer);
    boxSeen.opened = true;
    GetWindowRect(box, &boxSeen.box);
    GetWindowRect(boxOwner, &boxSeen.window);
    UpdateWindow(box);
    RECT both{};
    UnionRect(&both, &boxSeen.box, &boxSeen.window);
    saveScreenPicture(both, artifactPath("orvane_message_box.bmp"));
    PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
}

}  // namespace

// First run: the file is made at once, the program detects on COM1: at 9600, and at exit
// the file holds exactly the 180-byte record with the new-file values.
TEST_F(OrvaneWindowTest, FirstRunCreatesTheSettingsFile)
{
    std::wstring folder = makeTempFolder(L"first-run");
    {
        OrvaneWindow window(folder);
        ASSERT_TRUE(window.ok());
        EXPECT_EQ(GetFileAttributesW(settingsPath(folder).c_str()) != INVALID_FILE_ATTRIBUTES,
                  true);
        EXPECT_EQ(protocolMode.load(), 0);
        EXPECT_EQ(std::wstring(portDisplayName), L"Serial   COM1:");
        EXPECT_EQ(portBaud.load(), 9600);
        EXPECT_EQ(statusPart(0), L"Disconnect");
        EXPECT_EQ(statusPart(1), L"COM1:");
        EXPECT_EQ(statusPart(2), L"9600");
        EXPECT_EQ(statusPart(3), L"Unfixed");
        EXPECT_EQ(statusPart(4), L"");
        RECT client;
        GetClientRect(window.handle(), &client);
        EXPECT_EQ(client.right, 240);
        EXPECT_EQ(client.bottom, 320);
    }
    std::vector<uint8_t> bytes = readWholeFile(settingsPath(folder));
    ASSERT_EQ(bytes.size(), 180u);

    SettingsRecord expected = newFileSettingsRecord();
    expected.ProtocolMode = 0;
    const char16_t name[] = u"Serial   COM1:";
    memcpy(expected.portDisplayName, name, sizeof name);
    expected.portBaud = 9600;
    EXPECT_EQ(memcmp(bytes.data(), &expected, 180), 0);
}

// A saved record comes back at the next start, and the window writes what changed.
TEST_F(OrvaneWindowTest, SettingsRoundTripBetweenRuns)
{
    std::wstring folder = makeTempFolder(L"round-trip");
    SettingsRecord record = newFileSettingsRecord();
    record.ProtocolMode = 2;
    const char16_t name[] = u"IrDA   COM2:";
    memcpy(record.portDisplayName, name, sizeof name);
    record.portBaud = 38400;
    record.nmeaPageBaud = 4800;
    writeWholeFile(settingsPath(folder), &record, sizeof record);
    {
        OrvaneWindow window(folder);
        ASSERT_TRUE(window.ok());
        EXPECT_EQ(protocolMode.load(), 2);
        EXPECT_EQ(std::wstring(portDisplayName), L"IrDA   COM2:");
        EXPECT_EQ(portBaud.load(), 38400);
        EXPECT_EQ(settingsRecord.nmeaPageBaud, 4800);
        EXPECT_EQ(statusPart(1), L"COM2:");
        EXPECT_EQ(statusPart(2), L"38400");
        EXPECT_FALSE(toolbarButtonChecked(IDM_DETECT)) << "buttons start released";
        protocolMode.store(1);
        portBaud.store(19200);
    }
    SettingsRecord saved = readRecord(folder);
    EXPECT_EQ(saved.ProtocolMode, 1);
    EXPECT_EQ(saved.portBaud, 19200);
    EXPECT_EQ(saved.nmeaPageBaud, 4800);
    EXPECT_EQ(std::u16string(saved.portDisplayName), u"IrDA   COM2:");
}

// The settings and sources files an earlier version kept beside the program are taken over
// into the data folder when it has none (byte for byte, the old ones left as they were);
// a data folder with its own keeps them.
TEST_F(OrvaneWindowTest, OldFilesBesideTheProgramAreTakenOver)
{
    SettingsRecord old = newFileSettingsRecord();
    old.ProtocolMode = 1;
    const char16_t oldName[] = u"Serial   COM7:";
    memcpy(old.portDisplayName, oldName, sizeof oldName);
    old.portBaud = 38400;
    SettingsRecord own = old;
    own.portBaud = 19200;
    const std::wstring oldSources = L"\xFEFFSource=0\r\nNetworkHost=old.example\r\n";
    const std::wstring ownSources = L"\xFEFFSource=0\r\nNetworkHost=own.example\r\n";
    struct Case {
        const wchar_t* name;
        bool oldFiles, ownFiles;
        int32_t baud;
        const std::wstring* sources;  // what the data folder holds after the run
    };
    const Case cases[] = {
        {L"taken-over", true, false, 38400, &oldSources},
        {L"own-kept", true, true, 19200, &ownSources},
        {L"none-old", false, false, 9600, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(narrow(c.name));
        const std::wstring folder = makeTempFolder((std::wstring(L"data-") + c.name).c_str());
        const std::wstring oldFolder = makeTempFolder((std::wstring(L"old-") + c.name).c_str());
        const std::wstring sourcesName = L"\\Pelorin sources.txt";
        if (c.oldFiles) {
            writeWholeFile(settingsPath(oldFolder), &old, sizeof old);
            writeWholeFile(oldFolder + sourcesName, oldSources.data(),
                           oldSources.size() * sizeof(wchar_t));
        }
        if (c.ownFiles) {
            writeWholeFile(settingsPath(folder), &own, sizeof own);
            writeWholeFile(folder + sourcesName, ownSources.data(),
                           ownSources.size() * sizeof(wchar_t));
        }
        portBaud.store(9600);  // what a new file leaves standing
        {
            OrvaneWindow window(folder, oldFolder);
            ASSERT_TRUE(window.ok());
            EXPECT_EQ(portBaud.load(), c.baud);
        }
        const std::vector<uint8_t> saved = readWholeFile(settingsPath(folder));
        ASSERT_EQ(saved.size(), 180u) << "written to the data folder";
        EXPECT_EQ(readRecord(folder).portBaud, c.baud);
        if (c.oldFiles) {
            const std::vector<uint8_t> oldBytes = readWholeFile(settingsPath(oldFolder));
            ASSERT_EQ(oldBytes.size(), sizeof old);
            EXPECT_EQ(memcmp(oldBytes.data(), &old, sizeof old), 0) << "the old file is left";
        }
        if (c.sources != nullptr) {
            const std::vector<uint8_t> text = readWholeFile(folder + sourcesName);
            const std::wstring shown(reinterpret_cast<const wchar_t*>(text.data()),
                                     text.size() / sizeof(wchar_t));
            EXPECT_NE(shown.find(c.sources == &oldSources ? L"old.example" : L"own.example"),
                      std::wstring::npos)
                << narrow(shown);
        }
    }
}

// Every toolbar button says what it does when the pointer rests on it.
TEST_F(OrvaneWindowTest, ToolbarButtonsHaveTips)
{
    OrvaneWindow window(makeTempFolder(L"tips"));
    ASSERT_TRUE(window.ok());
    HWND tips = reinterpret_cast<HWND>(SendMessageW(menuBarWindow(), TB_GETTOOLTIPS, 0, 0));
    ASSERT_NE(tips, nullptr) << "the toolbar has no tooltips";
    for (int command : {IDM_CONNECT_BUTTON, IDM_DETECT, IDM_PAUSE, IDM_CLEAR}) {
        SCOPED_TRACE(command);
        wchar_t text[80] = {};
        TTTOOLINFOW tool{};
        tool.cbSize = TTTOOLINFOW_V2_SIZE;
        tool.hwnd = menuBarWindow();
        tool.uId = static_cast<UINT_PTR>(command);
        tool.lpszText = text;
        SendMessageW(tips, TTM_GETTEXTW, 80, reinterpret_cast<LPARAM>(&tool));
        EXPECT_GT(wcslen(text), 5u) << "no tip text";
    }
}

// Files that are short, unterminated or hold an unknown protocol start safely.
TEST_F(OrvaneWindowTest, DamagedSettingsFilesStartSafely)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        int32_t mode;
        std::wstring port;
        int32_t baud;
    };
    SettingsRecord seven = newFileSettingsRecord();
    seven.ProtocolMode = 7;
    const char16_t name[] = u"Serial   COM98:";
    memcpy(seven.portDisplayName, name, sizeof name);
    seven.portBaud = 4800;
    std::vector<uint8_t> sevenBytes(reinterpret_cast<uint8_t*>(&seven),
                                    reinterpret_cast<uint8_t*>(&seven) + sizeof seven);
    SettingsRecord slow = seven;
    slow.ProtocolMode = 1;
    slow.portBaud = 10;
    std::vector<uint8_t> slowBytes(reinterpret_cast<uint8_t*>(&slow),
                                   reinterpret_cast<uint8_t*>(&slow) + sizeof slow);
    std::vector<uint8_t> unterminated(180, 0);
    for (int i = 0; i < 32; ++i)
        unterminated[4 + 2 * i] = 'X';
    unterminated[68] = 0x80;
    unterminated[69] = 0x25;  // 9600
    const Case cases[] = {
        // A rate the program does not offer loads as the default 9600.
        {"empty file", {}, 0, L"", 9600},
        {"short file", {1, 0, 0, 0, 'S', 0, 'e', 0}, 1, L"Se", 9600},
        {"unterminated name", unterminated, 0, std::wstring(31, L'X'), 9600},
        {"mode 7", sevenBytes, 0, L"Serial   COM98:", 4800},
        {"10 baud", slowBytes, 1, L"Serial   COM98:", 9600},
    };
    for (const Case& c : cases) {
        std::wstring folder = makeTempFolder(L"damaged");
        writeWholeFile(settingsPath(folder), c.bytes.data(), c.bytes.size());
        {
            OrvaneWindow window(folder);
            ASSERT_TRUE(window.ok()) << c.name;
            EXPECT_EQ(protocolMode.load(), c.mode) << c.name;
            EXPECT_EQ(std::wstring(portDisplayName), c.port) << c.name;
            EXPECT_EQ(portBaud.load(), c.baud) << c.name;
            // Connecting with what the file held reports and stays closed, without a crash.
            window.command(IDM_CONNECT);
            EXPECT_FALSE(portIsOpen()) << c.name;
            EXPECT_FALSE(recordedBoxes().empty()) << c.name;
            recordedBoxes().clear();
        }
        EXPECT_EQ(readWholeFile(settingsPath(folder)).size(), 180u) << c.name;
    }
}

// After every View command exactly one item is checked and exactly one view is visible.
// The main window keeps its app: each of its children, and a window it owns, lead back to it,
// and the old global names are that app's members. The clock the window was handed is the
// app's clock.
TEST_F(OrvaneWindowTest, EveryWindowOfTheProgramLeadsToItsApp)
{
    OrvaneWindow window(makeTempFolder(L"app"));
    ASSERT_TRUE(window.ok());
    OrvaneApp* app = orvaneAppOf(window.handle());
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(app, &theOrvaneApp());
    EXPECT_EQ(&window.app(), app);

    HWND owned = CreateWindowExW(0, L"STATIC", L"owned", WS_POPUP, 0, 0, 10, 10, window.handle(),
                                 nullptr, GetModuleHandleW(nullptr), nullptr);
    HWND stranger = CreateWindowExW(0, L"STATIC", L"stranger", WS_POPUP, 0, 0, 10, 10, nullptr,
                                    nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(owned, nullptr);
    ASSERT_NE(stranger, nullptr);
    struct Case {
        const char* name;
        HWND window;
        OrvaneApp* app;
    };
    const Case cases[] = {
        {"status bar", statusBarWindow(), app},
        {"message list", messageListWindow(), app},
        {"navigation view", navigationViewWindow(), app},
        {"signal level view", signalLevelViewWindow(), app},
        {"activity lamp", activityLampWindow(), app},
        {"owned popup", owned, app},
        {"unrelated window", stranger, nullptr},
        {"no window", nullptr, nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(orvaneAppOf(c.window), c.app) << c.name;
    DestroyWindow(owned);
    DestroyWindow(stranger);

    EXPECT_EQ(&protocolMode, &app->link.protocolMode);
    EXPECT_EQ(&portBaud, &app->link.portBaud);
    EXPECT_EQ(&pauseFlag, &app->link.pauseFlag);
    EXPECT_EQ(&portDisplayName[0], &app->link.portDisplayName[0]);
    EXPECT_EQ(&settingsRecord, &app->settings);
    EXPECT_EQ(&sourceSettings, &app->sources);
    EXPECT_EQ(&orvaneClock, &app->clock);
    EXPECT_EQ(app->clock.time, &testClock());

    HWND gone = window.handle();
    window.close();
    EXPECT_EQ(orvaneAppOf(gone), nullptr);
}

TEST_F(OrvaneWindowTest, ViewSwitchingShowsExactlyOneView)
{
    OrvaneWindow window(makeTempFolder(L"views"));
    ASSERT_TRUE(window.ok());
    EXPECT_TRUE(IsWindowVisible(navigationViewWindow()));
    EXPECT_EQ(visibleViews(), 1);
    struct Step {
        int command;
        HWND (*view)();
    };
    const Step steps[] = {
        {IDM_VIEW_SIGNAL, signalLevelViewWindow},  {IDM_VIEW_DEVELOPMENT, messageListWindow},
        {IDM_VIEW_DEVELOPMENT, messageListWindow}, {IDM_VIEW_NAVIGATION, navigationViewWindow},
        {IDM_VIEW_SIGNAL, signalLevelViewWindow},  {IDM_VIEW_NAVIGATION, navigationViewWindow},
    };
    for (const Step& step : steps) {
        window.command(step.command);
        int checked = 0;
        for (int id : {IDM_VIEW_DEVELOPMENT, IDM_VIEW_NAVIGATION, IDM_VIEW_SIGNAL})
            checked += menuItemChecked(id) ? 1 : 0;
        EXPECT_EQ(checked, 1) << step.command;
        EXPECT_TRUE(menuItemChecked(step.command)) << step.command;
        EXPECT_EQ(visibleViews(), 1) << step.command;
        EXPECT_TRUE(IsWindowVisible(step.view())) << step.command;
    }
    // switchView with another id unchecks all and names the view that was checked.
    EXPECT_EQ(switchView(12345), navigationViewWindow());
    EXPECT_EQ(switchView(IDM_VIEW_SIGNAL), nullptr);
}

// The list keeps the newest 100 lines, selects the last, drops CR LF in NMEA mode, marks a
// line with a wrong checksum, takes SiRF texts whole and lists nothing while detecting;
// Clear empties it.
TEST_F(OrvaneWindowTest, MessageListCapsAndModes)
{
    OrvaneWindow window(makeTempFolder(L"message-list"));
    ASSERT_TRUE(window.ok());
    HWND list = messageListWindow();
    NmeaStreamParser& nmea = nmeaStreamParser();
    SirfStreamParser& sirf = sirfStreamParser();

    protocolMode.store(ProtocolDetect);
    onMessageLine(nmea, "$GPGGA,detect*00\r\n");
    EXPECT_EQ(SendMessageW(list, LB_GETCOUNT, 0, 0), 0);

    protocolMode.store(ProtocolNmea);
    for (int i = 0; i < 130; ++i) {
        char line[40];
        snprintf(line, sizeof line, "$GPTXT,%03d*00\r\n", i);
        onMessageLine(nmea, line);
        ASSERT_LE(SendMessageW(list, LB_GETCOUNT, 0, 0), 100);
    }
    EXPECT_EQ(SendMessageW(list, LB_GETCOUNT, 0, 0), 100);
    wchar_t text[256];
    SendMessageW(list, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(text));
    EXPECT_EQ(std::wstring(text), L"$GPTXT,030*00");
    SendMessageW(list, LB_GETTEXT, 99, reinterpret_cast<LPARAM>(text));
    EXPECT_EQ(std::wstring(text), L"$GPTXT,129*00");
    EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 99);
    // A line whose checksum is wrong is listed with a mark: no view took it.
    nmea.handleSentence("$GPTXT,bad*01\r\n");
    ASSERT_EQ(nmea.lineChecksum(), NmeaChecksum::Wrong);
    onMessageLine(nmea, "$GPTXT,bad*01\r\n");
    SendMessageW(list, LB_GETTEXT, 99, reinterpret_cast<LPARAM>(text));
    EXPECT_EQ(std::wstring(text), L"$GPTXT,bad*01  (bad checksum)");

    protocolMode.store(ProtocolSirf);
    onMessageLine(sirf, "ch 3 acq\r\n");
    SendMessageW(list, LB_GETTEXT, 99, reinterpret_cast<LPARAM>(text));
    EXPECT_EQ(std::wstring(text), L"ch 3 acq\r\n");

    window.command(IDM_CLEAR);
    EXPECT_EQ(SendMessageW(list, LB_GETCOUNT, 0, 0), 0);
}

// Without a port: a failing connect leaves the button released and the menu as it was;
// the pause and detection buttons set their values; an arrival notice only tells the user.
TEST_F(OrvaneWindowTest, ButtonsMenusAndNoticesWithoutAPort)
{
    OrvaneWindow window(makeTempFolder(L"buttons"));
    ASSERT_TRUE(window.ok());
    wcscpy(portDisplayName, L"Serial   COM99:");
    SendMessageW(menuBarWindow(), TB_CHECKBUTTON, IDM_CONNECT_BUTTON, TRUE);
    window.command(IDM_CONNECT_BUTTON);
    EXPECT_FALSE(toolbarButtonChecked(IDM_CONNECT_BUTTON));
    EXPECT_FALSE(menuItemGrayed(IDM_CONNECT));
    EXPECT_TRUE(menuItemGrayed(IDM_DISCONNECT));
    EXPECT_TRUE(menuItemGrayed(IDM_COMMAND));
    ASSERT_EQ(recordedBoxes().size(), 1u);
    EXPECT_EQ(recordedBoxes()[0].text, L"Couldn't open the Serial   COM99: port!");
    EXPECT_EQ(recordedBoxes()[0].caption, L"Error!");
    recordedBoxes().clear();
    // The same notice as the user sees it: the system's box, centred over the window.
    // Away from the screen's edges, which a box wider than the window keeps clear of.
    SetWindowPos(window.handle(), nullptr, 400, 300, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    setMessageBoxHandler(nullptr);
    boxSeen = BoxSeen{};
    boxOwner = window.handle();
    const UINT_PTR timer = SetTimer(nullptr, 0, 50, shootBox);
    ASSERT_NE(timer, 0u);
    {
        ModalDeadline deadline("the notice \"Error!\" to open and be answered");
        SendMessageW(menuBarWindow(), TB_CHECKBUTTON, IDM_CONNECT_BUTTON, TRUE);
        window.command(IDM_CONNECT_BUTTON);
        EXPECT_FALSE(deadline.expired()) << deadline.report();
    }
    KillTimer(nullptr, timer);
    answerMessageBoxes();
    ASSERT_TRUE(boxSeen.opened) << "no box opened";
    EXPECT_NEAR((boxSeen.box.left + boxSeen.box.right) / 2,
                (boxSeen.window.left + boxSeen.window.right) / 2, 2);
    EXPECT_NEAR((boxSeen.box.top + boxSeen.box.bottom) / 2,
                (boxSeen.window.top + boxSeen.window.bottom) / 2, 2);

    SendMessageW(menuBarWindow(), TB_CHECKBUTTON, IDM_PAUSE, TRUE);
    window.command(IDM_PAUSE);
    EXPECT_TRUE(pauseFlag.load());
    SendMessageW(menuBarWindow(), TB_CHECKBUTTON, IDM_PAUSE, FALSE);
    window.command(IDM_PAUSE);
    EXPECT_FALSE(pauseFlag.load());

    SendMessageW(menuBarWindow(), TB_CHECKBUTTON, IDM_DETECT, TRUE);
    window.command(IDM_DETECT);
    EXPECT_EQ(protocolMode.load(), 0);
    SendMessageW(menuBarWindow(), TB_CHECKBUTTON, IDM_DETECT, FALSE);
    window.command(IDM_DETECT);
    EXPECT_EQ(protocolMode.load(), 1);

    sendPortNotice(window.handle(), DBT_DEVICEARRIVAL, L"COM7");
    ASSERT_EQ(recordedBoxes().size(), 1u);
    EXPECT_EQ(recordedBoxes()[0].text, L"COM7");
    EXPECT_EQ(recordedBoxes()[0].caption, L"Device plug-in!");

    // The help viewer is not installed here: the request fails silently.
    recordedBoxes().clear();
    HELPINFO help{};
    help.cbSize = sizeof help;
    SendMessageW(window.handle(), WM_HELP, 0, reinterpret_cast<LPARAM>(&help));
    EXPECT_TRUE(recordedBoxes().empty());
    EXPECT_TRUE(IsWindow(window.handle()));
}

// The signal level view in detect mode draws the frame only, and a second instance
// activates the first and ends.
TEST_F(OrvaneWindowTest, SecondStartActivatesTheFirst)
{
    OrvaneWindow window(makeTempFolder(L"single"));
    ASSERT_TRUE(window.ok());
    EXPECT_EQ(runOrvane(GetModuleHandleW(nullptr), SW_SHOW, OrvaneOptions{}), 0);
    EXPECT_TRUE(IsWindow(window.handle()));
    EXPECT_EQ(FindWindowW(L"PELORIN", L"Tarsel Pelorin CE"), window.handle());
}

namespace {

struct AboutSeen {
    bool found = false;
    bool hasIcon = false;
    std::vector<std::wstring> texts;
};
AboutSeen aboutSeen;

void CALLBACK closeAboutBox(HWND, UINT, UINT_PTR timer, DWORD)
{
    HWND about = FindWindowW(nullptr, L"About Tarsel Pelorin CE");
    if (about == nullptr)
        return;
    KillTimer(nullptr, timer);
    aboutSeen.found = true;
    aboutSeen.hasIcon = SendDlgItemMessageW(about, IDC_ABOUT_ICON, STM_GETICON, 0, 0) != 0;
    for (HWND child = GetWindow(about, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
        aboutSeen.texts.push_back(controlText(child));
    }
    SendMessageW(about, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
}

}  // namespace

// Ctrl+A opens the about box (icon 101, the version line, OK ends it); Ctrl+Q is the
// shell's OK command, which closes the program like Exit.
TEST_F(OrvaneWindowTest, AcceleratorsAndAboutBox)
{
    HACCEL table = LoadAcceleratorsW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDR_ACCELERATORS));
    ASSERT_NE(table, nullptr);
    ACCEL entries[8];
    int count = CopyAcceleratorTableW(table, entries, 8);
    ASSERT_EQ(count, 2);
    bool ctrlA = false, ctrlQ = false;
    for (int i = 0; i < count; ++i) {
        ctrlA |=
            entries[i].key == 'A' && entries[i].cmd == IDM_ABOUT && (entries[i].fVirt & FCONTROL);
        ctrlQ |= entries[i].key == 'Q' && entries[i].cmd == IDM_SHELL_OK &&
                 (entries[i].fVirt & FCONTROL);
    }
    EXPECT_TRUE(ctrlA);
    EXPECT_TRUE(ctrlQ);

    std::wstring folder = makeTempFolder(L"about");
    OrvaneWindow window(folder);
    ASSERT_TRUE(window.ok());
    aboutSeen = AboutSeen{};
    SetTimer(nullptr, 0, 100, closeAboutBox);
    window.command(IDM_ABOUT);
    EXPECT_TRUE(aboutSeen.found);
    EXPECT_TRUE(aboutSeen.hasIcon);
    // The product's name, and its version once: the four-part one of the version resource.
    int versionTexts = 0;
    bool named = false;
    for (const std::wstring& text : aboutSeen.texts) {
        named |= text == L"Tarsel Pelorin CE";
        bool numbered = false;
        for (size_t i = 1; i + 1 < text.size(); ++i)
            numbered |= text[i] == L'.' && iswdigit(text[i - 1]) && iswdigit(text[i + 1]);
        if (numbered) {
            ++versionTexts;
            EXPECT_EQ(text, L"Version " PELORIN_VERSION_WTEXT);
        }
    }
    EXPECT_TRUE(named);
    EXPECT_EQ(versionTexts, 1);

    portBaud.store(4800);
    window.command(IDM_SHELL_OK);
    EXPECT_TRUE(pumpUntil([&] { return !IsWindow(window.handle()); }, 3000));
    SettingsRecord saved{};
    std::vector<uint8_t> bytes = readWholeFile(settingsPath(folder));
    ASSERT_EQ(bytes.size(), 180u);
    memcpy(&saved, bytes.data(), 180);
    EXPECT_EQ(saved.portBaud, 4800);
}

namespace {

// Draws the signal level view into a white 240 x 260 picture and counts pixels of a colour
// inside a rectangle.
class SignalPicture {
public:
    SignalPicture()
    {
        screen_ = GetDC(nullptr);
        memory_ = CreateCompatibleDC(screen_);
        bitmap_ = CreateCompatibleBitmap(screen_, 240, 260);
        old_ = SelectObject(memory_, bitmap_);
        RECT all{0, 0, 240, 260};
        FillRect(memory_, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        paintSignalLevel(memory_);
    }
    ~SignalPicture()
    {
        SelectObject(memory_, old_);
        DeleteObject(bitmap_);
        DeleteDC(memory_);
        ReleaseDC(nullptr, screen_);
    }
    int count(COLORREF colour, int left, int top, int right, int bottom) const
    {
        int n = 0;
        for (int x = left; x < right; ++x)
            for (int y = top; y < bottom; ++y)
                n += GetPixel(memory_, x, y) == colour ? 1 : 0;
        return n;
    }
    COLORREF at(int x, int y) const
    {
        return GetPixel(memory_, x, y);
    }

private:
    HDC screen_, memory_;
    HBITMAP bitmap_;
    HGDIOBJ old_;
};

}  // namespace

// The NMEA table: rows in their status colours, discs by elevation and azimuth, the
// in-view count (at most 12) deciding how many are drawn; detect mode draws no entries.
TEST_F(OrvaneWindowTest, SignalLevelViewDrawsTheNmeaTable)
{
    OrvaneWindow window(makeTempFolder(L"signal"));
    ASSERT_TRUE(window.ok());
    GsvRecord gsv{};
    gsv.totalMessages = 4;
    gsv.messageNumber = 4;
    gsv.satellitesInView = 14;
    gsv.satellites[0] = {7, 0, 90, 40, 2};    // used, east horizon: (180, 178)
    gsv.satellites[1] = {9, 90, 0, 30, 1};    // tracked, zenith: (120, 178)
    gsv.satellites[6] = {11, 0, 270, 10, 0};  // weak, west horizon, right column row 0
    // Slot 11 left empty: drawn as satellite 0, red, straight north on the horizon.
    onGsvView(nmeaStreamParser(), gsv);

    protocolMode.store(ProtocolDetect);
    {
        SignalPicture picture;
        EXPECT_EQ(picture.count(RGB(0, 255, 0), 0, 0, 240, 260), 0);
        EXPECT_EQ(picture.count(RGB(255, 0, 0), 0, 0, 240, 260), 0);
        EXPECT_EQ(picture.count(RGB(0, 0, 255), 0, 0, 240, 260), 0);
    }
    protocolMode.store(ProtocolNmea);
    SignalPicture picture;
    // Markers near their place, moved off the E letter and the ring labels they would cover.
    EXPECT_GT(picture.count(RGB(0, 255, 0), 150, 150, 210, 206), 0) << "east horizon";
    EXPECT_GT(picture.count(RGB(0, 0, 255), 92, 150, 148, 206), 0) << "zenith, off the 60 label";
    EXPECT_GT(picture.count(RGB(255, 0, 0), 30, 150, 100, 206), 0) << "west horizon";
    // The empty slot (0/000) is no position: no marker stacks at north.
    EXPECT_EQ(picture.count(RGB(255, 0, 0), 100, 100, 140, 140), 0) << "empty slot at north";
    EXPECT_GT(picture.count(RGB(0, 160, 0), 5, 16, 120, 30), 0) << "row 0, left column";
    EXPECT_GT(picture.count(RGB(0, 0, 255), 5, 30, 120, 44), 0) << "row 1, left column";
    EXPECT_GT(picture.count(RGB(255, 0, 0), 125, 16, 240, 30), 0) << "row 0, right column";
    EXPECT_GT(picture.count(RGB(255, 0, 0), 125, 86, 240, 100), 0) << "entry 11 is drawn";
    protocolMode.store(ProtocolDetect);
}

namespace {

std::atomic<bool> lampFeeding{false};

// A reader's chunks, as far as the lamp sees them: ten, or as many as come until told to stop.
DWORD WINAPI markChunks(void*)
{
    int chunks = 0;
    while (chunks < 10 || lampFeeding.load()) {
        setActivityLamp(true);
        setActivityLamp(false);
        ++chunks;
        Sleep(1);
    }
    return 0;
}

}  // namespace

// A chunk's lamp costs its thread no wait for the window's thread (which may be waiting for
// it to end); the lamp blinks while chunks come and goes dark when they stop.
TEST_F(OrvaneWindowTest, ActivityLampBlinksWithoutHoldingTheReader)
{
    OrvaneWindow window(makeTempFolder(L"lamp"));
    ASSERT_TRUE(window.ok());
    runActivityLamp(true);

    lampFeeding.store(false);
    HANDLE reader = CreateThread(nullptr, 0, markChunks, nullptr, 0, nullptr);
    ASSERT_NE(reader, nullptr);
    // This thread carries out no messages meanwhile, as when it stops a source.
    const DWORD ended = WaitForSingleObject(reader, 5000);
    if (ended != WAIT_OBJECT_0)
        pumpUntil([&] { return WaitForSingleObject(reader, 0) == WAIT_OBJECT_0; }, 10000);
    CloseHandle(reader);
    ASSERT_EQ(ended, WAIT_OBJECT_0) << "marking chunks waited for the window's thread";

    lampFeeding.store(true);
    reader = CreateThread(nullptr, 0, markChunks, nullptr, 0, nullptr);
    ASSERT_NE(reader, nullptr);
    int changes = 0;
    bool last = activityLampState();
    pumpUntil(
        [&] {
            const bool now = activityLampState();
            if (now != last)
                ++changes;
            last = now;
            return changes >= 4;
        },
        5000);
    lampFeeding.store(false);
    pumpUntil([&] { return WaitForSingleObject(reader, 0) == WAIT_OBJECT_0; }, 5000);
    CloseHandle(reader);
    EXPECT_GE(changes, 4) << "the lamp did not blink while chunks came";
    EXPECT_TRUE(pumpUntil([] { return !activityLampState(); }, 2000))
        << "the lamp stayed lit after the chunks stopped";
    runActivityLamp(false);
}

// Each of the status bar's first four parts is as wide as the widest word it shows, in the
// bar's own font; the four leave room for the fifth.
TEST_F(OrvaneWindowTest, StatusPartsHoldTheirWidestWords)
{
    OrvaneWindow window(makeTempFolder(L"status-parts"));
    ASSERT_TRUE(window.ok());
    HWND bar = statusBarWindow();
    ASSERT_NE(bar, nullptr);
    HDC dc = GetDC(bar);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(bar, WM_GETFONT, 0, 0)));
    RECT client{};
    GetClientRect(bar, &client);
    RECT last{};
    SendMessageW(bar, SB_GETRECT, 4, reinterpret_cast<LPARAM>(&last));
    EXPECT_GT(last.right - last.left, 0) << "no room left for the last part";
    const wchar_t* widest[4] = {};
    for (int part = 0; part < 4; ++part) {
        RECT box{};
        ASSERT_TRUE(SendMessageW(bar, SB_GETRECT, part, reinterpret_cast<LPARAM>(&box)));
        LONG widestCx = -1;
        for (const wchar_t* word : kStatusPartSamples[part].words) {
            if (word == nullptr)
                break;
            SIZE size{};
            GetTextExtentPoint32W(dc, word, static_cast<int>(wcslen(word)), &size);
            if (size.cx > widestCx) {
                widestCx = size.cx;
                widest[part] = word;
            }
            // The part's border and the text's inset take a few pixels on each side.
            EXPECT_LE(size.cx + 6, box.right - box.left)
                << "part " << part << " cuts " << narrow(std::wstring(word));
        }
    }
    SelectObject(dc, old);
    ReleaseDC(bar, dc);
    // The picture: each part with its widest words.
    for (int part = 0; part < 4; ++part)
        if (widest[part])
            SendMessageW(bar, SB_SETTEXTW, part, reinterpret_cast<LPARAM>(widest[part]));
    UpdateWindow(bar);
    CreateDirectoryW(artifactPath("").c_str(), nullptr);
    EXPECT_TRUE(saveWindowPicture(window.handle(), artifactPath("orvane_status_parts.bmp")));
}
