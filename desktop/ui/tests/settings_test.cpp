// The settings file ".\Pelorin.INI": defaults, what is read and what is written back,
// relative to the working directory. Each test works in a fresh temp directory.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "app_state.h"
#include "receiver_sources.h"
#include "settings.h"

namespace {

class SettingsFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        GetCurrentDirectoryW(MAX_PATH, previous_);
        directory_ = makeTempDirectory(L"a");
        ASSERT_TRUE(SetCurrentDirectoryW(directory_.c_str()));
        resetProgramState();
    }
    void TearDown() override
    {
        SetCurrentDirectoryW(previous_);
        for (const std::wstring& dir : made_) {
            DeleteFileW((dir + L"\\Pelorin.INI").c_str());
            RemoveDirectoryW(dir.c_str());
        }
    }

    std::wstring makeTempDirectory(const wchar_t* tag)
    {
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        std::wstring dir = std::wstring(temp) + L"pelorin-settings-" +
                           std::to_wstring(GetCurrentProcessId()) + L"-" +
                           std::to_wstring(made_.size()) + tag;
        CreateDirectoryW(dir.c_str(), nullptr);
        made_.push_back(dir);
        return dir;
    }

    static void writeFile(const std::string& text)
    {
        HANDLE f = CreateFileW(L"Pelorin.INI", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(f, INVALID_HANDLE_VALUE);
        DWORD written;
        WriteFile(f, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
        CloseHandle(f);
    }

    static std::string readFile()
    {
        HANDLE f = CreateFileW(L"Pelorin.INI", GENERIC_READ, FILE_SHARE_READ, nullptr,
                               OPEN_EXISTING, 0, nullptr);
        if (f == INVALID_HANDLE_VALUE)
            return "<missing>";
        char buffer[4096];
        DWORD got = 0;
        ReadFile(f, buffer, sizeof buffer, &got, nullptr);
        CloseHandle(f);
        std::string text(buffer, got);
        std::string lines;
        for (char c : text)
            if (c != '\r')
                lines += c;
        return lines;
    }

    wchar_t previous_[MAX_PATH] = {};
    std::wstring directory_;
    std::vector<std::wstring> made_;
};

}  // namespace

// First run: the defaults ("Auto", first trying 9600), and a normal exit writes all four
// keys in their fixed order.
TEST_F(SettingsFile, MissingFileGivesDefaultsAndExitWritesThemInOrder)
{
    loadSettings();
    EXPECT_EQ(std::wstring(portSettings.portName), L"COM1");
    EXPECT_EQ(portSettings.baudRate, 9600u);
    EXPECT_TRUE(baudAuto);
    EXPECT_EQ(autoBaudRate, 0u);
    EXPECT_EQ(deviceId, 29456u);
    EXPECT_EQ(portSettings.byteSize, 8u);
    EXPECT_EQ(portSettings.parity, 0u);
    EXPECT_EQ(portSettings.stopBits, 0u);
    EXPECT_EQ(portSettings.flowControl, 0u);
    EXPECT_EQ(portSettings.xonXoff, FALSE);

    saveSettings();
    EXPECT_EQ(readFile(), "[Pelorin]\nPort=COM1\nProtocol=NMEA\nBaudRate=Auto\nDeviceID=29456\n");
}

