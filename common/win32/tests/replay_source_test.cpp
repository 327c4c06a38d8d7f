#include "replay_source.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <cwchar>
#include <mutex>
#include <string>

#include "capture_index.h"
#include "manual_clock.h"
#include "source_ids.h"
#include "source_test_support.h"
#include "source_windows.h"

namespace {

struct Collected {
    std::mutex lock;
    std::string bytes;

    static void onData(void* context, const uint8_t* data, DWORD count)
    {
        auto* self = static_cast<Collected*>(context);
        std::lock_guard<std::mutex> guard(self->lock);
        self->bytes.append(reinterpret_cast<const char*>(data), count);
    }
    std::string text()
    {
        std::lock_guard<std::mutex> guard(lock);
        return bytes;
    }
    ReceiverSourceCallbacks callbacks()
    {
        return ReceiverSourceCallbacks{this, &Collected::onData, nullptr};
    }
};

std::string epochs(int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += "$GPGGA,1235" + std::to_string(10 + i) + ",4807.038,N,01131.000,E,1,08*00\r\n";
    return text;
}

// The replay thread steps every few milliseconds: a clock the test stepped shows in what it
// delivered within a step or two. What must not come stays away for as many steps.
constexpr DWORD kSettleMs = 100;

// A recording with an index: bytes in order, at the recorded pace divided by the speed, timed
// by the clock the test steps.
TEST(ReplaySource, PlaysARecordingAtItsPaceAndSpeed)
{
    const std::wstring folder = makeTestFolder(L"replay");
    const std::string raw = epochs(10);
    std::string index = kCaptureIndexHeader;
    const size_t line = raw.size() / 10;
    for (int i = 0; i < 10; ++i) {
        char entry[kCaptureIndexLineSize];
        index.append(entry, formatCaptureIndexLine(i * line, 1000u * i, entry));
    }
    writeFileBytes(folder + L"\\r.raw", raw);
    writeFileBytes(folder + L"\\r.idx", index);

    Collected collected;
    ManualClock clock;
    ReplaySource replay;
    replay.setClock(clock);
    wchar_t error[200];
    ASSERT_TRUE(
        replay.open((folder + L"\\r.raw").c_str(), 4800, collected.callbacks(), error, 200));
    EXPECT_TRUE(replay.hasIndex());
    EXPECT_EQ(replay.durationMilliseconds(), 9000u);
    replay.setSpeed(5.0);
    ASSERT_TRUE(replay.play());
    // The read at 0 ms is due at once, the next only when the clock moves.
    ASSERT_TRUE(waitFor([&] { return collected.text().size() == line; }, 5000))
        << collected.text().size();
    Sleep(kSettleMs);
    EXPECT_EQ(collected.text(), raw.substr(0, line));
    // 1.1 s at x5 is 5.5 s of the recording: its reads at 0 ... 5 s.
    clock.advanceMs(1100);
    ASSERT_TRUE(waitFor([&] { return collected.text().size() == 6 * line; }, 5000))
        << collected.text().size();
    Sleep(kSettleMs);
    EXPECT_EQ(collected.text(), raw.substr(0, 6 * line));
    EXPECT_EQ(replay.state(), ReplayState::Playing);
    EXPECT_EQ(replay.positionMilliseconds(), 5500u);
    clock.advanceMs(1000);
    ASSERT_TRUE(waitFor([&] { return replay.state() == ReplayState::Finished; }, 5000));
    EXPECT_EQ(collected.text(), raw);
}

// A bare capture is paced as the chosen line would carry it; pause holds the position.
TEST(ReplaySource, PacesABareCaptureByBaudRateAndPauses)
{
    const std::wstring folder = makeTestFolder(L"bare");
    const std::string raw = epochs(20);  // ~1100 bytes: ~1.1 s at 9600 baud
    writeFileBytes(folder + L"\\capture.nmea", raw);
    Collected collected;
    ManualClock clock;
    ReplaySource replay;
    replay.setClock(clock);
    wchar_t error[200];
    ASSERT_TRUE(
        replay.open((folder + L"\\capture.nmea").c_str(), 9600, collected.callbacks(), error, 200));
    EXPECT_FALSE(replay.hasIndex());
    ASSERT_TRUE(replay.play());
    // 300 ms of a 9600-baud line: 288 bytes.
    clock.advanceMs(300);
    ASSERT_TRUE(waitFor([&] { return replay.position() == 288u; }, 5000)) << replay.position();
    replay.pause();
    Sleep(kSettleMs);
    EXPECT_EQ(replay.position(), 288u);
    EXPECT_EQ(collected.text(), raw.substr(0, 288));
    // Paused, the clock's passing moves nothing.
    clock.advanceMs(300);
    Sleep(kSettleMs);
    EXPECT_EQ(replay.position(), 288u);
    EXPECT_EQ(collected.text(), raw.substr(0, 288));
    replay.setSpeed(0.0);  // as fast as possible
    ASSERT_TRUE(replay.play());
    ASSERT_TRUE(waitFor([&] { return replay.state() == ReplayState::Finished; }, 5000));
    EXPECT_EQ(collected.text(), raw);
}

// Seeking back plays the bytes again from the read that holds the offset.
TEST(ReplaySource, SeekAndErrors)
{
    const std::wstring folder = makeTestFolder(L"seek");
    const std::string raw = epochs(4);
    writeFileBytes(folder + L"\\s.nmea", raw);
    Collected collected;
    ReplaySource replay;
    wchar_t error[200];
    ASSERT_TRUE(
        replay.open((folder + L"\\s.nmea").c_str(), 115200, collected.callbacks(), error, 200));
    replay.setSpeed(0.0);
    ASSERT_TRUE(replay.play());
    ASSERT_TRUE(waitFor([&] { return replay.state() == ReplayState::Finished; }, 5000));
    replay.seek(raw.size() / 2);
    ASSERT_TRUE(replay.play());
    ASSERT_TRUE(waitFor([&] { return replay.state() == ReplayState::Finished; }, 5000));
    EXPECT_EQ(collected.text(), raw + raw.substr(raw.size() / 2));

    EXPECT_FALSE(
        replay.open((folder + L"\\missing.raw").c_str(), 4800, collected.callbacks(), error, 200));
    EXPECT_NE(std::wstring(error).find(L"does not exist"), std::wstring::npos);
    writeFileBytes(folder + L"\\empty.raw", "");
    EXPECT_FALSE(
        replay.open((folder + L"\\empty.raw").c_str(), 4800, collected.callbacks(), error, 200));
    EXPECT_NE(std::wstring(error).find(L"is empty"), std::wstring::npos);
    EXPECT_FALSE(replay.play());
}

// Chunks larger than the program's receive room: Pelorin's ring takes 2047 bytes at a time,
// Orvane's link takes a whole chunk or nothing. Reads of 2048 bytes and more (a fast network
// receiver), an index whose times are all 0 and "as fast as possible" must all play to the
// end, at every speed, with no chunk larger than the room.
struct RoomCase {
    const char* name;
    DWORD room;        // what the program can take at once
    uint64_t stepMs;   // index time between reads (0: all due at once)
    size_t readBytes;  // bytes of each recorded read
    double speed;
};

struct RoomCollector {
    std::mutex lock;
    std::string bytes;
    DWORD room = 0;
    DWORD largest = 0;

