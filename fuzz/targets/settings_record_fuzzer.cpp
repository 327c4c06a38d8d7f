// "Pelorin.dat" of any content and length (the driver keeps inputs at 0 to 400 bytes): the
// record the program makes of it must be safe to use, keep every byte it can, survive a
// write and a second read unchanged, and give a port name the link can open.
#include <cstddef>
#include <cwchar>
#include <initializer_list>
#include <memory>

#include "fuzz_support.h"
#include "port_name.h"
#include "settings_record.h"

namespace {

int32_t littleEndian32(const uint8_t* at)
{
    return static_cast<int32_t>(static_cast<uint32_t>(at[0]) | (static_cast<uint32_t>(at[1]) << 8) |
                                (static_cast<uint32_t>(at[2]) << 16) |
                                (static_cast<uint32_t>(at[3]) << 24));
}

bool sameRecord(const SettingsRecord& a, const SettingsRecord& b)
{
    uint8_t x[kSettingsRecordSize];
    uint8_t y[kSettingsRecordSize];
    settingsRecordToBytes(a, x);
    settingsRecordToBytes(b, y);
    return std::memcmp(x, y, kSettingsRecordSize) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The file's bytes in a buffer of exactly their size.
    std::unique_ptr<uint8_t[]> file(new uint8_t[size == 0 ? 1 : size]);
    if (size > 0)
        std::memcpy(file.get(), data, size);
    const SettingsRecord record = settingsRecordFromBytes(size == 0 ? nullptr : file.get(), size);

    FUZZ_CHECK(record.ProtocolMode >= 0 && record.ProtocolMode <= 2);
    FUZZ_CHECK(terminatedWithin(record.portDisplayName, kPortNameUnits));
    for (const auto& rate : record.nmeaRateText)
        FUZZ_CHECK(terminatedWithin(rate, kNmeaRateUnits));

    // The numbers are taken as stored; what the file does not cover reads 0.
    const size_t offsets[] = {offsetof(SettingsRecord, portBaud),
                              offsetof(SettingsRecord, sirfPageBaud),
                              offsetof(SettingsRecord, nmeaPageBaud)};
    const int32_t values[] = {record.portBaud, record.sirfPageBaud, record.nmeaPageBaud};
    for (int i = 0; i < 3; ++i) {
        if (size >= offsets[i] + 4) {
            FUZZ_CHECK(values[i] == littleEndian32(data + offsets[i]));
        } else if (size <= offsets[i]) {
            FUZZ_CHECK(values[i] == 0);
        }
    }
    if (size >= 4) {
        const int32_t stored = littleEndian32(data);
        FUZZ_CHECK(record.ProtocolMode == (stored >= 0 && stored <= 2 ? stored : 0));
    }

    // Written back and read again: the same record.
    uint8_t bytes[kSettingsRecordSize];
    settingsRecordToBytes(record, bytes);
    FUZZ_CHECK(sameRecord(settingsRecordFromBytes(bytes, sizeof bytes), record));

    // As the program uses the port name: widened into its own 32-unit buffer, the device name
    // found in it and the path the link opens.
    wchar_t portDisplayName[kPortNameUnits];
    for (int i = 0; i < kPortNameUnits; ++i)
        portDisplayName[i] = record.portDisplayName[i];
    const wchar_t* device = portDeviceNameOf(portDisplayName);
    FUZZ_CHECK(device >= portDisplayName && device < portDisplayName + kPortNameUnits);
    FUZZ_CHECK(
        terminatedWithin(device, static_cast<size_t>(portDisplayName + kPortNameUnits - device)));
    for (size_t capacity : {size_t{1}, size_t{8}, size_t{40}}) {
        std::unique_ptr<wchar_t[]> path(new wchar_t[capacity]);
        if (portOpenPathOf(device, path.get(), capacity)) {
            FUZZ_CHECK(terminatedWithin(path.get(), capacity));
            FUZZ_CHECK(std::wcsncmp(path.get(), L"\\\\.\\", 4) == 0);
        }
    }
    return 0;
}
