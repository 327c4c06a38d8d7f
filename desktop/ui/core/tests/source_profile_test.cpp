// The source keys of Pelorin.INI: damaged numbers give the defaults, and what is saved
// reads back.
#include <gtest/gtest.h>

#include <cwchar>

#include "source_profile.h"

namespace {

TEST(SourceProfile, NumbersOutOfRangeGiveTheDefaults)
{
    const struct {
        unsigned read;
        ReceiverSourceKind kind;
        uint32_t port;
        uint32_t baud;
    } cases[] = {
        {0, ReceiverSourceKind::SerialPort, 10110, 4800},
        {1, ReceiverSourceKind::Network, 1, 4800},
        {2, ReceiverSourceKind::Recording, 2, 4800},
        {3, ReceiverSourceKind::SerialPort, 3, 4800},
        {299, ReceiverSourceKind::SerialPort, 299, 4800},
        {300, ReceiverSourceKind::SerialPort, 300, 300},
        {65535, ReceiverSourceKind::SerialPort, 65535, 65535},
        {65536, ReceiverSourceKind::SerialPort, 10110, 65536},
        {921600, ReceiverSourceKind::SerialPort, 10110, 921600},
        {921601, ReceiverSourceKind::SerialPort, 10110, 4800},
        {0xFFFFFFFFu, ReceiverSourceKind::SerialPort, 10110, 4800},  // "-1" in the file
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sourceKindFromProfile(c.read), c.kind) << c.read;
        EXPECT_EQ(networkPortFromProfile(c.read), c.port) << c.read;
        EXPECT_EQ(replayBaudFromProfile(c.read), c.baud) << c.read;
    }
}

TEST(SourceProfile, SavedNumbersAndTheirDefaults)
{
    const struct {
        uint32_t value;
        uint32_t defaultValue;
        const wchar_t* text;
        bool written;
    } cases[] = {
        {0, 0, L"0", false},
        {2, 0, L"2", true},
        {10110, 10110, L"10110", false},
        {2947, 10110, L"2947", true},
        {921600, 4800, L"921600", true},
        {0xFFFFFFFFu, 4800, L"4294967295", true},
    };
    for (const auto& c : cases) {
        wchar_t text[kSourceNumberTextLength];
        EXPECT_EQ(sourceNumberText(c.value, c.defaultValue, text), c.written) << c.value;
        EXPECT_STREQ(text, c.text);
    }
}

}  // namespace
