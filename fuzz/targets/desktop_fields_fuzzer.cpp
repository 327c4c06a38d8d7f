// The desktop decoder's field reader and text conversions on any text: fields of any
// length and index, numbers of any form, times and dates that are no times and dates.
// Sentence lines never give them more than 199 characters, but nothing in their contract
// says so.
#include <fuzzer/FuzzedDataProvider.h>

#include <memory>
#include <string>

#include "fuzz_support.h"
#include "nmea_fields.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider in(data, size);
    const int32_t index = in.ConsumeIntegralInRange<int32_t>(-2, 40);
    const std::string rest = in.ConsumeRemainingBytesAsString();
    // An exact-size copy, so a read past the terminator is caught.
    std::unique_ptr<char[]> line(new char[rest.size() + 1]);
    std::memcpy(line.get(), rest.c_str(), rest.size() + 1);

    char field[kNmeaFieldSize];
    std::memset(field, 'x', sizeof field);
    const bool present = readField(line.get(), index, field);
    FUZZ_CHECK(terminatedWithin(field, sizeof field));
    FUZZ_CHECK(present == (field[0] != '\0'));

    decimalToReal(line.get());
    decimalToInteger(line.get());
    UtcTimeOfDay time{7, 8, 9.0};
    const bool timeRead = readTimeOfDay(line.get(), time);
    FUZZ_CHECK(timeRead == (std::strlen(line.get()) >= 6));
    NmeaDate date{1, 2, 3};
    readDate(line.get(), date);
    if (present) {
        decimalToReal(field);
        decimalToInteger(field);
        readTimeOfDay(field, time);
        readDate(field, date);
    }
    return 0;
}
