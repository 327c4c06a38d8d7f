#include "settings_record.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

std::u16string text(const char16_t* units, int capacity)
{
    std::u16string out;
    for (int i = 0; i < capacity && units[i] != u'\0'; ++i)
        out.push_back(units[i]);
    return out;
}

SettingsRecord recordWith(const char16_t* name, int32_t mode, int32_t baud)
{
    SettingsRecord record = newFileSettingsRecord();
    record.ProtocolMode = mode;
    std::u16string value(name);
    for (size_t i = 0; i < value.size() && i < kPortNameUnits - 1; ++i)
        record.portDisplayName[i] = value[i];
    record.portBaud = baud;
    return record;
}

}  // namespace

// A new file starts detecting, with the NMEA page's default rates and the two page bauds.
TEST(SettingsRecord, NewFileHasTheDocumentedValues)
{
    SettingsRecord record = newFileSettingsRecord();
    EXPECT_EQ(record.ProtocolMode, 0);
    EXPECT_EQ(text(record.portDisplayName, kPortNameUnits), u"");
    EXPECT_EQ(record.portBaud, 0);
    const char16_t* rates[kNmeaRateCount] = {u"1", u"0", u"5", u"5", u"1",
                                             u"1", u"0", u"0", u"0", u"0"};
    for (int i = 0; i < kNmeaRateCount; ++i)
        EXPECT_EQ(text(record.nmeaRateText[i], kNmeaRateUnits), rates[i]) << "rate " << i;
    EXPECT_EQ(record.sirfPageBaud, 38400);
    EXPECT_EQ(record.nmeaPageBaud, 9600);

    uint8_t bytes[kSettingsRecordSize];
    settingsRecordToBytes(record, bytes);
    // The file layout, byte by byte where it matters: rates start at 72 as UTF-16 "1\0".
    EXPECT_EQ(bytes[72], '1');
    EXPECT_EQ(bytes[73], 0);
    EXPECT_EQ(bytes[72 + 2 * 5 * 2], '5');  // third rate (GSA)
    EXPECT_EQ(bytes[172] | bytes[173] << 8 | bytes[174] << 16, 38400);
    EXPECT_EQ(bytes[176] | bytes[177] << 8, 9600);
}

// A whole record survives the trip to bytes and back unchanged.
TEST(SettingsRecord, RoundTripsThroughBytes)
{
    SettingsRecord record = recordWith(u"Serial   COM20:", 2, 38400);
    record.sirfPageBaud = 57600;
    uint8_t bytes[kSettingsRecordSize];
    settingsRecordToBytes(record, bytes);
    SettingsRecord back = settingsRecordFromBytes(bytes, sizeof bytes);
    EXPECT_EQ(std::memcmp(&back, &record, sizeof record), 0);
    EXPECT_EQ(bytes[0], 2);
    EXPECT_EQ(bytes[4], 'S');
    EXPECT_EQ(bytes[68] | bytes[69] << 8, 38400);
}

// Damaged files: whatever they hold, the loaded record is terminated and has a known mode.
TEST(SettingsRecord, DamagedFilesLoadSafely)
{
    SettingsRecord good = recordWith(u"Serial   COM1:", 1, 4800);
    uint8_t goodBytes[kSettingsRecordSize];
    settingsRecordToBytes(good, goodBytes);

    struct Case {
        const char* name;
        size_t size;
        int32_t expectedMode;
        std::u16string expectedName;
        int32_t expectedBaud;
    };
    const Case cases[] = {
        {"empty file", 0, 0, u"", 0},
        {"only the mode", 4, 1, u"", 0},
        {"cut inside the name", 4 + 2 * 6, 1, u"Serial", 0},
        {"cut before the baud", 68, 1, u"Serial   COM1:", 0},
        {"whole record", kSettingsRecordSize, 1, u"Serial   COM1:", 4800},
    };
    for (const Case& c : cases) {
        SettingsRecord loaded = settingsRecordFromBytes(goodBytes, c.size);
        EXPECT_EQ(loaded.ProtocolMode, c.expectedMode) << c.name;
        EXPECT_EQ(text(loaded.portDisplayName, kPortNameUnits), c.expectedName) << c.name;
        EXPECT_EQ(loaded.portBaud, c.expectedBaud) << c.name;
    }

    // A name field of 32 non-zero units and rate texts without terminators.
    uint8_t unterminated[kSettingsRecordSize];
    std::memset(unterminated, 'A', sizeof unterminated);
    SettingsRecord loaded = settingsRecordFromBytes(unterminated, sizeof unterminated);
    EXPECT_EQ(loaded.portDisplayName[kPortNameUnits - 1], u'\0');
    EXPECT_EQ(text(loaded.portDisplayName, kPortNameUnits).size(), kPortNameUnits - 1u);
    for (auto& rate : loaded.nmeaRateText)
        EXPECT_EQ(rate[kNmeaRateUnits - 1], u'\0');
    EXPECT_EQ(loaded.ProtocolMode, 0) << "0x41414141 is no protocol";

    for (int32_t mode : {-1, 3, 7, 0x7fffffff}) {
        SettingsRecord bad = recordWith(u"Serial   COM1:", mode, 9600);
        settingsRecordToBytes(bad, goodBytes);
        EXPECT_EQ(settingsRecordFromBytes(goodBytes, sizeof goodBytes).ProtocolMode, 0) << mode;
    }
    for (int32_t mode : {0, 1, 2}) {
        SettingsRecord fine = recordWith(u"Serial   COM1:", mode, 9600);
        settingsRecordToBytes(fine, goodBytes);
        EXPECT_EQ(settingsRecordFromBytes(goodBytes, sizeof goodBytes).ProtocolMode, mode);
    }
}
