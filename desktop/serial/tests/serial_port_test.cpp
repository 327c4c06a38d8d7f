// The serial link against a pty-backed COM port: the Linux side plays the receiver.
#include "serial_test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <thread>

namespace {

std::string patternBytes(size_t size, unsigned seed)
{
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes)
        c = static_cast<char>(random() & 0xFF);
    return bytes;
}

class SerialPortTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(VirtualReceiver::portCount(), 1) << "run under ptybridge --ports 1";
        ASSERT_TRUE(device.ok());
        device.lineBaud();  // settles the bridge's sockets before handles are counted
        warmUpOnce();
        CallbackRecorder::attach(port);
        handlesBefore = openHandles();
    }

    // Wine makes a few handles of its own on the first serial I/O and keeps them; one
    // open/close cycle first, so the counts compare this object's handles only.
    void warmUpOnce()
    {
        SerialPort warmUp;
        if (warmUp.open(settingsFor(device.comName(), 4800))) {
            const uint8_t nothing[] = {0};
            warmUp.write(nothing, 1);
            device.send("w");
            Sleep(200);
            warmUp.close();
        }
        device.discardInput();
    }

    // Closes the port and checks that the reader thread ended and no handle stayed open.
    void closeAndCheckNothingLeft(HANDLE readerCopy)
    {
        const DWORD start = GetTickCount();
        EXPECT_TRUE(port.close());
        EXPECT_LT(GetTickCount() - start, SerialPort::kCloseTimeoutMs);
        EXPECT_TRUE(threadEnded(readerCopy)) << "the reader thread outlived close";
        DWORD exitCode = 1;
        EXPECT_TRUE(GetExitCodeThread(readerCopy, &exitCode));
        EXPECT_EQ(exitCode, 0u);
        CloseHandle(readerCopy);
        EXPECT_FALSE(port.isOpen());
        EXPECT_EQ(port.handle(), INVALID_HANDLE_VALUE);
        EXPECT_EQ(port.readerThreadHandle(), nullptr);
        EXPECT_EQ(extraHandles(handlesBefore, openHandles()), "") << "handles left open";
    }

    VirtualReceiver device;
    SerialPort port;
    std::set<uintptr_t> handlesBefore;
    CallbackRecorder& recorder = CallbackRecorder::instance();
};

// A fresh object is closed and carries the receiver defaults: 4800 8N1, binary, parity
// checking on, everything else off; reads return at once, writes have no time limit.
TEST(SerialPortDefaults, StartsClosedWithTheReceiverLineSettings)
{
    SerialPort port;
    DCB expected;
    std::memset(&expected, 0, sizeof expected);
    expected.DCBlength = 28;
    expected.BaudRate = 4800;
    expected.fBinary = 1;
    expected.fParity = 1;
    expected.fTXContinueOnXoff = 1;
    expected.ByteSize = 8;
    expected.Parity = NOPARITY;
    expected.StopBits = ONESTOPBIT;
    expected.XonChar = 0x11;
    expected.XoffChar = 0x13;
    EXPECT_EQ(sizeof(DCB), 28u);
    EXPECT_EQ(std::memcmp(&port.lineState(), &expected, sizeof expected), 0);

    EXPECT_EQ(port.commTimeouts().ReadIntervalTimeout, MAXDWORD);
    EXPECT_EQ(port.commTimeouts().ReadTotalTimeoutMultiplier, 0u);
    EXPECT_EQ(port.commTimeouts().ReadTotalTimeoutConstant, 0u);
    EXPECT_EQ(port.commTimeouts().WriteTotalTimeoutMultiplier, 0u);
    EXPECT_EQ(port.commTimeouts().WriteTotalTimeoutConstant, 0u);

    EXPECT_EQ(port.handle(), INVALID_HANDLE_VALUE);
    EXPECT_EQ(port.readerThreadHandle(), nullptr);
    EXPECT_EQ(port.readerId(), 0u);
    EXPECT_EQ(port.watchedEvents(), 0x5Fu);
    EXPECT_FALSE(port.isOpen());
    EXPECT_FALSE(port.dtrAsserted());
    EXPECT_FALSE(port.rtsAsserted());
    EXPECT_EQ(port.lastError.load(), 0u);
    EXPECT_EQ(port.portCount, 0u);
    for (const PortTableEntry& e : port.portTable)
        EXPECT_TRUE(e.portNumber == 0 && e.present == 0 && e.description[0] == L'\0');
    EXPECT_EQ(port.onData, nullptr);
    EXPECT_EQ(port.onTxEmpty, nullptr);
    EXPECT_EQ(port.onOpened, nullptr);
    EXPECT_EQ(port.onClosed, nullptr);
}