// "BaudRate" as files hold it: a number stays that number, "Auto" (any case) hunts from the
// remembered "AutoBaudRate" when it is an offered rate; what was read is written back.
TEST_F(SettingsFile, AutoOrNumberedBaudRateRoundTrips)
{
    struct Case {
        const char* file;
        bool autoBaud;
        DWORD rate;         // portSettings.baudRate after loading
        DWORD remembered;   // autoBaudRate after loading
        const char* saved;  // the file after saving
    };
    const Case cases[] = {
        {"[Pelorin]\r\nBaudRate=Auto\r\nAutoBaudRate=38400\r\n", true, 38400, 38400,
         "[Pelorin]\nBaudRate=Auto\nAutoBaudRate=38400\nPort=COM1\nProtocol=NMEA\nDeviceID="
         "29456\n"},
        {"[Pelorin]\r\nBaudRate=auto\r\n", true, 9600, 0,
         "[Pelorin]\nBaudRate=Auto\nPort=COM1\nProtocol=NMEA\nDeviceID=29456\n"},
        // A remembered rate that is not offered is forgotten.
        {"[Pelorin]\r\nBaudRate=Auto\r\nAutoBaudRate=12345\r\n", true, 9600, 0,
         "[Pelorin]\nBaudRate=Auto\nAutoBaudRate=12345\nPort=COM1\nProtocol=NMEA\nDeviceID="
         "29456\n"},
        {"[Pelorin]\r\nBaudRate=115200\r\n", false, 115200, 0,
         "[Pelorin]\nBaudRate=115200\nPort=COM1\nProtocol=NMEA\nDeviceID=29456\n"},
        // A number chosen after a hunt keeps the hunt's rate for the next "Auto".
        {"[Pelorin]\r\nBaudRate=4800\r\nAutoBaudRate=57600\r\n", false, 4800, 57600,
         "[Pelorin]\nBaudRate=4800\nAutoBaudRate=57600\nPort=COM1\nProtocol=NMEA\nDeviceID="
         "29456\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        resetProgramState();
        writeFile(c.file);
        loadSettings();
        EXPECT_EQ(baudAuto, c.autoBaud);
        EXPECT_EQ(portSettings.baudRate, c.rate);
        EXPECT_EQ(autoBaudRate, c.remembered);
        saveSettings();
        EXPECT_EQ(readFile(), c.saved);
    }
}

// What was written is what the next start reads.
TEST_F(SettingsFile, RoundTrip)
{
    lstrcpynW(portSettings.portName, L"COM12", kPortNameLength);
    portSettings.baudRate = 57600;
    deviceId = 541277;
    saveSettings();

    resetProgramState();
    loadSettings();
    EXPECT_EQ(std::wstring(portSettings.portName), L"COM12");
    EXPECT_EQ(portSettings.baudRate, 57600u);
    EXPECT_EQ(deviceId, 541277u);
}

// A long port name is cut to 9 characters; "Protocol" is never read and always rewritten.
TEST_F(SettingsFile, LongPortIsCutAndProtocolIsAlwaysNmea)
{
    writeFile(
        "[Pelorin]\r\nPort=COM1234567890\r\nProtocol=SiRF\r\nBaudRate=4800\r\nDeviceID=541277\r\n");
    loadSettings();
    EXPECT_EQ(std::wstring(portSettings.portName), L"COM123456");
    EXPECT_EQ(portSettings.baudRate, 4800u);
    EXPECT_EQ(deviceId, 541277u);

    saveSettings();
    EXPECT_EQ(readFile(),
              "[Pelorin]\nPort=COM123456\nProtocol=NMEA\nBaudRate=4800\nDeviceID=541277\n");
}

// A zero baud rate can open no port and would divide the command pacing by zero.
TEST_F(SettingsFile, ZeroBaudRateFallsBackToTheDefault)
{
    writeFile("[Pelorin]\r\nPort=COM2\r\nBaudRate=0\r\n");
    loadSettings();
    EXPECT_EQ(std::wstring(portSettings.portName), L"COM2");
    EXPECT_EQ(portSettings.baudRate, 9600u);
    EXPECT_EQ(deviceId, 29456u);
}

// The file is found relative to the working directory, not the program's folder.
TEST_F(SettingsFile, AnotherWorkingDirectoryHasItsOwnFile)
{
    writeFile("[Pelorin]\r\nPort=COM7\r\nBaudRate=19200\r\n");
    const std::wstring other = makeTempDirectory(L"b");
    ASSERT_TRUE(SetCurrentDirectoryW(other.c_str()));
    loadSettings();
    EXPECT_EQ(std::wstring(portSettings.portName), L"COM1");
    EXPECT_EQ(portSettings.baudRate, 9600u);

    ASSERT_TRUE(SetCurrentDirectoryW(directory_.c_str()));
    loadSettings();
    EXPECT_EQ(std::wstring(portSettings.portName), L"COM7");
    EXPECT_EQ(portSettings.baudRate, 19200u);
}

// A network host that reads back empty (the key without a value, or a NUL as its first
// character) names nothing to connect to: the default host is kept.
TEST_F(SettingsFile, EmptyOrNulNetworkHostKeepsTheDefault)
{
    using namespace std::string_literals;
    struct Case {
        const char* name;
        std::string file;
        const wchar_t* host;
        bool replaced;  // the next network connect says the default stands in
    };
    const Case cases[] = {
        {"a host", "[Pelorin]\r\nSource=1\r\nNetworkHost=gps.local\r\n"s, L"gps.local", false},
        {"no key", "[Pelorin]\r\nSource=1\r\n"s, L"localhost", false},
        {"no value", "[Pelorin]\r\nSource=1\r\nNetworkHost=\r\n"s, L"localhost", true},
        {"NUL first", "[Pelorin]\r\nSource=1\r\nNetworkHost=\0gps.local\r\n"s, L"localhost", true},
        {"NUL alone", "[Pelorin]\r\nSource=1\r\nNetworkHost=\0\r\nNetworkPort=2947\r\n"s,
         L"localhost", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetProgramState();
        writeFile(c.file);
        loadSettings();
        EXPECT_EQ(std::wstring(sourceSettings.networkHost), c.host);
        EXPECT_EQ(sourceSettings.kind, ReceiverSourceKind::Network);
        EXPECT_EQ(networkHostReplaced, c.replaced);
    }
}
