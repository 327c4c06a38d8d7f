// The desktop decoder's field reader and text conversions on any text: fields of any
// length and index, numbers of any form, times and dates that are no times and dates.
// Sentence lines never give them more than 199 characters, but nothing in their contract
// says so. The decoder's one-pass field index must agree with the field reader on every
// field of any line within its limit, and its in-place conversions with the conversions
// of the copied field.
#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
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

    // The index, on the text up to the limit of a decoder line.
    const size_t length = std::strlen(line.get());
    if (length < NmeaLineFields::kNmeaLineFieldLimit) {
        NmeaLineFields fields;
        fields.index(line.get());
        NmeaLineFields measured;
        measured.index(line.get(), length);
        FUZZ_CHECK(fields.count() >= 1 && fields.count() <= static_cast<int32_t>(length) + 1);
        for (int32_t i = 0; i <= fields.count() + 1; ++i) {
            char expected[kNmeaFieldSize], actual[kNmeaFieldSize], viaLength[kNmeaFieldSize];
            const bool isPresent = readField(line.get(), i, expected);
            FUZZ_CHECK(fields.read(i, actual) == isPresent);
            FUZZ_CHECK(measured.read(i, viaLength) == isPresent);
            FUZZ_CHECK(std::strcmp(actual, expected) == 0 && std::strcmp(viaLength, expected) == 0);
            FUZZ_CHECK((fields.text(i) != nullptr) == isPresent);
            if (!isPresent) {
                FUZZ_CHECK(fields.length(i) == 0);
                continue;
            }
            FUZZ_CHECK(fields.length(i) >= std::strlen(expected));
            double real = 0;
            int32_t integer = 0;
            FUZZ_CHECK(fields.real(i, real) && fields.integer(i, integer));
            const double referenceReal = decimalToReal(expected);
            FUZZ_CHECK(real == referenceReal || (std::isnan(real) && std::isnan(referenceReal)));
            FUZZ_CHECK(std::signbit(real) == std::signbit(referenceReal));
            FUZZ_CHECK(integer == decimalToInteger(expected));
            UtcTimeOfDay t1{}, t2{};
            FUZZ_CHECK(fields.timeOfDay(i, t1) == readTimeOfDay(expected, t2));
            FUZZ_CHECK(
                t1.hours == t2.hours && t1.minutes == t2.minutes &&
                (t1.seconds == t2.seconds || (std::isnan(t1.seconds) && std::isnan(t2.seconds))));
            NmeaDate d1{}, d2{};
            FUZZ_CHECK(fields.date(i, d1) == readDate(expected, d2));
            FUZZ_CHECK(d1.year == d2.year && d1.month == d2.month && d1.day == d2.day);
        }
    }
    return 0;
}
