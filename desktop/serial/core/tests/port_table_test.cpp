#include "port_table.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <string>

namespace {

struct NameCase {
    const wchar_t* name;
    uint32_t portNumber;  // 0: no entry
    size_t closingParen;  // checked when portNumber != 0
};

// The number comes from the first "(COM", ends at the first non-digit, and must lie in
// 1 ... 256; anything else gives no entry, and nothing beyond the name is read.
const NameCase kNames[] = {
    {L"Communications Port (COM1)", 1, 25},
    {L"USB-SERIAL CH340 (COM5)", 5, 22},
    {L"Prolific USB-to-Serial Comm Port (COM12)", 12, 39},
    {L"(COM256)", 256, 7},
    {L"(COM257)", 0, 0},
    {L"(COM0)", 0, 0},
    {L"(COM)", 0, 0},
    {L"(COM", 0, 0},
    {L"(CO", 0, 0},
    {L"", 0, 0},
    {L"(COM7", 0, 0},               // no ")" before the end
    {L"Port (COM3 extra)", 3, 16},  // digits stop at the space
    {L"Port (COMx3)", 0, 0},
    {L"Port (COM99999999999999999999)", 0, 0},
    {L"Modem (LPT1)", 0, 0},
    {L"Standard 56000 bps Modem", 0, 0},
    {L"(com4)", 0, 0},             // the marker is upper case
    {L"A (COM2) B (COM9)", 2, 7},  // the first one counts
    {L"A (COMB) B (COM9)", 0, 0},
    {L"(COM1))", 1, 5},
    {L"x(COM4)", 4, 6},
};

TEST(SerialPortNameNumber, ReadsTheNumberOfTheFirstComMarker)
{
    for (const NameCase& c : kNames) {
        const PortNumberMatch match = findPortNumber(c.name, std::wcslen(c.name) + 1);
        const std::string shown = ::testing::PrintToString(std::wstring(c.name));
        EXPECT_EQ(match.portNumber, c.portNumber) << "name " << shown;
        if (c.portNumber != 0) {
            EXPECT_EQ(match.closingParen, c.closingParen) << "name " << shown;
        }
    }
}

TEST(SerialPortNameNumber, StopsAtTheCapacityWhenTheNameHasNoNul)
{
    // Exactly the characters of the buffer, no terminator after them.
    const wchar_t full[] = {L'(', L'C', L'O', L'M', L'8', L')'};
    EXPECT_EQ(findPortNumber(full, 6).portNumber, 8u);
    EXPECT_EQ(findPortNumber(full, 5).portNumber, 0u);  // the ")" lies outside
    EXPECT_EQ(findPortNumber(full, 3).portNumber, 0u);  // "(COM" does not fit
    EXPECT_EQ(findPortNumber(full, 0).portNumber, 0u);
    EXPECT_EQ(findPortNumber(nullptr, 10).portNumber, 0u);
}

class SerialPortTableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Dirty memory first, so the clear is what makes the table empty.
        for (PortTableEntry& e : table) {
            e.portNumber = 77;
            e.present = 1;
            for (wchar_t& ch : e.description)
                ch = L'Z';
        }
        count = 99;
        clearPortTable(table, count);
    }

    std::wstring description(uint32_t port) const
    {
        return table[port - 1].description;
    }
    uint32_t presentEntries() const
    {
        uint32_t n = 0;
        for (const PortTableEntry& e : table)
            n += e.present ? 1 : 0;
        return n;
    }

    PortTableEntry table[kPortTableSize];
    uint32_t count = 0;
};

TEST_F(SerialPortTableTest, ClearLeavesEveryEntryUnusedAndEmpty)
{
    EXPECT_EQ(count, 0u);
    for (const PortTableEntry& e : table) {
        EXPECT_EQ(e.portNumber, 0u);
        EXPECT_EQ(e.present, 0u);
        EXPECT_EQ(e.description[0], L'\0');
        EXPECT_EQ(e.description[kPortDescriptionLength - 1], L'\0');
    }
}

