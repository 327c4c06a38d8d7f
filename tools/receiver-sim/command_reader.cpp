#include "command_reader.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')  // programs write their sums in either case
        return c - 'a' + 10;
    return -1;
}

// A strict decimal field: optional minus, digits, nothing else.
bool readInteger(const char* begin, const char* end, long long& value)
{
    if (begin == end)
        return false;
    bool negative = *begin == '-';
    const char* p = negative ? begin + 1 : begin;
    if (p == end || end - p > 12)
        return false;
    long long v = 0;
    for (; p < end; ++p) {
        if (*p < '0' || *p > '9')
            return false;
        v = v * 10 + (*p - '0');
    }
    value = negative ? -v : v;
    return true;
}

struct Fields {
    static constexpr int kMax = 24;
    const char* begin[kMax];
    const char* end[kMax];
    int count = 0;
};

// Splits the text between '$' and '*' at commas; field 0 is the address.
bool splitFields(const char* body, const char* bodyEnd, Fields& f)
{
    const char* start = body;
    for (const char* p = body;; ++p) {
        if (p == bodyEnd || *p == ',') {
            if (f.count == Fields::kMax)
                return false;
            f.begin[f.count] = start;
            f.end[f.count] = p;
            ++f.count;
            if (p == bodyEnd)
                return true;
            start = p + 1;
        }
    }
}

bool fieldIs(const Fields& f, int i, const char* text)
{
    size_t n = std::strlen(text);
    return i < f.count && static_cast<size_t>(f.end[i] - f.begin[i]) == n &&
           std::memcmp(f.begin[i], text, n) == 0;
}

bool integerField(const Fields& f, int i, long long& v)
{
    return i < f.count && readInteger(f.begin[i], f.end[i], v);
}

void setName(ReceiverCommand& c, const char* name)
{
    std::snprintf(c.name, sizeof c.name, "%s", name);
}

uint32_t be16(const uint8_t* p)
{
    return (uint32_t(p[0]) << 8) | p[1];
}
uint32_t be32(const uint8_t* p)
{
    return (be16(p) << 16) | be16(p + 2);
}

bool recogniseSerialPort(const Fields& f, ReceiverCommand& c)
{
    long long protocol, baud, dataBits, stopBits, parity;
    if (f.count != 6 || !integerField(f, 1, protocol) || !integerField(f, 2, baud) ||
        !integerField(f, 3, dataBits) || !integerField(f, 4, stopBits) ||
        !integerField(f, 5, parity))
        return false;
    // This receiver's UART does 8N1 only; it ignores a request it cannot carry out.
    if ((protocol != 0 && protocol != 1) || !isSupportedLineRate(static_cast<uint32_t>(baud)) ||
        dataBits != 8 || stopBits != 1 || parity != 0)
        return false;
    c.kind = CommandKind::SetSerialPort;
    c.protocol = protocol == 0 ? LineProtocol::Sirf : LineProtocol::Nmea;
    c.baud = static_cast<uint32_t>(baud);
    return true;
}

bool recogniseNavigationInit(const Fields& f, ReceiverCommand& c)
{
    // $PSRF101 and $PSRF104 both carry the reset configuration as their eighth value.
    long long value, config = 0;
    if (f.count != 9)
        return false;
    for (int i = 1; i <= 8; ++i)
        if (!integerField(f, i, value))
            return false;
    integerField(f, 8, config);
    c.kind = CommandKind::Restart;
    c.restart = restartKindFromResetConfig(static_cast<uint32_t>(config));
    c.resetFlags = static_cast<uint8_t>(config & 0xF0);
    return true;
}

bool recogniseRate(const Fields& f, ReceiverCommand& c)
{
    long long message, mode, rate, checksumFlag;
    if (f.count != 5 || !integerField(f, 1, message) || !integerField(f, 2, mode) ||
        !integerField(f, 3, rate) || !integerField(f, 4, checksumFlag))
        return false;
    if (message < 0 || message >= kNmeaOutputSlots || (mode != 0 && mode != 1) || rate < 0 ||
        rate > 255)
        return false;
    c.kind = CommandKind::SetNmeaRate;
    c.message = static_cast<int>(message);
    c.query = mode == 1;
    c.rate = static_cast<int>(rate);
    return true;
}

}  // namespace