struct LineCase {
    DWORD baudRate, byteSize, parity, stopBits, flowControl;
    BOOL xonXoff;
};

// Open puts the settings' rate, framing and flow control on the line, as the port itself
// reports them and as the far end of the line sees the rate.
TEST_F(SerialPortTest, OpenPutsTheSettingsOnTheLine)
{
    const LineCase cases[] = {
        {4800, 8, NOPARITY, ONESTOPBIT, kFlowNone, FALSE},
        {38400, 7, EVENPARITY, TWOSTOPBITS, kFlowDtrRts, TRUE},
        {9600, 8, ODDPARITY, ONESTOPBIT, kFlowHardware, FALSE},
        {4800, 8, NOPARITY, ONESTOPBIT, kFlowNone, FALSE},  // and back: no handshake left over
    };
    for (const LineCase& c : cases) {
        // (No SCOPED_TRACE: GoogleTest's per-thread trace makes handles of its own.)
        const std::string where = std::to_string(c.baudRate) + " baud, flow " +
                                  std::to_string(c.flowControl) + ", xon/xoff " +
                                  std::to_string(c.xonXoff);
        ASSERT_TRUE(port.open(settingsFor(device.comName(), c.baudRate, c.byteSize, c.parity,
                                          c.stopBits, c.flowControl, c.xonXoff)))
            << where << ": error " << port.lastError.load();
        HANDLE reader = watchReaderThread(port);

        DCB state;
        std::memset(&state, 0, sizeof state);
        state.DCBlength = sizeof state;
        ASSERT_TRUE(GetCommState(port.handle(), &state));
        EXPECT_EQ(state.BaudRate, c.baudRate) << where;
        EXPECT_EQ(state.StopBits, c.stopBits) << where;
        EXPECT_EQ(state.fOutxCtsFlow, c.flowControl == kFlowHardware ? 1u : 0u) << where;
        EXPECT_EQ(state.fOutX, c.xonXoff ? 1u : 0u) << where;
        EXPECT_EQ(state.fInX, c.xonXoff ? 1u : 0u) << where;
        // A pty always runs 8 bits without parity and has no modem lines, so what the
        // port was given for those is checked in the DCB that SetCommState received.
        EXPECT_EQ(port.lineState().ByteSize, c.byteSize) << where;
        EXPECT_EQ(port.lineState().Parity, c.parity) << where;
        EXPECT_EQ(port.lineState().fRtsControl,
                  c.flowControl == kFlowHardware ? DWORD(RTS_CONTROL_HANDSHAKE)
                  : c.flowControl == kFlowDtrRts ? DWORD(RTS_CONTROL_ENABLE)
                                                 : DWORD(RTS_CONTROL_DISABLE))
            << where;
        EXPECT_EQ(port.lineState().fDtrControl,
                  c.flowControl == kFlowHardware ? DWORD(DTR_CONTROL_HANDSHAKE)
                  : c.flowControl == kFlowDtrRts ? DWORD(DTR_CONTROL_ENABLE)
                                                 : DWORD(DTR_CONTROL_DISABLE))
            << where;
        EXPECT_EQ(port.dtrAsserted(), c.flowControl == kFlowDtrRts ? TRUE : FALSE) << where;
        EXPECT_EQ(port.rtsAsserted(), c.flowControl == kFlowDtrRts ? TRUE : FALSE) << where;
        EXPECT_EQ(device.lineBaud(), c.baudRate) << where;

        closeAndCheckNothingLeft(reader);
    }
    EXPECT_EQ(recorder.opened, 4);
    EXPECT_EQ(recorder.closed, 4);
    EXPECT_EQ(recorder.lastPort, &port);
}

