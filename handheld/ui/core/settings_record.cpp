#include "settings_record.h"

#include <cstring>

namespace {

void setText(char16_t* field, int units, const char* ascii)
{
    int i = 0;
    for (; i < units - 1 && ascii[i] != '\0'; ++i)
        field[i] = static_cast<char16_t>(ascii[i]);
    for (; i < units; ++i)
        field[i] = u'\0';
}

}  // namespace

SettingsRecord newFileSettingsRecord()
{
    static const char* const kDefaultRates[kNmeaRateCount] = {"1", "0", "5", "5", "1",
                                                              "1", "0", "0", "0", "0"};
    SettingsRecord record{};
    record.ProtocolMode = 0;
    for (int i = 0; i < kNmeaRateCount; ++i)
        setText(record.nmeaRateText[i], kNmeaRateUnits, kDefaultRates[i]);
    record.sirfPageBaud = 38400;
    record.nmeaPageBaud = 9600;
    return record;
}

SettingsRecord settingsRecordFromBytes(const uint8_t* bytes, size_t size)
{
    SettingsRecord record{};
    if (bytes != nullptr)
        std::memcpy(&record, bytes, size < kSettingsRecordSize ? size : kSettingsRecordSize);
    makeSettingsRecordSafe(record);
    return record;
}

void makeSettingsRecordSafe(SettingsRecord& record)
{
    record.portDisplayName[kPortNameUnits - 1] = u'\0';
    for (auto& rate : record.nmeaRateText)
        rate[kNmeaRateUnits - 1] = u'\0';
    if (record.ProtocolMode < 0 || record.ProtocolMode > 2)
        record.ProtocolMode = 0;
}

void settingsRecordToBytes(const SettingsRecord& record, uint8_t (&bytes)[kSettingsRecordSize])
{
    std::memcpy(bytes, &record, kSettingsRecordSize);
}
