#include "slow_line.h"

#include <cstddef>
#include <cstring>

#include "baud_rates.h"

namespace {

constexpr int kMaxFields = 24;
constexpr int kFieldSize = 16;
constexpr uint32_t kWindowMask = (1u << kSlowLineWindow) - 1u;
// A GSV message of four satellites, when none has been seen to measure.
constexpr uint32_t kGsvMessageBytes = 70;

// The fields of a line where they lie in it: no copies. A field is read as far as
// kFieldSize - 1 characters (no rule here looks further).
struct Fields {
    const char* at[kMaxFields + 1];  // at[count]: just past the "*" that ends the last
    int count;
    size_t lineLength;  // the whole line's, CR LF included

    int length(int field) const
    {
        const std::ptrdiff_t n = at[field + 1] - 1 - at[field];
        return n < kFieldSize - 1 ? static_cast<int>(n) : kFieldSize - 1;
    }
};

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Ends the field being read at `comma` and starts the next one after it.
bool addField(Fields& f, const char* comma)
{
    if (f.count == kMaxFields)
        return false;
    f.at[f.count++] = comma + 1;
    return true;
}

// The fields between "$" and "*" of a line with a good checksum; false for any other line.
// Eight bytes at a time: the checksum as one XOR of words, the commas from a mask of them.
bool splitLine(const char* line, Fields& f)
{
    if (line[0] != '$')
        return false;
    const size_t lineLength = std::strlen(line);
    const char* p = line + 1;
    const auto* star = static_cast<const char*>(std::memchr(p, '*', lineLength - 1));
    if (star == nullptr)
        return false;
    f.count = 1;
    f.at[0] = p;
    constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
    constexpr uint64_t kCommas = 0x2C2C2C2C2C2C2C2Cull;
    uint64_t words = 0;
    for (; star - p >= 8; p += 8) {
        uint64_t word;
        std::memcpy(&word, p, sizeof word);
        words ^= word;
        const uint64_t x = word ^ kCommas;
        // The top bit of each byte that is a comma, exactly (no borrow between bytes).
        uint64_t commas = ~(((x & kLow7) + kLow7) | x | kLow7);
        for (; commas != 0; commas &= commas - 1)
            if (!addField(f, p + __builtin_ctzll(commas) / 8))
                return false;
    }
    uint8_t sum = 0;
    for (int shift = 0; shift < 64; shift += 8)
        sum = static_cast<uint8_t>(sum ^ (words >> shift));
    for (; p < star; ++p) {
        sum = static_cast<uint8_t>(sum ^ static_cast<uint8_t>(*p));
        if (*p == ',' && !addField(f, p))
            return false;
    }
    f.at[f.count] = star + 1;
    const int high = hexDigit(star[1]);
    const int low = star[1] != '\0' ? hexDigit(star[2]) : -1;
    if (high < 0 || low < 0 || ((high << 4) | low) != sum)
        return false;
    f.lineLength = lineLength;
    return true;
}

// A unit's key ("GPGGA", "GPGSV/1", "GNGSA3"): its address and type letters.
bool typeIs(const char* address, const char* type)
{
    const size_t n = std::strlen(address);
    return n == 5 && std::strcmp(address + 2, type) == 0;
}

// The line's own address, already known to be five letters.
bool addressIs(const Fields& f, const char* type)
{
    return std::memcmp(f.at[0] + 2, type, 3) == 0;
}

int smallNumber(const Fields& f, int field)
{
    if (field >= f.count || f.length(field) != 1)
        return -1;
    const char c = f.at[field][0];
    return c >= '0' && c <= '9' ? c - '0' : -1;
}

// The system a GSV talker reports, as GSA's system ids count them.
uint8_t talkerSystem(const char* address)
{
    static const char* const kTalkers[] = {"GP", "GL", "GA", "GB", "GQ", "GI"};
    for (int i = 0; i < 6; ++i)
        if (std::strncmp(address, kTalkers[i], 2) == 0)
            return static_cast<uint8_t>(i + 1);
    if (std::strncmp(address, "BD", 2) == 0)
        return 4;
    return 0;
}

int bitCount(uint32_t bits)
{
    int n = 0;
    for (; bits != 0; bits &= bits - 1)
        ++n;
    return n;
}

uint16_t announcedBits(uint8_t messages)
{
    return static_cast<uint16_t>((2u << messages) - 2u);  // bits 1..messages
}

SlowLineUnit* findUnit(SlowLineWatch& w, const char* key)
{
    // Keys are padded with NULs to their size: compared whole. A receiver sends its units
    // in the same order every second, so the search starts after the last one found.
    const int start = w.nextUnit < w.unitCount ? w.nextUnit : 0;
    for (int n = 0, i = start; n < w.unitCount; ++n, i = i + 1 < w.unitCount ? i + 1 : 0) {
        if (std::memcmp(w.units[i].key, key, sizeof w.units[i].key) == 0) {
            w.nextUnit = i + 1;
            return &w.units[i];
        }
    }
    if (w.unitCount == kSlowLineUnits)
        return nullptr;  // more kinds than any receiver sends: the rest goes uncounted
    w.nextUnit = w.unitCount + 1;
    SlowLineUnit& u = w.units[w.unitCount++];
    std::memset(&u, 0, sizeof u);
    const size_t length = strnlen(key, sizeof u.key - 1);
    std::memcpy(u.key, key, length);
    u.key[length] = '\0';
    return &u;
}

uint32_t estimateSecond(const SlowLineWatch& w)
{
    uint32_t total = 0;
    uint32_t gsvBytes = 0;
    uint32_t gsvMessages = 0;
    int groupsOf[7] = {};
    uint8_t messagesOf[7] = {};
    for (int i = 0; i < w.unitCount; ++i) {
        const SlowLineUnit& u = w.units[i];
        if ((u.history & kWindowMask) == 0)
            continue;
        const uint32_t messages = u.messages > 0 ? u.messages : 1;
        total += u.bytes * messages;
        if (u.gsv) {
            gsvBytes += u.bytes;
            ++gsvMessages;
            if (u.system > 0) {
                ++groupsOf[u.system];
                messagesOf[u.system] = u.messages;
            }
        }
    }
    int richest = 1;
    for (int s = 1; s < 7; ++s)
        if (groupsOf[s] > richest)
            richest = groupsOf[s];
    const uint32_t messageBytes = gsvMessages > 0 ? gsvBytes / gsvMessages : kGsvMessageBytes;
    uint32_t listed = 0;  // used satellites the GSA lists of single systems name
    uint32_t listBytes = 0;
    uint32_t lists = 0;
    uint32_t positionUsed = 0;  // GGA's count
    for (int i = 0; i < w.unitCount; ++i) {
        const SlowLineUnit& u = w.units[i];
        if ((u.history & kWindowMask) == 0)
            continue;
        if (typeIs(u.key, "GGA"))
            positionUsed = u.used;
        if (u.gsv || u.system == 0)
            continue;
        listed += u.used;
        listBytes += u.bytes;
        ++lists;
        if (u.used == 0)
            continue;
        const int missing = richest - groupsOf[u.system];
        if (missing <= 0)
            continue;
        // A group never seen: one more satellite in view than in use, four to a message.
        const uint32_t messages =
            groupsOf[u.system] > 0 ? messagesOf[u.system] : (u.used + 1u + 3u) / 4u;
        total += static_cast<uint32_t>(missing) * messages * messageBytes;
    }
    // GGA counting more than the lists name: a system whose GSA and GSV never came.
    if (lists > 0 && positionUsed > listed) {
        const uint32_t unlisted = positionUsed - listed;
        total += (unlisted + 11u) / 12u * (listBytes / lists);
        total += static_cast<uint32_t>(richest) * ((unlisted + 1u + 3u) / 4u) * messageBytes;
    }
    return total;
}

uint32_t rateFor(uint32_t secondBytes)
{
    // A rate carries rate / 10 bytes a second; keep a quarter of it spare.
    for (uint32_t rate : kBaudRates)
        if (static_cast<uint64_t>(rate) * 4u >= static_cast<uint64_t>(secondBytes) * 50u)
            return rate;
    return kBaudRates[kBaudRateCount - 1];
}

bool epochCut(const SlowLineWatch& w, uint32_t secondBytes)
{
    if (w.spilled)
        return true;
    bool systemHasGroups[7] = {};
    for (int i = 0; i < w.unitCount; ++i) {
        const SlowLineUnit& u = w.units[i];
        if (u.gsv && (u.history & kWindowMask) != 0)
            systemHasGroups[u.system] = true;
        if (u.gsv && (u.history & 1u) != 0 &&
            (u.messagesSeen & announcedBits(u.messages)) != announcedBits(u.messages))
            return true;
    }
    for (int i = 0; i < w.unitCount; ++i) {
        const SlowLineUnit& u = w.units[i];
        if (!u.gsv && u.system > 0 && u.used > 0 && (u.history & 1u) != 0 &&
            !systemHasGroups[u.system])
            return true;
    }
    // A unit that mostly comes but not this time: a lower output rate looks the same, so
    // only when the line is known to be too small for the second.
    if (w.lineRate == 0 || secondBytes * 10u <= w.lineRate * 9u / 10u)
        return false;
    const int seenEpochs = w.judged < kSlowLineWindow - 1 ? w.judged : kSlowLineWindow - 1;
    for (int i = 0; i < w.unitCount; ++i) {
        const SlowLineUnit& u = w.units[i];
        const int before = bitCount(u.history & (kWindowMask & ~1u));
        if ((u.history & 1u) == 0 && before >= 2 && before * 3 >= seenEpochs)
            return true;
    }
    return false;
}

void closeEpoch(SlowLineWatch& w)
{
    for (int i = 0; i < w.unitCount; ++i) {
        SlowLineUnit& u = w.units[i];
        if (!u.gsv && u.thisEpoch > u.messages)
            u.messages = u.thisEpoch;
    }
    const uint32_t secondBytes = estimateSecond(w);
    const bool cut = epochCut(w, secondBytes);
    w.cutHistory = (w.cutHistory << 1) | (cut ? 1u : 0u);
    if (w.judged < kSlowLineWindow)
        ++w.judged;
    w.cutPercent = bitCount(w.cutHistory & kWindowMask) * 100 / w.judged;
    w.secondBytes = secondBytes;
    w.rateNeeded = rateFor(secondBytes);

    // Units not seen in the window are forgotten, the rest start the next epoch.
    int kept = 0;
    for (int i = 0; i < w.unitCount; ++i) {
        SlowLineUnit& u = w.units[i];
        u.history <<= 1;
        u.messagesSeen = 0;
        u.thisEpoch = 0;
        if ((u.history & kWindowMask) == 0)
            continue;
        if (kept != i)
            w.units[kept] = u;
        ++kept;
    }
    w.unitCount = kept;
    w.spilled = false;
}

// The time field of a sentence that carries one into `time`; false when it has none.
bool timeField(const Fields& f, bool& leader, char (&time)[kFieldSize])
{
    leader = addressIs(f, "GGA") || addressIs(f, "RMC");
    int field = 0;
    if ((leader || addressIs(f, "ZDA") || addressIs(f, "GNS")) && f.count > 1)
        field = 1;
    else if (addressIs(f, "GLL") && f.count > 5)
        field = 5;
    if (field == 0)
        return false;
    const int length = f.length(field);
    std::memcpy(time, f.at[field], static_cast<size_t>(length));
    time[length] = '\0';
    return true;
}

}  // namespace

