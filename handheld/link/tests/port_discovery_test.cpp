// Port discovery against registry entries written into the test's own prefix: the list of
// active drivers, the desktop's SERIALCOMM list when there is none, and the port texts the
// serial link opens.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "driver_registry.h"
#include "message_boxes.h"
#include "port_discovery.h"
#include "serial_link.h"
#include "test_texts.h"
#include "virtual_receiver.h"

namespace {

std::vector<std::wstring> boxTexts;
std::vector<std::wstring> boxCaptions;
std::vector<UINT> boxTypes;

int recordBox(HWND, const wchar_t* text, const wchar_t* caption, UINT type)
{
    boxTexts.push_back(text);
    boxCaptions.push_back(caption);
    boxTypes.push_back(type);
    return IDOK;
}

class PortDiscoveryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setMessageBoxHandler(recordBox);
        boxTexts.clear();
        boxCaptions.clear();
        boxTypes.clear();
        list = CreateWindowExW(0, L"COMBOBOX", L"", CBS_DROPDOWNLIST | WS_VSCROLL, 0, 0, 200, 200,
                               nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(list, nullptr);
    }
    void TearDown() override
    {
        DestroyWindow(list);
        setMessageBoxHandler(nullptr);
    }

    std::vector<std::wstring> entries() const
    {
        std::vector<std::wstring> texts;
        LRESULT count = SendMessageW(list, CB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < count; ++i) {
            wchar_t text[128] = {};
            if (SendMessageW(list, CB_GETLBTEXTLEN, i, 0) < 128)
                SendMessageW(list, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
            texts.push_back(text);
        }
        return texts;
    }

    // A list key of this process's own, so runs never meet.
    static std::wstring ownKey(const wchar_t* name)
    {
        return L"Software\\PelorinDiscoveryTest" + std::to_wstring(GetCurrentProcessId()) + L"\\" +
               name;
    }

    HWND list = nullptr;
};

using Entries = std::vector<std::wstring>;

// The walk over the active drivers: COM drivers with a key of at least three components are
// listed as "component   name", last found first; everything else is left out, and only
// a driver without a name is reported.
TEST_F(PortDiscoveryTest, ActiveDriversAreListedLastFoundFirst)
{
    DriverRegistry active(ownKey(L"Active"));
    // Subkeys are enumerated in name order.
    ASSERT_TRUE(active.addDriver(L"01", L"COM1:", L"Drivers\\BuiltIn\\Serial"));
    ASSERT_TRUE(active.addDriver(L"02", L"COM2:", L"Drivers\\BuiltIn\\IrDA"));
    ASSERT_TRUE(active.addDriver(L"03", L"DSK1:", L"Drivers\\BuiltIn\\Disk"));
    ASSERT_TRUE(active.addDriver(L"04", L"COM3:", L"Drivers\\Serial"));
    ASSERT_TRUE(active.addDriver(L"05", L"COM10:", L"Drivers\\USB\\ClientDrivers\\Modem"));
    ASSERT_TRUE(active.addDriver(L"06", L"COM4:", nullptr));
    ASSERT_TRUE(active.addDriver(L"07", nullptr, L"Drivers\\BuiltIn\\Serial2"));
    ASSERT_TRUE(active.addDriver(L"08", L"com5:", L"Drivers\\BuiltIn\\Lower"));
    ASSERT_TRUE(active.addDriver(L"09", L"COM6:", L"Drivers\\BuiltIn\\"));

    EXPECT_TRUE(enumeratePortsFrom(nullptr, list, {active.listKey().c_str(), nullptr}));
    const Entries expected = {L"   COM6:", L"ClientDrivers   COM10:", L"IrDA   COM2:",
                              L"Serial   COM1:"};
    EXPECT_EQ(entries(), expected);
    ASSERT_EQ(boxTexts.size(), 1u) << "only the driver without a name is reported";
    EXPECT_EQ(boxTexts[0], L"Couldn't find value!");
    EXPECT_EQ(boxCaptions[0], L"Error!");
    EXPECT_EQ(boxTypes[0], static_cast<UINT>(MB_OK));
}

// The entries are inserted at the top of what the list already holds, and are cut at 63
// characters; names too long for the value buffers count as unreadable.
TEST_F(PortDiscoveryTest, EntriesGoOnTopAndLongTextsAreBounded)
{
    SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"earlier"));
    DriverRegistry active(ownKey(L"Long"));
    const std::wstring longComponent(53, L'x');  // the key just fits its buffer
    const std::wstring component63(63, L'c');
    ASSERT_TRUE(active.addDriver(L"1", L"COM1234567:", (L"Drivers\\A\\" + longComponent).c_str()));
    ASSERT_TRUE(active.addDriver(L"2", (L"COM" + std::wstring(70, L'9') + L":").c_str(),
                                 L"Drivers\\BuiltIn\\Serial"));
    ASSERT_TRUE(active.addDriver(L"3", L"COM8:", (L"Drivers\\B\\" + component63 + L"ccc").c_str()));

    EXPECT_TRUE(enumeratePortsFrom(nullptr, list, {active.listKey().c_str(), nullptr}));
    // The third key is longer than its 64-character buffer: unreadable, so skipped silently.
    const Entries expected = {(longComponent + L"   COM1234567:").substr(0, 63), L"earlier"};
    EXPECT_EQ(entries(), expected);
    EXPECT_EQ(boxTexts, (std::vector<std::wstring>{L"Couldn't find value!"}))
        << "the 75-character name does not fit the name buffer";
}