bool isSupportedLineRate(uint32_t baud)
{
    switch (baud) {
    case 4800:
    case 9600:
    case 19200:
    case 38400:
    case 57600:
        return true;
    default:
        return false;
    }
}

RestartKind restartKindFromResetConfig(uint32_t config)
{
    uint32_t kind = config & 0x0F;
    if (kind & 0x08)
        return RestartKind::Factory;
    if (kind & 0x04)
        return RestartKind::Cold;
    if (kind & 0x02)
        return RestartKind::Warm;
    return RestartKind::Hot;  // 0 and 1 both mean "use everything you know"
}

bool recogniseNmeaCommand(const char* line, size_t length, ReceiverCommand& c)
{
    while (length > 0 && (line[length - 1] == '\n' || line[length - 1] == '\r'))
        --length;
    if (length < 4 || line[0] != '$' || line[length - 3] != '*')
        return false;
    int high = hexDigit(line[length - 2]), low = hexDigit(line[length - 1]);
    if (high < 0 || low < 0)
        return false;
    const char* body = line + 1;
    const char* bodyEnd = line + length - 3;
    uint8_t sum = 0;
    for (const char* p = body; p < bodyEnd; ++p)
        sum ^= static_cast<uint8_t>(*p);
    if (sum != (high << 4 | low))
        return false;

    Fields f;
    if (!splitFields(body, bodyEnd, f))
        return false;
    c = ReceiverCommand{};
    c.arrivedAs = LineProtocol::Nmea;
    char name[12] = "$";
    size_t addressLength = static_cast<size_t>(f.end[0] - f.begin[0]);
    if (addressLength == 0 || addressLength > 9)
        return false;
    std::memcpy(name + 1, f.begin[0], addressLength);
    name[addressLength + 1] = '\0';
    setName(c, name);

    if (fieldIs(f, 0, "PSRF100"))
        return recogniseSerialPort(f, c);
    if (fieldIs(f, 0, "PSRF101") || fieldIs(f, 0, "PSRF104"))
        return recogniseNavigationInit(f, c);
    if (fieldIs(f, 0, "PSRF103"))
        return recogniseRate(f, c);
    if (fieldIs(f, 0, "PSRF102") || fieldIs(f, 0, "PSRF105")) {
        long long v;
        for (int i = 1; i < f.count; ++i)
            if (!integerField(f, i, v))
                return false;
        c.kind = CommandKind::Accepted;
        if (fieldIs(f, 0, "PSRF105") && f.count == 2 && integerField(f, 1, v))
            c.resetFlags = v ? 0x20 : 0;  // development data on or off
        return f.count >= 2;
    }
    static const struct {
        const char* address;
        RestartKind kind;
    } mediaTek[] = {{"PMTK101", RestartKind::Hot},
                    {"PMTK102", RestartKind::Warm},
                    {"PMTK103", RestartKind::Cold},
                    {"PMTK104", RestartKind::Factory}};
    for (const auto& m : mediaTek)
        if (fieldIs(f, 0, m.address) && f.count == 1) {
            c.kind = CommandKind::Restart;
            c.restart = m.kind;
            return true;
        }
    return false;
}

void recogniseSirfCommand(const uint8_t* p, size_t length, ReceiverCommand& c)
{
    c = ReceiverCommand{};
    c.arrivedAs = LineProtocol::Sirf;
    c.sirfId = length > 0 ? p[0] : 0;
    std::snprintf(c.name, sizeof c.name, "SiRF %u", static_cast<unsigned>(c.sirfId));
    c.kind = CommandKind::Rejected;
    switch (c.sirfId) {
    case 128:
        if (length >= 25) {
            c.kind = CommandKind::Restart;
            c.restart = restartKindFromResetConfig(p[24]);
            c.resetFlags = static_cast<uint8_t>(p[24] & 0xF0);
        }
        break;
    case 129:
        if (length >= 24) {
            uint32_t baud = be16(p + 22);
            if (isSupportedLineRate(baud)) {
                c.kind = CommandKind::SwitchToNmea;
                c.protocol = LineProtocol::Nmea;
                c.baud = baud;
                for (int i = 0; i < kNmeaOutputSlots; ++i)
                    c.rates[i] = p[2 + 2 * i];
            }
        }
        break;
    case 132:
        c.kind = CommandKind::PollVersion;
        break;
    case 134:
        if (length >= 9) {
            uint32_t baud = be32(p + 1);
            if (isSupportedLineRate(baud) && p[5] == 8 && p[6] == 1 && p[7] == 0) {
                c.kind = CommandKind::SetSerialPort;
                c.protocol = LineProtocol::Sirf;
                c.baud = baud;
            }
        }
        break;
    case 144:
        c.kind = CommandKind::PollClockStatus;
        break;
    case 136:
    case 137:
    case 138:
    case 139:
    case 140:
    case 141:
    case 142:
    case 143:
    case 145:
    case 151:
    case 152:
    case 167:
        c.kind = CommandKind::Accepted;
        break;
    default:
        break;
    }
}