void resetSlowLine(SlowLineWatch& watch)
{
    const uint32_t rate = watch.lineRate;
    std::memset(&watch, 0, sizeof watch);
    watch.lineRate = rate;
}

void slowLineSentence(SlowLineWatch& w, const char* line)
{
    // Proprietary lines answer commands, they are no part of the second.
    if (line == nullptr || line[0] != '$' || line[1] == 'P')
        return;
    Fields f;
    if (!splitLine(line, f) || f.length(0) != 5)
        return;
    const char* address = f.at[0];

    bool leader = false;
    char time[kFieldSize];
    if (timeField(f, leader, time) && time[0] != '\0' && std::strncmp(time, w.epochTime, 11) != 0) {
        if (leader) {
            if (w.inEpoch)
                closeEpoch(w);
            w.inEpoch = true;
            std::strncpy(w.epochTime, time, sizeof w.epochTime - 1);
            w.epochTime[sizeof w.epochTime - 1] = '\0';
        } else if (w.inEpoch) {
            w.spilled = true;
        }
    }
    if (!w.inEpoch)
        return;  // the first epoch is whole only from its first position on

    const uint16_t bytes = static_cast<uint16_t>(f.lineLength);
    char key[sizeof SlowLineUnit::key] = {};
    std::memcpy(key, address, 5);
    if (addressIs(f, "GSV")) {
        const int total = smallNumber(f, 1);
        const int number = smallNumber(f, 2);
        if (total < 1 || number < 1 || number > total)
            return;
        // "$GPGSV,total,number,inview" and four fields a satellite, then a signal id.
        const bool signal = f.count > 4 && (f.count - 4) % 4 == 1;
        key[5] = '/';
        if (signal)
            key[6] = f.length(f.count - 1) > 0 ? f.at[f.count - 1][0] : '\0';
        else
            key[6] = '-';
        SlowLineUnit* u = findUnit(w, key);
        if (u == nullptr)
            return;
        u->gsv = true;
        u->system = talkerSystem(address);
        if ((u->history & 1u) == 0 || total > u->messages)
            u->messages = static_cast<uint8_t>(total);
        u->messagesSeen = static_cast<uint16_t>(u->messagesSeen | (1u << number));
        u->bytes = u->bytes == 0 ? bytes : static_cast<uint16_t>((u->bytes + bytes) / 2);
        u->history |= 1u;
        return;
    }
    uint8_t system = 0;
    uint8_t used = 0;
    if (addressIs(f, "GSA")) {
        const int id = f.count > 18 ? smallNumber(f, 18) : -1;
        if (id >= 1 && id <= 6) {
            system = static_cast<uint8_t>(id);
            key[5] = static_cast<char>('0' + id);
        }
        for (int i = 3; i <= 14 && i < f.count; ++i)
            if (f.length(i) != 0)
                ++used;
    }
    if (addressIs(f, "GGA") && f.count > 7) {
        const char* p = f.at[7];
        for (int i = 0, n = f.length(7); i < n && p[i] >= '0' && p[i] <= '9' && used < 100; ++i)
            used = static_cast<uint8_t>(used * 10 + (p[i] - '0'));
    }
    SlowLineUnit* u = findUnit(w, key);
    if (u == nullptr)
        return;
    u->system = system;
    u->used = used;
    u->bytes = bytes;
    if (u->thisEpoch < 255)
        ++u->thisEpoch;
    u->history |= 1u;
}

bool slowLineVerdict(const SlowLineWatch& w, int& cutPercent, uint32_t& rate)
{
    if (w.judged < kSlowLineFirstVerdict || w.cutPercent < kSlowLineMinPercent)
        return false;
    if (w.lineRate != 0 && w.rateNeeded <= w.lineRate)
        return false;  // the line carries the second: what is lost is lost to noise
    cutPercent = w.cutPercent;
    rate = w.rateNeeded;
    return true;
}
