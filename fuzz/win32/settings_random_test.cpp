// ".\Pelorin.INI" of random content, read by the program's loadSettings through the
// platform's private-profile functions: binary garbage, huge lines, a missing or broken
// section, absurd values. Whatever the file holds, the settings must come out safe to use
// (a terminated port name of at most 9 characters, a baud rate that is not 0, the fixed line
// settings untouched), well-formed keys must still be found, and what saveSettings writes
// must read back the same. Each case is built from a fixed seed, printed when it fails.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app_state.h"
#include "settings.h"

namespace {

class Random {
public:
    explicit Random(uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull | 1) {}
    uint32_t next()
    {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 7;
        state_ ^= state_ << 17;
        return static_cast<uint32_t>(state_ >> 16);
    }
    uint32_t below(uint32_t n)
    {
        return next() % n;
    }
    std::string bytes(size_t n)
    {
        std::string s;
        for (size_t i = 0; i < n; ++i)
            s += static_cast<char>(next() & 0xFF);
        return s;
    }
    // Printable text without line ends, so it stays one value.
    std::string word(size_t n)
    {
        static const char kChars[] = "COMcom0123456789:;=[] \t\"'#-+xX.,\\/";
        std::string s;
        for (size_t i = 0; i < n; ++i)
            s += kChars[below(sizeof kChars - 1)];
        return s;
    }

private:
    uint64_t state_;
};

class SettingsRandomFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        GetCurrentDirectoryW(MAX_PATH, previous_);
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        directory_ = std::wstring(temp) + L"pelorin-settings-random-" +
                     std::to_wstring(GetCurrentProcessId());
        CreateDirectoryW(directory_.c_str(), nullptr);
        ASSERT_TRUE(SetCurrentDirectoryW(directory_.c_str()));
    }
    void TearDown() override
    {
        DeleteFileW(L"Pelorin.INI");
        SetCurrentDirectoryW(previous_);
        RemoveDirectoryW(directory_.c_str());
    }

    static void writeFile(const std::string& content)
    {
        HANDLE f = CreateFileW(L"Pelorin.INI", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(f, INVALID_HANDLE_VALUE);
        DWORD written = 0;
        WriteFile(f, content.data(), static_cast<DWORD>(content.size()), &written, nullptr);
        CloseHandle(f);
    }

    // The settings after loading this content, checked for safety.
    static void loadAndCheck(const std::string& content, const std::string& what)
    {
        writeFile(content);
        resetProgramState();
        loadSettings();
        SCOPED_TRACE(what);
        size_t length = 0;
        while (length < static_cast<size_t>(kPortNameLength) &&
               portSettings.portName[length] != L'\0')
            ++length;
        EXPECT_LT(length, static_cast<size_t>(kPortNameLength)) << "port name not terminated";
        EXPECT_NE(portSettings.baudRate, 0u);
        EXPECT_EQ(portSettings.byteSize, 8u);
        EXPECT_EQ(portSettings.parity, 0u);
        EXPECT_EQ(portSettings.stopBits, 0u);
        EXPECT_EQ(portSettings.flowControl, 0u);
        EXPECT_EQ(portSettings.xonXoff, FALSE);
    }

    // What the program writes back is what it reads next time.
    static void saveAndReload(const std::string& what)
    {
        SCOPED_TRACE(what);
        const std::wstring port = portSettings.portName;
        const DWORD baud = portSettings.baudRate;
        const DWORD device = deviceId;
        DeleteFileW(L"Pelorin.INI");
        saveSettings();
        resetProgramState();
        loadSettings();
        EXPECT_EQ(portSettings.baudRate, baud);
        EXPECT_EQ(deviceId, device);
        // Names of the characters a port is named with survive unchanged (the platform trims
        // blanks and quotes around any value, which no port name has).
        if (port.find_first_not_of(L"COMcom0123456789:") == std::wstring::npos) {
            EXPECT_EQ(port, portSettings.portName);
        }
    }

    wchar_t previous_[MAX_PATH] = {};
    std::wstring directory_;
};

std::string caseName(const char* kind, uint32_t seed)
{
    return std::string(kind) + " seed " + std::to_string(seed);
}

