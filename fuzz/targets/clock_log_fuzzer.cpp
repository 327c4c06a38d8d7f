// The clock log's line for any times, offset, fix word and satellite count: in the
// program's buffer it is always one whole ASCII line whose numbers read back exactly; a
// smaller buffer gets the whole line or nothing, never overrun.
#include <cinttypes>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "clock_log_line.h"
#include "fuzz_support.h"

namespace {

class Reader {
public:
    Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    uint8_t byte()
    {
        return at_ < size_ ? data_[at_++] : 0;
    }
    uint64_t bits(int bytes)
    {
        uint64_t v = 0;
        for (int i = 0; i < bytes; ++i)
            v = v << 8 | byte();
        return v;
    }
    // Mostly values a calendar field takes, sometimes any int.
    int field()
    {
        const uint8_t how = byte();
        if (how & 0x80)
            return static_cast<int>(static_cast<uint32_t>(bits(4)));
        return how;
    }
    CalendarTime time()
    {
        CalendarTime t;
        t.year = (byte() & 1) ? field() : 1601 + static_cast<int>(bits(2) % 28000);
        t.month = field();
        t.day = field();
        t.hour = field();
        t.minute = field();
        t.second = field();
        t.milliseconds = field();
        return t;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

// Reads the time at text (as the line writes it) and moves text past it.
bool readTime(const char*& text, CalendarTime* t)
{
    int used = 0;
    if (std::sscanf(text, "%d-%d-%d %d:%d:%d.%d%n", &t->year, &t->month, &t->day, &t->hour,
                    &t->minute, &t->second, &t->milliseconds, &used) != 7)
        return false;
    text += used;
    return true;
}

bool skip(const char*& text, const char* expected)
{
    const size_t n = std::strlen(expected);
    if (std::strncmp(text, expected, n) != 0)
        return false;
    text += n;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Reader in(data, size);
    ClockLogEntry entry;
    entry.oldPcUtc = in.time();
    entry.newPcUtc = in.time();
    entry.offsetMs = static_cast<int64_t>(in.bits(8));
    if (in.byte() & 1)
        entry.offsetMs %= 86400000 * 2;  // most sets are within a day or two
    entry.fix = static_cast<ClockLogFix>(in.byte() % 4);
    entry.satellites = in.field();
    const size_t smallCapacity = in.bits(2);

    char line[kClockLogLineCapacity];
    const size_t length = formatClockLogLine(entry, line, sizeof line);
    FUZZ_CHECK(length > 2 && length < sizeof line && std::strlen(line) == length);
    FUZZ_CHECK(line[length - 2] == '\r' && line[length - 1] == '\n');
    for (size_t i = 0; i + 2 < length; ++i)
        FUZZ_CHECK(line[i] >= 0x20 && line[i] < 0x7F);

    // Every number back, exactly.
    const char* p = line;
    CalendarTime first, old, again;
    FUZZ_CHECK(readTime(p, &first) && first == entry.newPcUtc);
    FUZZ_CHECK(skip(p, " UTC; old PC time "));
    FUZZ_CHECK(readTime(p, &old) && old == entry.oldPcUtc);
    FUZZ_CHECK(skip(p, " UTC; new time "));
    FUZZ_CHECK(readTime(p, &again) && again == entry.newPcUtc);
    FUZZ_CHECK(skip(p, " UTC; offset PC-GPS "));
    FUZZ_CHECK(*p == '+' || *p == '-');
    const bool negative = *p++ == '-';
    FUZZ_CHECK(negative == (entry.offsetMs < 0));
    char* end = nullptr;
    const unsigned long long seconds = std::strtoull(p, &end, 10);
    FUZZ_CHECK(end != p && end[0] == '.' && end[4] == ' ');
    p = end + 1;
    const unsigned long ms = std::strtoul(p, &end, 10);
    FUZZ_CHECK(end == p + 3);
    const uint64_t magnitude = entry.offsetMs < 0 ? 0 - static_cast<uint64_t>(entry.offsetMs)
                                                  : static_cast<uint64_t>(entry.offsetMs);
    FUZZ_CHECK(seconds == magnitude / 1000 && ms == magnitude % 1000);
    p = end;
    FUZZ_CHECK(skip(p, " s; fix "));
    const char* word = entry.fix == ClockLogFix::Gga        ? "GGA"
                       : entry.fix == ClockLogFix::RmcValid ? "RMC A"
                                                            : "none";
    FUZZ_CHECK(skip(p, word));
    FUZZ_CHECK(skip(p, "; satellites "));
    FUZZ_CHECK(std::strtol(p, &end, 10) == entry.satellites);
    FUZZ_CHECK(std::strcmp(end, "\r\n") == 0);

    // Any buffer: the whole line or an empty text.
    const size_t capacity = smallCapacity % (length + 8) + 1;
    std::unique_ptr<char[]> small(new char[capacity]);
    const size_t smallLength = formatClockLogLine(entry, small.get(), capacity);
    if (capacity > length) {
        FUZZ_CHECK(smallLength == length && std::strcmp(small.get(), line) == 0);
    } else {
        FUZZ_CHECK(smallLength == 0 && small[0] == '\0');
    }
    return 0;
}