bool CommandReader::restartOn(uint8_t byte)
{
    if (byte == '$') {
        state_ = State::NmeaLine;
        line_[0] = '$';
        lineLength_ = 1;
        return true;
    }
    if (byte == 0xA0) {
        state_ = State::SirfStart2;
        return true;
    }
    state_ = State::Hunt;
    return false;
}

bool CommandReader::finishLine(ReceiverCommand& command)
{
    line_[lineLength_] = '\0';
    size_t n = lineLength_;
    state_ = State::Hunt;
    lineLength_ = 0;
    // Count a line that looks like a sentence but fails its sum; ignore everything else.
    if (!recogniseNmeaCommand(line_, n, command)) {
        size_t end = n;
        while (end > 0 && (line_[end - 1] == '\n' || line_[end - 1] == '\r'))
            --end;
        if (end >= 4 && line_[end - 3] == '*') {
            uint8_t sum = 0;
            for (size_t i = 1; i < end - 3; ++i)
                sum ^= static_cast<uint8_t>(line_[i]);
            int high = hexDigit(line_[end - 2]), low = hexDigit(line_[end - 1]);
            if (high < 0 || low < 0 || sum != (high << 4 | low))
                ++badChecksums_;
        }
        return false;
    }
    return true;
}

bool CommandReader::finishFrame(ReceiverCommand& command)
{
    state_ = State::Hunt;
    size_t payload = frameNeeded_ - 4;
    const uint8_t* tail = frame_ + payload;
    if (tail[2] != 0xB0 || tail[3] != 0xB3)
        return false;
    uint32_t sum = 0;
    for (size_t i = 0; i < payload; ++i)
        sum += frame_[i];
    if ((sum & 0x7FFF) != ((uint32_t(tail[0]) << 8) | tail[1])) {
        ++badChecksums_;
        return false;
    }
    recogniseSirfCommand(frame_, payload, command);
    return true;
}

size_t CommandReader::feed(const uint8_t* data, size_t length, ReceiverCommand* out,
                           size_t maxCommands, size_t* consumed)
{
    size_t found = 0;
    size_t i = 0;
    for (; i < length && found < maxCommands; ++i) {
        uint8_t b = data[i];
        switch (state_) {
        case State::Hunt:
            restartOn(b);
            break;
        case State::NmeaLine:
            if (b == '$') {  // a new start: the line before it was cut short
                restartOn(b);
                break;
            }
            if (lineLength_ >= kLineLimit) {
                restartOn(b);
                break;
            }
            line_[lineLength_++] = static_cast<char>(b);
            if (b == '\n' && found < maxCommands && finishLine(out[found]))
                ++found;
            else if (b == '\n')
                state_ = State::Hunt;
            break;
        case State::SirfStart2:
            if (b == 0xA2)
                state_ = State::SirfLength1;
            else
                restartOn(b);
            break;
        case State::SirfLength1:
            frameNeeded_ = size_t(b) << 8;
            state_ = State::SirfLength2;
            break;
        case State::SirfLength2:
            frameNeeded_ |= b;
            if (frameNeeded_ == 0 || frameNeeded_ > kSirfMaxInput) {
                restartOn(b);
                break;
            }
            frameNeeded_ += 4;
            frameLength_ = 0;
            state_ = State::SirfBody;
            break;
        case State::SirfBody:
            frame_[frameLength_++] = b;
            if (frameLength_ == frameNeeded_) {
                if (found < maxCommands && finishFrame(out[found]))
                    ++found;
                state_ = State::Hunt;
            }
            break;
        }
    }
    if (consumed)
        *consumed = i;
    return found;
}