// Without a list of active drivers (a desktop PC) the PC's serial ports are offered in the
// same form; with neither list the failure is reported and nothing is listed.
TEST_F(PortDiscoveryTest, DesktopSerialPortsStandInForTheActiveDrivers)
{
    DriverRegistry desktop(ownKey(L"SERIALCOMM"));
    ASSERT_TRUE(desktop.addValue(L"\\Device\\Serial0", L"COM1"));
    ASSERT_TRUE(desktop.addValue(L"\\Device\\VCP12", L"COM13"));
    ASSERT_TRUE(desktop.addValue(L"\\Device\\Parallel0", L"LPT1"));
    ASSERT_TRUE(desktop.addValue(L"\\Device\\7", L"COM9:"));
    const std::wstring missing = ownKey(L"NoSuchList");

    EXPECT_TRUE(enumeratePortsFrom(nullptr, list, {missing.c_str(), desktop.listKey().c_str()}));
    Entries listed = entries();
    std::sort(listed.begin(), listed.end());
    const Entries expected = {L"7   COM9:", L"Serial   COM1:", L"VCP   COM13:"};
    EXPECT_EQ(listed, expected);
    EXPECT_TRUE(boxTexts.empty());

    SendMessageW(list, CB_RESETCONTENT, 0, 0);
    EXPECT_FALSE(enumeratePortsFrom(nullptr, list, {missing.c_str(), missing.c_str()}));
    EXPECT_TRUE(entries().empty());
    ASSERT_EQ(boxTexts.size(), 1u);
    EXPECT_EQ(boxTexts[0], L"Couldn't open register key!");
    EXPECT_EQ(boxCaptions[0], L"Error!");
    EXPECT_EQ(boxTypes[0], static_cast<UINT>(MB_OK));
}

// The program's own walk: the active drivers win over the desktop's list when both exist,
// and an entry for a port numbered 10 or above names a device the link can open.
TEST_F(PortDiscoveryTest, ListedPortNumberedTenOrAboveOpens)
{
    ASSERT_FALSE(DriverRegistry::keyExists(L"Drivers\\Active")) << "a fresh prefix has none";
    EXPECT_TRUE(enumeratePorts(nullptr, list));
    Entries desktopEntries = entries();
    EXPECT_NE(std::find(desktopEntries.begin(), desktopEntries.end(), L"Serial   COM1:"),
              desktopEntries.end())
        << "Wine lists its COM1 as \\Device\\Serial0";

    VirtualReceiver device;
    ASSERT_TRUE(device.ok());
    ASSERT_GE(device.comNumber(), 10);
    {
        DriverRegistry active(L"Drivers\\Active");
        ASSERT_TRUE(active.addDriver(L"PelorinTest", (device.comName() + L":").c_str(),
                                     L"Drivers\\BuiltIn\\Serial"));
        SendMessageW(list, CB_RESETCONTENT, 0, 0);
        EXPECT_TRUE(enumeratePorts(nullptr, list));
        const Entries expected = {L"Serial   " + device.comName() + L":"};
        ASSERT_EQ(entries(), expected);

        HANDLE port = openPort(nullptr, expected[0].c_str(), 4800);
        EXPECT_NE(port, INVALID_HANDLE_VALUE) << narrow(expected[0]);
        if (port != INVALID_HANDLE_VALUE) {
            EXPECT_EQ(device.lineBaud(), 4800u);
            CloseHandle(port);
        }
    }
    EXPECT_FALSE(DriverRegistry::keyExists(L"Drivers")) << "the test's keys are gone again";
    EXPECT_TRUE(boxTexts.empty()) << narrow(boxTexts.empty() ? L"" : boxTexts[0]);
}

}  // namespace