// A friendly name picks the port; the entry's text is the device description.
TEST_F(SerialPortTableTest, FriendlyNameGivesThePortAndDescriptionTheText)
{
    const wchar_t friendly[] = L"Communications Port (COM1)";
    const wchar_t desc[] = L"Communications Port";
    EXPECT_TRUE(addListedDevice(table, count, friendly, 128, desc, 128));
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(table[0].portNumber, 1u);
    EXPECT_EQ(table[0].present, 1u);
    EXPECT_EQ(description(1), L"Communications Port");

    // Description unreadable: the port is still listed, with no text.
    EXPECT_TRUE(addListedDevice(table, count, L"Adapter (COM4)", 128, nullptr, 0));
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(description(4), L"");
}

// Without a friendly name the description is searched and cut after the ")".
TEST_F(SerialPortTableTest, DescriptionStandsInForAMissingFriendlyName)
{
    EXPECT_TRUE(addListedDevice(table, count, nullptr, 0, L"GPS Receiver (COM7) rev B", 128));
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(table[6].portNumber, 7u);
    EXPECT_EQ(description(7), L"GPS Receiver (COM7)");
}

// A friendly name without a usable number skips the device; its description is not tried.
TEST_F(SerialPortTableTest, DevicesWithoutAUsablePortAddNothing)
{
    const wchar_t* const names[] = {L"Standard Modem", L"(COM0)", L"(COM300)", L"(COM"};
    for (const wchar_t* name : names)
        EXPECT_FALSE(addListedDevice(table, count, name, 128, L"Port (COM3)", 128));
    EXPECT_FALSE(addListedDevice(table, count, nullptr, 0, L"Standard Modem", 128));
    EXPECT_FALSE(addListedDevice(table, count, nullptr, 0, nullptr, 0));
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(presentEntries(), 0u);
}

TEST_F(SerialPortTableTest, ADeviceListedTwiceOverwritesItsEntryAndCountsTwice)
{
    EXPECT_TRUE(addListedDevice(table, count, L"First (COM2)", 128, L"First adapter", 128));
    EXPECT_TRUE(addListedDevice(table, count, L"Second (COM2)", 128, nullptr, 0));
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(presentEntries(), 1u);
    EXPECT_EQ(description(2), L"");
}

TEST_F(SerialPortTableTest, ListedAndOpenedPortsSitSideBySide)
{
    EXPECT_TRUE(addListedDevice(table, count, L"Communications Port (COM1)", 128,
                                L"Communications Port", 128));
    EXPECT_TRUE(addOpenedPort(table, count, 3));
    EXPECT_TRUE(addOpenedPort(table, count, 256));
    EXPECT_FALSE(addOpenedPort(table, count, 0));
    EXPECT_FALSE(addOpenedPort(table, count, 257));
    EXPECT_EQ(count, 3u);
    EXPECT_EQ(table[2].portNumber, 3u);
    EXPECT_EQ(table[2].present, 1u);
    EXPECT_EQ(description(3), L"");
    EXPECT_EQ(table[255].portNumber, 256u);
    EXPECT_EQ(description(1), L"Communications Port");
}

TEST_F(SerialPortTableTest, LongTextsAreCutToTheEntryAndStayTerminated)
{
    std::wstring longText(600, L'x');
    EXPECT_TRUE(
        addListedDevice(table, count, L"(COM9)", 128, longText.c_str(), longText.size() + 1));
    EXPECT_EQ(description(9), std::wstring(kPortDescriptionLength - 1, L'x'));

    // The stand-in description, unterminated inside its buffer, is read only up to its bound.
    wchar_t unterminated[8] = {L'A', L'(', L'C', L'O', L'M', L'6', L')', L'B'};
    EXPECT_TRUE(addListedDevice(table, count, nullptr, 0, unterminated, 8));
    EXPECT_EQ(description(6), L"A(COM6)");
}

}  // namespace