// Random bytes of any length: nothing the file holds is trusted.
TEST_F(SettingsRandomFile, BinaryGarbageGivesSafeSettings)
{
    for (uint32_t seed = 1; seed <= 200; ++seed) {
        Random r(seed);
        std::string content = r.bytes(r.below(4096));
        // Some with the section header and keys inside the garbage.
        if (seed % 3 == 0)
            content = r.bytes(r.below(64)) + "\r\n[Pelorin]\r\nPort=" + r.bytes(r.below(40)) +
                      "\r\nBaudRate=" + r.bytes(r.below(12)) + "\r\nDeviceID=" + r.bytes(8) +
                      content;
        loadAndCheck(content, caseName("garbage", seed));
        saveAndReload(caseName("garbage", seed));
    }
}

// Lines far longer than any buffer of the program, in and around the section.
TEST_F(SettingsRandomFile, HugeLinesGiveSafeSettings)
{
    for (uint32_t seed = 1; seed <= 8; ++seed) {
        Random r(seed);
        const size_t huge = 20000 + r.below(200000);
        std::string content;
        switch (seed % 4) {
        case 0:
            content = "[Pelorin]\r\nPort=" + r.word(huge) + "\r\nBaudRate=4800\r\n";
            break;
        case 1:
            content = "[Pelorin]\r\nBaudRate=" + std::string(huge, '9') +
                      "\r\nDeviceID=" + std::string(huge, '7') + "\r\n";
            break;
        case 2:
            content = "[" + r.word(huge) + "]\r\nPort=COM5\r\n[Pelorin]\r\nPort=COM6\r\n";
            break;
        default:
            content = r.word(huge) + "\r\n[Pelorin]\r\n" + r.word(huge) + "=1\r\nPort=COM7\r\n";
            break;
        }
        loadAndCheck(content, caseName("huge", seed));
        if (seed % 4 == 2) {
            EXPECT_EQ(std::wstring(portSettings.portName), L"COM6");
        } else if (seed % 4 == 3) {
            EXPECT_EQ(std::wstring(portSettings.portName), L"COM7");
        }
        saveAndReload(caseName("huge", seed));
    }
}

// No section, another section, a header that never closes: the defaults.
TEST_F(SettingsRandomFile, MissingSectionGivesTheDefaults)
{
    const std::vector<std::string> files = {
        "",
        "Port=COM9\r\nBaudRate=4800\r\n",
        "[Other]\r\nPort=COM9\r\nBaudRate=4800\r\nDeviceID=541277\r\n",
        "[Pelorinx]\r\nPort=COM9\r\n",
        "[Pelorin\r\nPort=COM9\r\n",
        std::string("\0\0\0\0[Pelorin]", 13),
    };
    for (size_t i = 0; i < files.size(); ++i) {
        loadAndCheck(files[i], "file " + std::to_string(i));
        EXPECT_EQ(std::wstring(portSettings.portName), L"COM1") << "file " << i;
        EXPECT_EQ(portSettings.baudRate, 9600u) << "file " << i;
        EXPECT_EQ(deviceId, kDeviceIdSirf) << "file " << i;
    }
}

// Random values in a well-formed file: the port is cut to 9 characters, numbers are taken
// as the platform reads them, and a rate read as 0 falls back to 9600.
TEST_F(SettingsRandomFile, RandomValuesInAWellFormedFile)
{
    const std::vector<std::string> numbers = {
        "0",       "-1",  "-9600", "4294967295", "4294967296", "99999999999999999999",
        "0x2580",  "abc", "",      " 19200 ",    "+57600",     "12ab",
        "\"4800\""};
    for (uint32_t seed = 1; seed <= 200; ++seed) {
        Random r(seed);
        const std::string port = r.word(r.below(30));
        const std::string baud = seed % 2 ? numbers[r.below(static_cast<uint32_t>(numbers.size()))]
                                          : std::to_string(r.next());
        const std::string device = numbers[r.below(static_cast<uint32_t>(numbers.size()))];
        const std::string content = "; written by hand\r\n[Pelorin]\r\nPort=" + port +
                                    "\r\nBaudRate=" + baud + "\r\nDeviceID=" + device +
                                    "\r\nProtocol=" + r.bytes(r.below(20)) + "\r\n";
        loadAndCheck(content, caseName("values", seed));
        if (baud == "0" || baud == "abc" || baud.empty()) {
            EXPECT_EQ(portSettings.baudRate, 9600u) << baud;
        }
        if (baud == "+57600") {
            EXPECT_EQ(portSettings.baudRate, 57600u);
        }
        saveAndReload(caseName("values", seed));
    }
}

}  // namespace
