#include "source_settings.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <string>

namespace {

using namespace std::string_literals;

SourceSettings parse(const std::wstring& text)
{
    return parseSourceSettings(text.data(), text.size());
}

// What the program writes it reads back.
TEST(SourceSettings, RoundTrip)
{
    SourceSettings settings;
    settings.kind = SourceKind::Recording;
    wcscpy(settings.networkHost, L"gps-bridge.local");
    settings.networkPort = 2947;
    wcscpy(settings.recordingPath, L"\\My Documents\\Recording-20261224-080000.raw");
    settings.recordingBaud = 38400;
    wchar_t text[1024];
    ASSERT_GT(formatSourceSettings(settings, text, 1024), 0u);
    const SourceSettings back = parse(text);
    EXPECT_EQ(back.kind, SourceKind::Recording);
    EXPECT_STREQ(back.networkHost, L"gps-bridge.local");
    EXPECT_EQ(back.networkPort, 2947u);
    EXPECT_STREQ(back.recordingPath, settings.recordingPath);
    EXPECT_EQ(back.recordingBaud, 38400u);
    EXPECT_EQ(formatSourceSettings(settings, text, 10), 0u);
}

// Missing, damaged and hand-edited files load with the defaults where they are wrong.
TEST(SourceSettings, DamageFallsBackToDefaults)
{
    struct Case {
        const wchar_t* name;
        std::wstring text;
        SourceKind kind;
        uint32_t port;
        uint32_t baud;
        const wchar_t* host;
        bool hostRefused = false;  // the program says the default stands in
    } const cases[] = {
        {L"empty", L"", SourceKind::SerialPort, 10110, 4800, L"localhost"},
        {L"bom and lf", L"\xFEFFSource=1\nNetworkPort=5000\n", SourceKind::Network, 5000, 4800,
         L"localhost"},
        {L"unknown source", L"Source=7\r\n", SourceKind::SerialPort, 10110, 4800, L"localhost"},
        {L"port zero", L"NetworkPort=0\r\n", SourceKind::SerialPort, 10110, 4800, L"localhost"},
        {L"port too big", L"NetworkPort=70000\r\n", SourceKind::SerialPort, 10110, 4800,
         L"localhost"},
        {L"letters", L"ReplayBaudRate=fast\r\nSource=x\r\n", SourceKind::SerialPort, 10110, 4800,
         L"localhost"},
        {L"baud 1", L"ReplayBaudRate=1\r\n", SourceKind::SerialPort, 10110, 4800, L"localhost"},
        {L"empty host", L"NetworkHost=\r\n", SourceKind::SerialPort, 10110, 4800, L"localhost",
         true},
        {L"no equals, junk", L"garbage line\r\n=\r\nSource\r\n", SourceKind::SerialPort, 10110,
         4800, L"localhost"},
        {L"host too long", L"NetworkHost=" + std::wstring(300, L'a') + L"\r\n",
         SourceKind::SerialPort, 10110, 4800, L"localhost", true},
        {L"NUL first in host", L"Source=1\r\nNetworkHost=\0gps.local\r\n"s, SourceKind::Network,
         10110, 4800, L"localhost", true},
        {L"NUL inside host", L"NetworkHost=gps\0.local\r\nNetworkPort=2947\r\n"s,
         SourceKind::SerialPort, 2947, 4800, L"localhost", true},
        {L"NUL alone as host", L"NetworkHost=\0\r\n"s, SourceKind::SerialPort, 10110, 4800,
         L"localhost", true},
    };
    for (const Case& c : cases) {
        const SourceSettings s = parse(c.text);
        EXPECT_EQ(s.kind, c.kind) << c.name;
        EXPECT_EQ(s.networkPort, c.port) << c.name;
        EXPECT_EQ(s.recordingBaud, c.baud) << c.name;
        EXPECT_STREQ(s.networkHost, c.host) << c.name;
        EXPECT_EQ(s.hostRefused, c.hostRefused) << c.name;
    }
}

}  // namespace
