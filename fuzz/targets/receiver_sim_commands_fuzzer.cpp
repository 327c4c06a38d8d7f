// receiver-sim hearing any bytes from the program: the command reader in random chunks,
// with room for few commands at a time, must find the same commands as in one piece (none
// lost in a burst), each within its fields' bounds, and the
// receiver obeying them keeps a line rate, protocol and message rates it can run, with
// answers and second outputs that fit their buffers.
#include <cstddef>
#include <cstring>
#include <memory>
#include <vector>

#include "command_reader.h"
#include "fuzz_support.h"
#include "receiver_engine.h"

namespace {

void checkCommand(const ReceiverCommand& c)
{
    FUZZ_CHECK(static_cast<int>(c.kind) <= static_cast<int>(CommandKind::Rejected));
    FUZZ_CHECK(c.arrivedAs == LineProtocol::Nmea || c.arrivedAs == LineProtocol::Sirf);
    FUZZ_CHECK(terminatedWithin(c.name, sizeof c.name) && c.name[0] != '\0');
    FUZZ_CHECK(static_cast<int>(c.restart) <= static_cast<int>(RestartKind::Factory));
    FUZZ_CHECK((c.resetFlags & 0x0F) == 0);
    FUZZ_CHECK(c.protocol == LineProtocol::Nmea || c.protocol == LineProtocol::Sirf);
    if (c.kind == CommandKind::SetSerialPort || c.kind == CommandKind::SwitchToNmea)
        FUZZ_CHECK(isSupportedLineRate(c.baud));
    if (c.kind == CommandKind::SetNmeaRate) {
        FUZZ_CHECK(c.message >= 0 && c.message < kNmeaOutputSlots);
        FUZZ_CHECK(c.rate >= 0 && c.rate <= 255);
    }
    if (c.arrivedAs == LineProtocol::Nmea)
        FUZZ_CHECK(c.name[0] == '$' && c.sirfId == 0);
}

bool sameCommand(const ReceiverCommand& a, const ReceiverCommand& b)
{
    return a.kind == b.kind && a.arrivedAs == b.arrivedAs && a.sirfId == b.sirfId &&
           std::strcmp(a.name, b.name) == 0 && a.restart == b.restart &&
           a.resetFlags == b.resetFlags && a.protocol == b.protocol && a.baud == b.baud &&
           a.message == b.message && a.rate == b.rate && a.query == b.query &&
           std::memcmp(a.rates, b.rates, sizeof a.rates) == 0;
}

void checkEngine(ReceiverEngine& engine)
{
    FUZZ_CHECK(isSupportedLineRate(engine.baud()));
    FUZZ_CHECK(engine.protocol() == LineProtocol::Nmea || engine.protocol() == LineProtocol::Sirf);
    for (int i = 0; i < kNmeaOutputSlots; ++i)
        FUZZ_CHECK(engine.rate(i) >= 0 && engine.rate(i) <= 255);
    FUZZ_CHECK(terminatedWithin(engine.lastCommand(), 12));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Every command takes at least six bytes ("$A*41\n"), a frame more.
    const size_t room = size / 6 + 1;
    std::vector<ReceiverCommand> whole(room);
    CommandReader once;
    size_t taken = 0;
    const size_t wholeCount = once.feed(data, size, whole.data(), room, &taken);
    FUZZ_CHECK(wholeCount < room && taken == size);

    // The same bytes in pieces, each in a buffer of exactly its size.
    ChunkCutter cutter(data, size, 0x5157);
    CommandReader reader;
    ReceiverSettings settings;
    settings.protocol = (size > 0 && (data[0] & 1)) ? LineProtocol::Sirf : LineProtocol::Nmea;
    ReceiverEngine engine(settings);
    std::vector<uint8_t> output(4096);
    double now = 0;
    size_t found = 0;
    for (size_t at = 0; at < size;) {
        const size_t chunk = cutter.chunkSize(size - at);
        std::unique_ptr<uint8_t[]> piece(new uint8_t[chunk]);
        std::memcpy(piece.get(), data + at, chunk);
        // A room of 1 to 64 commands; the bytes after the last that fitted are fed again.
        const size_t roomNow = 1 + cutter.next() % 64;
        for (size_t offset = 0; offset < chunk;) {
            ReceiverCommand commands[64];
            size_t used = 0;
            const size_t n =
                reader.feed(piece.get() + offset, chunk - offset, commands, roomNow, &used);
            FUZZ_CHECK(n <= roomNow && used > 0 && used <= chunk - offset);
            FUZZ_CHECK(n == roomNow || used == chunk - offset);
            offset += used;
            for (size_t i = 0; i < n; ++i) {
                checkCommand(commands[i]);
                FUZZ_CHECK(found < wholeCount && sameCommand(commands[i], whole[found]));
                ++found;
                uint8_t answer[512];
                const size_t answered = engine.handle(commands[i], now, answer, sizeof answer);
                FUZZ_CHECK(answered <= sizeof answer);
                if (engine.lineChangePending())
                    engine.applyLineChange();
                checkEngine(engine);
            }
        }
        at += chunk;
        // Now and then a second passes and the receiver sends its output.
        if (cutter.next() % 8 == 0) {
            now += 1.0;
            engine.advance(now);
            const size_t sent = engine.secondOutput(now, output.data(), output.size());
            FUZZ_CHECK(sent <= output.size());
            checkEngine(engine);
        }
    }
    FUZZ_CHECK(found == wholeCount);
    FUZZ_CHECK(reader.badChecksums() == once.badChecksums());
    return 0;
}