// Every byte the receiver sends reaches onData once, in order, on the reader thread, in
// chunks of at most 4096 bytes - also when it comes in bursts of any size at full speed.
TEST_F(SerialPortTest, ReaderDeliversEveryByteInOrder)
{
    ASSERT_TRUE(port.open(settingsFor(device.comName(), 38400)));
    HANDLE reader = watchReaderThread(port);

    const std::string stream = patternBytes(1 << 20, 20261224);
    std::mt19937 random(7);
    for (size_t sent = 0; sent < stream.size();) {
        size_t burst = 1 + random() % 20000;
        if (random() % 4 == 0)
            burst = 1 + random() % 8;  // single bytes and runts between the big bursts
        burst = burst < stream.size() - sent ? burst : stream.size() - sent;
        ASSERT_TRUE(device.send(stream.data() + sent, burst));
        sent += burst;
    }
    const std::string got = recorder.waitForBytes(stream.size(), 60000);
    ASSERT_EQ(got.size(), stream.size());
    size_t firstDifference = 0;
    while (firstDifference < got.size() && got[firstDifference] == stream[firstDifference])
        ++firstDifference;
    EXPECT_EQ(firstDifference, stream.size()) << "bytes changed, lost or out of order from here";
    Sleep(200);
    EXPECT_EQ(recorder.receivedSoFar().size(), stream.size()) << "bytes delivered twice";
    {
        std::lock_guard<SlimLock> guard(recorder.lock);
        EXPECT_LE(recorder.largestChunk, SerialPort::kChunkSize);
        EXPECT_EQ(recorder.readerThreadId, GetThreadId(reader));
        EXPECT_EQ(recorder.lastPort, &port);
    }
    closeAndCheckNothingLeft(reader);
}

// A consumer that is behind (a UI thread held off on a busy PC) holds at most a small
// buffer: the reader hands it no more than its room and leaves the rest queued in the port,
// so every byte still arrives once, in order, however slowly the buffer is drained.
std::atomic<DWORD> bytesHeld{0};
std::atomic<bool> chunkOverRoom{false};
constexpr DWORD kConsumerRoom = 700;
DWORD consumerRoom()
{
    return kConsumerRoom - bytesHeld.load();
}
void onDataIntoSmallBuffer(SerialPort* port, const uint8_t* bytes, DWORD count)
{
    if (bytesHeld.fetch_add(count) + count > kConsumerRoom)
        chunkOverRoom = true;
    CallbackRecorder::onData(port, bytes, count);
}

TEST_F(SerialPortTest, ASlowConsumerLosesNothing)
{
    bytesHeld = 0;
    chunkOverRoom = false;
    port.onData = onDataIntoSmallBuffer;
    port.roomForData = consumerRoom;
    ASSERT_TRUE(port.open(settingsFor(device.comName(), 57600)));
    HANDLE reader = watchReaderThread(port);

    const std::string stream = patternBytes(64 << 10, 20270103);
    ASSERT_TRUE(device.send(stream.data(), stream.size()));
    // Drained now and then, much slower than the line delivers.
    const DWORD start = GetTickCount();
    while (recorder.receivedSoFar().size() < stream.size() && GetTickCount() - start < 60000) {
        Sleep(20);
        const DWORD held = bytesHeld.load();
        bytesHeld.fetch_sub(held < 300 ? held : 300);
    }
    const std::string got = recorder.receivedSoFar();
    ASSERT_EQ(got.size(), stream.size()) << "bytes lost or not delivered within 60 s";
    EXPECT_TRUE(got == stream) << "bytes changed or out of order";
    EXPECT_FALSE(chunkOverRoom.load()) << "a chunk was larger than the consumer's room";
    closeAndCheckNothingLeft(reader);
    port.roomForData = nullptr;
}

// Writes go out whole, in as many chunks as needed; a closed port writes nothing.
TEST_F(SerialPortTest, WriteSendsEveryByteAndNothingWhenClosed)
{
    const std::string command = patternBytes(5000, 5);
    EXPECT_EQ(port.write(reinterpret_cast<const uint8_t*>(command.data()), 5000), 0u);
    EXPECT_EQ(port.lastError.load(), 0u);

    ASSERT_TRUE(port.open(settingsFor(device.comName(), 9600)));
    HANDLE reader = watchReaderThread(port);
    device.discardInput();
    EXPECT_EQ(port.write(reinterpret_cast<const uint8_t*>(command.data()), 5000), 5000u);
    const std::string arrived = device.receiveCount(5000, 10000);
    EXPECT_EQ(arrived.size(), 5000u);
    EXPECT_TRUE(arrived == command) << "the written bytes arrived changed";
    EXPECT_EQ(device.receive(300), "") << "more bytes than were written";

    const std::string shortCommand = "$PMTK101*32\r\n";
    EXPECT_EQ(port.write(reinterpret_cast<const uint8_t*>(shortCommand.data()),
                         static_cast<DWORD>(shortCommand.size())),
              shortCommand.size());
    EXPECT_EQ(device.receiveCount(shortCommand.size(), 5000), shortCommand);
    EXPECT_EQ(port.write(nullptr, 0), 0u);
    closeAndCheckNothingLeft(reader);

    EXPECT_EQ(port.write(reinterpret_cast<const uint8_t*>(command.data()), 5000), 0u);
    EXPECT_EQ(device.receive(300), "");
}

