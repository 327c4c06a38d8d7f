// The shared NMEA core on any bytes: the framer in random chunks (every line the same as
// with the stream in one piece, within its bound, from a start character, without line
// ends or bytes that are no text), the checksum verdict against a sum of the target's own,
// the field index against a plain split, and every field reader on every field.
#include <cctype>
#include <cmath>
#include <string>
#include <vector>

#include "field_index.h"
#include "field_values.h"
#include "fuzz_support.h"
#include "line_framer.h"
#include "sentence_checksum.h"

namespace {

struct Framed {
    std::vector<std::string> lines;
    std::vector<int> events;
};

Framed frameAll(const uint8_t* data, size_t size, ChunkCutter* cutter)
{
    NmeaLineFramer framer;
    Framed out;
    for (size_t at = 0; at < size;) {
        const size_t n = cutter != nullptr ? cutter->chunkSize(size - at) : size - at;
        size_t done = 0;
        while (done < n) {
            NmeaFrameEvent event;
            const size_t took = framer.take(data + at + done, n - done, event);
            FUZZ_CHECK(took > 0 && took <= n - done);
            FUZZ_CHECK(event == NmeaFrameEvent::None ? took == n - done : true);
            FUZZ_CHECK(framer.heldLength() <= kNmeaLineLimit);
            done += took;
            if (event != NmeaFrameEvent::None)
                out.events.push_back(static_cast<int>(event));
            if (event == NmeaFrameEvent::Line)
                out.lines.emplace_back(framer.line(), framer.lineLength());
        }
        at += n;
    }
    return out;
}

// The verdict by the rule as written: the first '*' three from the end, two hex digits.
NmeaChecksum modelVerdict(const std::string& line)
{
    const size_t star = line.find('*');
    if (star == std::string::npos)
        return NmeaChecksum::Missing;
    if (star == 0 || star + 3 != line.size() ||
        !std::isxdigit(static_cast<unsigned char>(line[star + 1])) ||
        !std::isxdigit(static_cast<unsigned char>(line[star + 2])))
        return NmeaChecksum::Wrong;
    unsigned sum = 0;
    for (size_t i = 1; i < star; ++i)
        sum ^= static_cast<unsigned char>(line[i]);
    const unsigned declared =
        static_cast<unsigned>(std::stoul(line.substr(star + 1, 2), nullptr, 16));
    return sum == declared ? NmeaChecksum::Good : NmeaChecksum::Wrong;
}

void checkFields(const std::string& line)
{
    NmeaFieldIndex index;
    index.index(line.data(), line.size());
    // A plain split of the text between the start character and the first '*'.
    const size_t star = line.find('*');
    const std::string body =
        line.substr(1, star == std::string::npos ? std::string::npos : star - 1);
    std::vector<std::string> parts(1);
    for (char c : body) {
        if (c == ',')
            parts.emplace_back();
        else
            parts.back() += c;
    }
    FUZZ_CHECK(index.count() == static_cast<int>(parts.size()));
    FUZZ_CHECK(index.hasChecksum() == (star != std::string::npos));
    for (int i = 0; i < index.count(); ++i) {
        const char* text = index.text(i);
        const size_t n = index.length(i);
        FUZZ_CHECK(std::string(text, n) == parts[static_cast<size_t>(i)]);
        NmeaDecimal d;
        if (readNmeaDecimal(text, n, d)) {
            FUZZ_CHECK(std::isfinite(d.value) && d.scale <= kNmeaDecimalDigits);
            // The sign is the text's; digits held mean a value (they may be the first
            // eighteen zeros of a longer one).
            FUZZ_CHECK(d.value == 0 || (d.value < 0) == d.negative);
            FUZZ_CHECK(d.digits == 0 || d.value != 0);
        }
        int32_t integer;
        if (readNmeaInteger(text, n, integer))
            FUZZ_CHECK(readNmeaDecimal(text, n, d) && d.value == integer);
        uint8_t hex;
        if (readNmeaHexDigit(text, n, hex))
            FUZZ_CHECK(hex < 16 && n == 1);
        NmeaFieldTime time;
        if (readNmeaTime(text, n, time))
            FUZZ_CHECK(time.hours < 24 && time.minutes < 60 && time.seconds >= 0 &&
                       time.seconds < 61);
        NmeaFieldDate date;
        if (readNmeaDate(text, n, date))
            FUZZ_CHECK(date.day >= 1 && date.day <= 31 && date.month >= 1 && date.month <= 12 &&
                       date.year < 100);
        if (i + 1 < index.count()) {
            NmeaCoordinate c;
            if (readNmeaLatitude(text, n, index.text(i + 1), index.length(i + 1), c))
                FUZZ_CHECK(std::fabs(c.degrees) <= 90.0);
            if (readNmeaLongitude(text, n, index.text(i + 1), index.length(i + 1), c))
                FUZZ_CHECK(std::fabs(c.degrees) <= 180.0);
        }
    }
    FUZZ_CHECK(index.text(index.count()) == nullptr && index.length(-1) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ChunkCutter cutter(data, size, 0x6e6d6561);
    const Framed whole = frameAll(data, size, nullptr);
    const Framed chunked = frameAll(data, size, &cutter);
    FUZZ_CHECK(whole.lines == chunked.lines);
    FUZZ_CHECK(whole.events == chunked.events);
    for (const std::string& line : whole.lines) {
        FUZZ_CHECK(!line.empty() && line.size() <= kNmeaLineLimit);
        FUZZ_CHECK(isNmeaLineStart(static_cast<uint8_t>(line[0])));
        for (size_t i = 1; i < line.size(); ++i) {
            const unsigned char c = static_cast<unsigned char>(line[i]);
            FUZZ_CHECK((c >= 0x20 && c < 0x7F && c != '$' && c != '!') || c == '\t');
        }
        FUZZ_CHECK(checkNmeaChecksum(line.data(), line.size()) == modelVerdict(line));
        checkFields(line);
    }
    return 0;
}