    static void onData(void* context, const uint8_t* data, DWORD count)
    {
        auto* self = static_cast<RoomCollector*>(context);
        std::lock_guard<std::mutex> guard(self->lock);
        self->bytes.append(reinterpret_cast<const char*>(data), count);
        if (count > self->largest)
            self->largest = count;
    }
    static DWORD receiveRoom(void* context)
    {
        return static_cast<RoomCollector*>(context)->room;
    }
};

TEST(ReplaySource, ChunksLargerThanTheRoomPlayToTheEndAtEverySpeed)
{
    const RoomCase cases[] = {
        {"Pelorin ring, fast network reads, x1", 2047, 100, 2600, 1.0},
        {"Pelorin ring, fast network reads, x2", 2047, 100, 2600, 2.0},
        {"Pelorin ring, fast network reads, x5", 2047, 100, 2600, 5.0},
        {"Pelorin ring, fast network reads, x10", 2047, 100, 2600, 10.0},
        {"Pelorin ring, as fast as possible", 2047, 100, 2600, 0.0},
        {"Pelorin ring, every time 0, x1", 2047, 0, 5000, 1.0},
        {"Pelorin ring, exactly 2048-byte reads, x1", 2047, 50, 2048, 1.0},
        {"Orvane link, fast network reads, x1", 4096, 100, 9000, 1.0},
        {"Orvane link, as fast as possible", 4096, 0, 9000, 0.0},
        {"small room, x10", 100, 10, 3000, 10.0},
    };
    const std::wstring folder = makeTestFolder(L"room");
    for (const RoomCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string raw, index = kCaptureIndexHeader;
        for (int i = 0; i < 8; ++i) {
            char entry[kCaptureIndexLineSize];
            index.append(entry, formatCaptureIndexLine(raw.size(), c.stepMs * i, entry));
            for (size_t b = 0; b < c.readBytes; ++b)
                raw += static_cast<char>('A' + (b + i * 7) % 26);
        }
        writeFileBytes(folder + L"\\room.raw", raw);
        writeFileBytes(folder + L"\\room.idx", index);
        RoomCollector collected;
        collected.room = c.room;
        ReplaySource replay;
        replay.receiveRoom = &RoomCollector::receiveRoom;
        wchar_t error[200];
        ASSERT_TRUE(replay.open(
            (folder + L"\\room.raw").c_str(), 4800,
            ReceiverSourceCallbacks{&collected, &RoomCollector::onData, nullptr}, error, 200));
        replay.setSpeed(c.speed);
        ASSERT_TRUE(replay.play());
        EXPECT_TRUE(waitFor([&] { return replay.state() == ReplayState::Finished; }, 5000))
            << "stuck at " << replay.position() << " of " << raw.size();
        EXPECT_LE(replay.positionMilliseconds(), replay.durationMilliseconds())
            << "the clock ran past the end";
        replay.close();
        std::lock_guard<std::mutex> guard(collected.lock);
        EXPECT_EQ(collected.bytes.size(), raw.size());
        EXPECT_TRUE(collected.bytes == raw);
        EXPECT_LE(collected.largest, c.room);
    }
}

// A recording larger than any memory a replay could hold at once (a sparse file of 700 MB,
// so the test writes next to nothing): it opens, seeks by the index's times and plays its
// end, reading only what it plays.
TEST(ReplaySource, PlaysAFileLargerThanItsMemory)
{
    const std::wstring folder = makeTestFolder(L"huge");
    const uint64_t total = uint64_t{700} << 20;
    HANDLE file = CreateFileW((folder + L"\\huge.raw").c_str(), GENERIC_WRITE, 0, nullptr,
                              CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    LARGE_INTEGER end;
    end.QuadPart = static_cast<LONGLONG>(total - 16);
    ASSERT_TRUE(SetFilePointerEx(file, end, nullptr, FILE_BEGIN));
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(file, "$GPGGA,last*00\r\n", 16, &written, nullptr));
    CloseHandle(file);
    // An entry per megabyte, a second apart.
    std::string index = kCaptureIndexHeader;
    for (uint64_t mb = 0; mb < 700; ++mb) {
        char entry[kCaptureIndexLineSize];
        index.append(entry, formatCaptureIndexLine(mb << 20, mb * 1000, entry));
    }
    writeFileBytes(folder + L"\\huge.idx", index);

    RoomCollector collected;
    collected.room = 2047;
    ReplaySource replay;
    replay.receiveRoom = &RoomCollector::receiveRoom;
    wchar_t error[300];
    ASSERT_TRUE(replay.open((folder + L"\\huge.raw").c_str(), 4800,
                            ReceiverSourceCallbacks{&collected, &RoomCollector::onData, nullptr},
                            error, 300))
        << std::string(error, error + wcslen(error));
    EXPECT_TRUE(replay.hasIndex());
    EXPECT_EQ(replay.totalBytes(), total);
    EXPECT_EQ(replay.durationMilliseconds(), 699000u);
    const uint64_t from = total - 200000;  // in the last entry's megabyte
    replay.seek(from);
    EXPECT_EQ(replay.positionMilliseconds(), 699000u);
    replay.setSpeed(0.0);
    ASSERT_TRUE(replay.play());
    EXPECT_TRUE(waitFor([&] { return replay.state() == ReplayState::Finished; }, 10000))
        << "at " << replay.position();
    replay.close();
    std::lock_guard<std::mutex> guard(collected.lock);
    ASSERT_EQ(collected.bytes.size(), total - from);
    EXPECT_EQ(collected.bytes.substr(collected.bytes.size() - 16), "$GPGGA,last*00\r\n");
    DeleteFileW((folder + L"\\huge.raw").c_str());
}

// The replay window's times: h:mm:ss, days from a day on, a cap past 999 days, and never a
// bare number cut to its buffer (a huge time in a damaged index).
TEST(ReplaySource, TimesShowAsHoursMinutesSeconds)
{
    struct Case {
        uint64_t milliseconds;
        const wchar_t* text;
    } const cases[] = {{0, L"0:00:00"},
                       {3000, L"0:00:03"},
                       {5 * 60000 + 3000, L"0:05:03"},
                       {uint64_t{26} * 3600000 + 61000, L"1d 02:01:01"},
                       {UINT64_MAX / 2, L"999d+"},
                       {UINT64_MAX, L"999d+"}};
    for (const Case& c : cases) {
        wchar_t text[16];
        formatMinutes(c.milliseconds, text, 16);
        EXPECT_STREQ(text, c.text) << c.milliseconds;
    }
}

TEST(ReplaySource, IndexPathBesideTheRecording)
{
    wchar_t path[MAX_PATH];
    captureIndexPathFor(L"C:\\x\\Recording-1.raw", path, MAX_PATH);
    EXPECT_STREQ(path, L"C:\\x\\Recording-1.idx");
    captureIndexPathFor(L"C:\\x\\a.RAW", path, MAX_PATH);
    EXPECT_STREQ(path, L"C:\\x\\a.idx");
    captureIndexPathFor(L"C:\\x\\capture.nmea", path, MAX_PATH);
    EXPECT_STREQ(path, L"");
    captureIndexPathFor(L"raw", path, MAX_PATH);
    EXPECT_STREQ(path, L"");
}

}  // namespace