// A port that is not there: open fails cleanly with the platform's reason, and close of
// a port that never opened says so without calling anyone back.
TEST_F(SerialPortTest, OpenOfAMissingPortFailsCleanly)
{
    EXPECT_FALSE(port.open(settingsFor(L"COM199", 4800)));
    EXPECT_EQ(port.handle(), INVALID_HANDLE_VALUE);
    EXPECT_FALSE(port.isOpen());
    EXPECT_EQ(port.readerThreadHandle(), nullptr);
    EXPECT_EQ(port.lastError.load(), DWORD(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(extraHandles(handlesBefore, openHandles()), "") << "the failed open left a handle";

    // A name that fills the whole field has no terminator: refused, nothing read past it.
    PortSettings unterminated = settingsFor(device.comName(), 4800);
    for (wchar_t& c : unterminated.portName)
        c = L'7';
    EXPECT_FALSE(port.open(unterminated));
    EXPECT_EQ(port.lastError.load(), DWORD(ERROR_INVALID_NAME));

    EXPECT_FALSE(port.close());
    EXPECT_EQ(recorder.opened, 0);
    EXPECT_EQ(recorder.closed, 0);
    EXPECT_EQ(extraHandles(handlesBefore, openHandles()), "");
}

// An open port refuses a second open rather than start a second reader on the same
// requests; the first connection keeps working.
TEST_F(SerialPortTest, SecondOpenOnAnOpenPortIsRefused)
{
    ASSERT_TRUE(port.open(settingsFor(device.comName(), 4800)));
    HANDLE reader = watchReaderThread(port);
    const HANDLE first = port.handle();
    EXPECT_FALSE(port.open(settingsFor(device.comName(), 9600)));
    EXPECT_EQ(port.lastError.load(), DWORD(ERROR_BUSY));
    EXPECT_EQ(port.handle(), first);
    EXPECT_TRUE(port.isOpen());
    ASSERT_TRUE(device.send("$GPGGA\r\n"));
    EXPECT_TRUE(recorder.waitForText("$GPGGA\r\n", 5000));
    closeAndCheckNothingLeft(reader);
}

// Close while the receiver streams at full speed still returns within its bound, and the
// same object connects again with the settings the first open left behind.
TEST_F(SerialPortTest, CloseDuringAStreamThenReopen)
{
    ASSERT_TRUE(port.open(
        settingsFor(device.comName(), 38400, 8, NOPARITY, ONESTOPBIT, kFlowDtrRts, TRUE)));
    HANDLE reader = watchReaderThread(port);

    std::atomic<bool> streaming{true};
    std::thread receiver([&] {
        const std::string burst = patternBytes(8192, 3);
        while (streaming && device.send(burst))
            Sleep(1);
    });
    recorder.waitForBytes(200000, 20000);
    EXPECT_GE(recorder.receivedSoFar().size(), 200000u);
    streaming = false;
    receiver.join();  // before the count: the thread's own handles are not the port's
    closeAndCheckNothingLeft(reader);
    Sleep(300);
    device.receive(0, 300);  // whatever the pty still held stays unread on the Linux side

    // Flow control 3 changes no flags, so the line keeps the first open's DTR/RTS and
    // XON/XOFF choices; the rate is the new one.
    recorder.reset();
    ASSERT_TRUE(port.open(settingsFor(device.comName(), 4800, 8, NOPARITY, ONESTOPBIT, 3, TRUE)));
    reader = watchReaderThread(port);
    EXPECT_EQ(port.lineState().BaudRate, 4800u);
    EXPECT_EQ(port.lineState().fDtrControl, DWORD(DTR_CONTROL_ENABLE));
    EXPECT_EQ(port.lineState().fRtsControl, DWORD(RTS_CONTROL_ENABLE));
    EXPECT_TRUE(port.rtsAsserted() == FALSE && port.dtrAsserted() == FALSE)
        << "close drops DTR and RTS";
    EXPECT_EQ(port.lineState().fOutX, 1u);
    EXPECT_EQ(device.lineBaud(), 4800u);
    const std::string sentence =
        "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A\r\n";
    ASSERT_TRUE(device.send(sentence));
    // What the bridge still held of the stream comes first; the sentence follows it.
    EXPECT_TRUE(recorder.waitForText(sentence, 30000));
    closeAndCheckNothingLeft(reader);
}

// The receiver's end vanishes under an open port: the reader neither dies nor spins, close
// still works, and once the device is back it connects again.
TEST_F(SerialPortTest, DeviceVanishingUnderAnOpenPort)
{
    ASSERT_TRUE(port.open(settingsFor(device.comName(), 4800)));
    HANDLE reader = watchReaderThread(port);
    ASSERT_TRUE(device.send("$GPGSA\r\n"));
    EXPECT_TRUE(recorder.waitForText("$GPGSA\r\n", 5000));

    ASSERT_TRUE(device.hangUp());
    Sleep(500);
    EXPECT_FALSE(threadEnded(reader)) << "the reader thread ended by itself";
    FILETIME created, exited, kernelBefore, userBefore, kernelAfter, userAfter;
    ASSERT_TRUE(GetThreadTimes(reader, &created, &exited, &kernelBefore, &userBefore));
    Sleep(1000);
    ASSERT_TRUE(GetThreadTimes(reader, &created, &exited, &kernelAfter, &userAfter));
    auto ticks = [](const FILETIME& t) {
        return (uint64_t(t.dwHighDateTime) << 32) | t.dwLowDateTime;
    };
    const uint64_t busy100ns =
        ticks(kernelAfter) - ticks(kernelBefore) + ticks(userAfter) - ticks(userBefore);
    EXPECT_LT(busy100ns, 3000000u) << "the reader spins on a dead line";

    const uint8_t probe[] = {'x'};
    port.write(probe, 1);  // may fail; must not hang or crash
    closeAndCheckNothingLeft(reader);

    ASSERT_TRUE(device.plugIn());
    recorder.reset();
    ASSERT_TRUE(port.open(settingsFor(device.comName(), 4800)))
        << "error " << port.lastError.load();
    reader = watchReaderThread(port);
    ASSERT_TRUE(device.send("$GPVTG\r\n"));
    EXPECT_TRUE(recorder.waitForText("$GPVTG\r\n", 5000));
    closeAndCheckNothingLeft(reader);
}

std::atomic<DWORD> gStuckCallbackMs{0};
void stuckOnData(SerialPort*, const uint8_t*, DWORD)
{
    Sleep(gStuckCallbackMs);
}

// A data callback that hangs does not hang close: close gives up after its bound, the
// reader leaves as soon as the callback returns, and nothing it still used was closed.
TEST_F(SerialPortTest, CloseGivesUpOnAStuckCallbackWithoutPullingItsHandles)
{
    gStuckCallbackMs = 3500;
    port.onData = stuckOnData;
    ASSERT_TRUE(port.open(settingsFor(device.comName(), 4800)));
    HANDLE reader = watchReaderThread(port);
    ASSERT_TRUE(device.send("$GPZDA\r\n"));
    Sleep(300);  // the reader is now inside the callback

    const DWORD start = GetTickCount();
    EXPECT_TRUE(port.close());
    const DWORD took = GetTickCount() - start;
    EXPECT_GE(took, SerialPort::kCloseTimeoutMs - 100);
    EXPECT_LT(took, SerialPort::kCloseTimeoutMs + 1000);
    EXPECT_FALSE(port.isOpen());
    EXPECT_EQ(recorder.closed, 1);
    EXPECT_FALSE(threadEnded(reader));
    EXPECT_TRUE(threadEnded(reader, 5000)) << "the reader did not leave after its callback";
    DWORD exitCode = 1;
    EXPECT_TRUE(GetExitCodeThread(reader, &exitCode));
    EXPECT_EQ(exitCode, 0u);
    CloseHandle(reader);

    // The object itself is fine for the next connection.
    port.onData = CallbackRecorder::onData;
    ASSERT_TRUE(port.open(settingsFor(device.comName(), 4800)));
    ASSERT_TRUE(device.send("$GPGLL\r\n"));
    EXPECT_TRUE(recorder.waitForText("$GPGLL\r\n", 5000));
    EXPECT_TRUE(port.close());
}

// The window hears of a delivery once the line has paused, not once per read: with the
// reader's clock held still, a burst of small reads tells it nothing; once the clock moves
// past the gap, one notice comes, after the last byte.
std::atomic<uint32_t> heldTicks{1000};
uint32_t readHeldTicks()
{
    return heldTicks.load();
}
std::atomic<int> notices{0};
std::atomic<size_t> bytesAtNotice{0};
// The bytes are noted before the count moves: a test that sees the count sees its bytes.
void countNotice(SerialPort*)
{
    bytesAtNotice = CallbackRecorder::instance().receivedSoFar().size();
    ++notices;
}

struct BurstCase {
    DWORD baud;
    size_t pieces;
    size_t pieceBytes;
};

TEST_F(SerialPortTest, ABurstOfSmallReadsWakesTheConsumerOnceTheLinePauses)
{
    const BurstCase cases[] = {{57600, 60, 3}, {4800, 20, 1}, {38400, 30, 40}};
    for (const BurstCase& c : cases) {
        // No SCOPED_TRACE: its per-thread store makes a thread handle that the count would
        // take for a leak.
        const std::string what = std::to_string(c.baud) + " baud, " + std::to_string(c.pieces) +
                                 " x " + std::to_string(c.pieceBytes) + ": ";
        recorder.reset();
        port.onData = CallbackRecorder::onData;
        port.onDataNotice = countNotice;
        port.readerTicks = readHeldTicks;
        notices = 0;
        bytesAtNotice = 0;
        heldTicks = 1000;
        ASSERT_TRUE(port.open(settingsFor(device.comName(), c.baud))) << what;
        HANDLE reader = watchReaderThread(port);

        std::string sent;
        for (size_t i = 0; i < c.pieces; ++i) {
            const std::string piece(c.pieceBytes, static_cast<char>('A' + i % 26));
            ASSERT_TRUE(device.send(piece)) << what;
            sent += piece;
            Sleep(2);  // a short FIFO's delivery
        }
        EXPECT_EQ(recorder.waitForBytes(sent.size(), 10000), sent) << what;
        DWORD reads = 0;
        {
            std::lock_guard<SlimLock> guard(recorder.lock);
            reads = recorder.dataCalls;
        }
        Sleep(50);  // many gaps of real time: the reader's clock alone says the line paused
        EXPECT_EQ(notices.load(), 0)
            << what << "told before the line paused, after " << reads << " reads";

        heldTicks += QuietGap::kLongestGapMs;
        const DWORD start = GetTickCount();
        while (notices.load() == 0 && GetTickCount() - start < 5000)
            Sleep(1);
        EXPECT_EQ(notices.load(), 1) << what << "the pause was not told within 5 s";
        EXPECT_EQ(bytesAtNotice.load(), sent.size())
            << what << "told before the last byte was handed over";
        Sleep(50);
        EXPECT_EQ(notices.load(), 1) << what << "told twice of one delivery";
        closeAndCheckNothingLeft(reader);
        port.onDataNotice = nullptr;
        port.readerTicks = SerialPort::preciseTicks;
        handlesBefore = openHandles();
    }
}

// On the reader's real clock, the last byte of a delivery is told of within a few gaps
// (generous bounds: a loaded machine may hold the reader off).
TEST_F(SerialPortTest, TheLastByteOfAQuietLineIsToldSoon)
{
    port.onDataNotice = countNotice;
    notices = 0;
    bytesAtNotice = 0;
    ASSERT_TRUE(port.open(settingsFor(device.comName(), 57600)));
    HANDLE reader = watchReaderThread(port);
    const std::string sentence = "$GPGLL,4807.038,N,01131.000,E,225444,A*1D\r\n";
    ASSERT_TRUE(device.send(sentence));
    const DWORD start = GetTickCount();
    while ((notices.load() == 0 || bytesAtNotice.load() < sentence.size()) &&
           GetTickCount() - start < 5000)
        Sleep(1);
    EXPECT_GE(notices.load(), 1) << "no notice within 5 s of the last byte";
    EXPECT_EQ(bytesAtNotice.load(), sentence.size());
    closeAndCheckNothingLeft(reader);
    port.onDataNotice = nullptr;
}

// The destructor closes a port left open.
TEST_F(SerialPortTest, DestructorClosesAnOpenPort)
{
    HANDLE reader = nullptr;
    {
        SerialPort temporary;
        temporary.onClosed = CallbackRecorder::onClosed;
        ASSERT_TRUE(temporary.open(settingsFor(device.comName(), 4800)));
        reader = watchReaderThread(temporary);
    }
    EXPECT_TRUE(threadEnded(reader));
    CloseHandle(reader);
    EXPECT_EQ(recorder.closed, 1);
    EXPECT_EQ(extraHandles(handlesBefore, openHandles()), "");
}

}  // namespace
