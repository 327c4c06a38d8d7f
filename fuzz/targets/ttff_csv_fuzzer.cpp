// The TTFF bench's CSV rows for trials of any values (kinds and outcomes beyond the known
// ones, any milestone times, any hdop bits): in the bench window's row buffer every row is
// one whole line with the header's columns, and each number reads back to what went in
// within its decimals. Smaller buffers are never overrun and always hold a terminated text.
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "fuzz_support.h"
#include "ttff_bench.h"

namespace {

constexpr size_t kRowBuffer = 256;  // the bench window's

class Reader {
public:
    Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    uint8_t byte()
    {
        return at_ < size_ ? data_[at_++] : 0;
    }
    uint32_t u32()
    {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v = v << 8 | byte();
        return v;
    }
    double real()
    {
        uint64_t bits = 0;
        for (int i = 0; i < 8; ++i)
            bits = bits << 8 | byte();
        double v;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

int countOf(const char* text, size_t length, char c)
{
    int n = 0;
    for (size_t i = 0; i < length; ++i)
        n += text[i] == c;
    return n;
}

// The fields of one line (CR LF cut off), as pointers into a copy with the commas made NULs.
int splitFields(char* line, char* fields[], int most)
{
    int n = 0;
    fields[n++] = line;
    for (char* p = line; *p != '\0'; ++p) {
        if (*p == ',') {
            *p = '\0';
            if (n == most)
                return most + 1;
            fields[n++] = p + 1;
        }
    }
    return n;
}

bool parsesWhole(const char* field, double* value)
{
    char* end = nullptr;
    *value = std::strtod(field, &end);
    return end != field && *end == '\0';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Reader in(data, size);
    TrialResult trial{};
    trial.kind = static_cast<TtffRestartKind>(in.byte() % 6);
    trial.outcome = static_cast<TrialOutcome>(in.byte() % 8);
    trial.startUtc.year = static_cast<uint16_t>(in.u32());
    trial.startUtc.month = in.byte();
    trial.startUtc.day = in.byte();
    trial.startUtc.hour = in.byte();
    trial.startUtc.minute = in.byte();
    trial.startUtc.second = in.byte();
    trial.fixPresentAtStart = in.byte() & 1;
    const uint8_t missing = in.byte();
    for (int m = 0; m < kTtffMilestoneCount; ++m) {
        const int32_t ms = static_cast<int32_t>(in.u32());
        trial.milestoneMs[m] = (missing >> m) & 1 ? kMilestoneNotReached : ms;
    }
    trial.endedMs = static_cast<int32_t>(in.u32());
    trial.satellitesUsedAtFix = in.byte();
    trial.hdopAtFix = in.real();
    const uint8_t smallCapacity = in.byte();

    char header[kRowBuffer];
    const size_t headerLength = formatCsvHeader(header, sizeof header);
    FUZZ_CHECK(headerLength > 2 && headerLength < sizeof header);
    const int columns = countOf(header, headerLength, ',') + 1;

    char row[kRowBuffer];
    const size_t length = formatCsvRow(trial, row, sizeof row);
    FUZZ_CHECK(length < sizeof row && row[length] == '\0' && std::strlen(row) == length);
    // One line: CR LF at its end and nowhere else.
    FUZZ_CHECK(length >= 2 && row[length - 2] == '\r' && row[length - 1] == '\n');
    FUZZ_CHECK(countOf(row, length, '\r') == 1 && countOf(row, length, '\n') == 1);
    for (size_t i = 0; i + 2 < length; ++i)
        FUZZ_CHECK(row[i] >= 0x20 && row[i] < 0x7F && row[i] != '"');
    FUZZ_CHECK(countOf(row, length, ',') + 1 == columns);

    char copy[kRowBuffer];
    std::memcpy(copy, row, length - 2);
    copy[length - 2] = '\0';
    char* fields[16];
    FUZZ_CHECK(splitFields(copy, fields, 16) == columns);

    FUZZ_CHECK(std::strcmp(fields[0], restartKindWord(trial.kind)) == 0);
    const TrialStartTime& t = trial.startUtc;
    char when[40];
    std::snprintf(when, sizeof when, "%04u-%02u-%02uT%02u:%02u:%02uZ", t.year, t.month, t.day,
                  t.hour, t.minute, t.second);
    FUZZ_CHECK(std::strcmp(fields[1], when) == 0);

    // Seconds with three decimals: back to the very millisecond.
    for (int m = 0; m < kTtffMilestoneCount; ++m) {
        const char* field = fields[2 + m];
        if (trial.milestoneMs[m] == kMilestoneNotReached) {
            FUZZ_CHECK(*field == '\0');
            continue;
        }
        double seconds;
        FUZZ_CHECK(parsesWhole(field, &seconds));
        FUZZ_CHECK(std::llround(seconds * 1000.0) == trial.milestoneMs[m]);
    }

    const bool fixed = trial.milestoneMs[MilestoneFirstFix] != kMilestoneNotReached;
    const char* satellites = fields[2 + kTtffMilestoneCount];
    if (fixed && trial.satellitesUsedAtFix > 0)
        FUZZ_CHECK(std::strtol(satellites, nullptr, 10) == trial.satellitesUsedAtFix);
    else
        FUZZ_CHECK(*satellites == '\0');

    // An hdop is a number of one decimal, or empty when there is none to write.
    const char* hdop = fields[3 + kTtffMilestoneCount];
    if (*hdop != '\0') {
        FUZZ_CHECK(fixed && trial.hdopAtFix >= 0.0);
        double value;
        FUZZ_CHECK(parsesWhole(hdop, &value));
        FUZZ_CHECK(std::isfinite(value));
        FUZZ_CHECK(std::fabs(value - trial.hdopAtFix) <= 0.05 + trial.hdopAtFix * 1e-12);
    } else {
        FUZZ_CHECK(!fixed || !(trial.hdopAtFix >= 0.0) || !std::isfinite(trial.hdopAtFix) ||
                   trial.hdopAtFix >= kCsvHdopLimit);
    }
    FUZZ_CHECK(std::strcmp(fields[4 + kTtffMilestoneCount], trialOutcomeWord(trial.outcome)) == 0);

    // A buffer of any smaller size: the start of the same row, terminated, never overrun.
    const size_t capacity = smallCapacity % (length + 1) + 1;
    std::unique_ptr<char[]> small(new char[capacity]);
    const size_t smallLength = formatCsvRow(trial, small.get(), capacity);
    FUZZ_CHECK(smallLength < capacity && small[smallLength] == '\0');
    FUZZ_CHECK(std::memcmp(small.get(), row, smallLength) == 0);
    FUZZ_CHECK(formatCsvRow(trial, nullptr, 0) == 0);
    return 0;
}