namespace {

std::wstring replayTimeLabel(HWND controls)
{
    wchar_t text[64] = L"";
    GetDlgItemTextW(controls, IDC_REPLAY_TIME, text, 64);
    return text;
}

}  // namespace

// While the position slider's thumb is dragged its time label follows the thumb (as an
// estimate), the refresh timer leaves it alone, and after the drop the replay's own position
// shows again.
TEST(ReplayControls, TheTimeLabelFollowsADrag)
{
    const std::wstring folder = makeTestFolder(L"replay-drag");
    const std::string raw = epochs(101);
    std::string index = kCaptureIndexHeader;
    const size_t line = raw.size() / 101;
    for (int i = 0; i <= 100; ++i) {
        char entry[kCaptureIndexLineSize];
        index.append(entry, formatCaptureIndexLine(i * line, 1000u * i, entry));
    }
    writeFileBytes(folder + L"\\r.raw", raw);
    writeFileBytes(folder + L"\\r.idx", index);
    Collected collected;
    ReplaySource replay;
    wchar_t error[200];
    const std::wstring path = folder + L"\\r.raw";
    ASSERT_TRUE(replay.open(path.c_str(), 4800, collected.callbacks(), error, 200));
    ASSERT_EQ(replay.durationMilliseconds(), 100000u);

    HWND owner = CreateWindowExW(0, L"STATIC", L"owner", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300,
                                 nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(owner, nullptr);
    ReplayControls controls;
    controls.show(GetModuleHandleW(nullptr), owner, &replay, path.c_str());
    ASSERT_NE(controls.window(), nullptr);
    HWND slider = GetDlgItem(controls.window(), IDC_REPLAY_POSITION);
    EXPECT_EQ(replayTimeLabel(controls.window()), L"0:00:00 / 0:01:40");

    SendMessageW(controls.window(), WM_HSCROLL, MAKEWPARAM(TB_THUMBTRACK, 500),
                 reinterpret_cast<LPARAM>(slider));
    EXPECT_EQ(replayTimeLabel(controls.window()), L"\u2248 0:00:50 / 0:01:40");
    SendMessageW(controls.window(), WM_TIMER, 1, 0);
    EXPECT_EQ(replayTimeLabel(controls.window()), L"\u2248 0:00:50 / 0:01:40")
        << "the refresh must not undo the drag's label";

    SendMessageW(slider, TBM_SETPOS, TRUE, 500);
    SendMessageW(controls.window(), WM_HSCROLL, MAKEWPARAM(TB_ENDTRACK, 0),
                 reinterpret_cast<LPARAM>(slider));
    const std::wstring dropped = replayTimeLabel(controls.window());
    EXPECT_EQ(dropped.find(L'\u2248'), std::wstring::npos) << "still an estimate after the drop";
    EXPECT_NE(dropped.find(L" / 0:01:40"), std::wstring::npos);
    controls.close();
    replay.close();
    DestroyWindow(owner);
}
