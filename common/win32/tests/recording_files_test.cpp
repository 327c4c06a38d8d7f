#include "recording_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

#include "capture_index.h"
#include "manual_clock.h"
#include "replay_source.h"
#include "source_test_support.h"

namespace {

// The recording's clock, stepped by the test: reads a tenth of a second apart get an index
// entry each.
ManualClock fakeClock;

// A disk that takes `writesLeft` more writes and then no more.
std::atomic<int> writesLeft{0};
bool fullDiskWrite(void* file, const void* data, size_t length)
{
    if (writesLeft.fetch_sub(1) <= 0)
        return false;
    DWORD written = 0;
    return WriteFile(static_cast<HANDLE>(file), data, static_cast<DWORD>(length), &written,
                     nullptr) != 0;
}

std::string narrowForTrace(const wchar_t* text)
{
    std::string narrow;
    for (const wchar_t* p = text; *p != L'\0' && narrow.size() < 300; ++p)
        narrow += *p < 128 ? static_cast<char>(*p) : '?';
    return narrow;
}

// Recorded reads come back from the files byte for byte, and a replay of them plays the same
// bytes: the round trip a user does when recording and playing back.
TEST(RecordingFiles, RecordThenReplay)
{
    const std::wstring folder = makeTestFolder(L"record");
    RecordingFiles files;
    files.setClock(fakeClock);
    wchar_t error[300];
    ASSERT_TRUE(files.start(folder.c_str(), L"Recording-test", error, 300));
    EXPECT_TRUE(files.recording());
    std::string sent;
    for (int i = 0; i < 20; ++i) {
        const std::string chunk = "$GPRMC,0000" + std::to_string(i) + "*00\r\n";
        files.record(reinterpret_cast<const uint8_t*>(chunk.data()),
                     static_cast<DWORD>(chunk.size()));
        sent += chunk;
        fakeClock.advanceMs(100);
    }
    files.stop();
    EXPECT_FALSE(files.recording());
    EXPECT_EQ(readFileBytes(folder + L"\\Recording-test.raw"), sent);
    const std::string index = readFileBytes(folder + L"\\Recording-test.idx");
    CaptureIndexEntry entries[32];
    bool headerOk = false;
    EXPECT_EQ(parseCaptureIndex(index.data(), index.size(), entries, 32, &headerOk), 20u);

    // Never over an existing recording.
    EXPECT_FALSE(files.start(folder.c_str(), L"Recording-test", error, 300));
    EXPECT_NE(std::wstring(error).find(L"already exists"), std::wstring::npos);
    EXPECT_FALSE(files.start((folder + L"\\no\\such\\folder").c_str(), L"r", error, 300));

    struct Sink {
        std::string bytes;
        static void onData(void* c, const uint8_t* d, DWORD n)
        {
            static_cast<Sink*>(c)->bytes.append(reinterpret_cast<const char*>(d), n);
        }
    } sink;
    ReplaySource replay;
    ASSERT_TRUE(replay.open((folder + L"\\Recording-test.raw").c_str(), 4800,
                            ReceiverSourceCallbacks{&sink, &Sink::onData, nullptr}, error, 300));
    EXPECT_TRUE(replay.hasIndex());
    replay.setSpeed(10.0);
    ASSERT_TRUE(replay.play());
    ASSERT_TRUE(waitFor([&] { return replay.state() == ReplayState::Finished; }, 5000));
    replay.close();
    EXPECT_EQ(sink.bytes, sent);
}

// The Record command: a start says nothing, a stop says where the file went, a start that
// cannot create its files says why.
TEST(RecordingFiles, ToggleSaysWhatHappened)
{
    const std::wstring folder = makeTestFolder(L"toggle");
    RecordingFiles files;
    // The files are named from the local time of the recording's clock.
    ManualClock clock(CalendarTime{2026, 12, 31, 23, 59, 30, 0});
    clock.setLocalOffsetMinutes(90);
    files.setClock(clock);
    wchar_t text[400];
    bool warning = true;
    EXPECT_FALSE(files.toggle(folder.c_str(), text, 400, &warning));
    EXPECT_TRUE(files.recording());
    files.record(reinterpret_cast<const uint8_t*>("$GPGGA\r\n"), 8);
    ASSERT_TRUE(files.toggle(folder.c_str(), text, 400, &warning));
    EXPECT_FALSE(warning);
    EXPECT_NE(std::wstring(text).find(L"saved as"), std::wstring::npos);
    EXPECT_NE(std::wstring(text).find(L"(8 bytes)"), std::wstring::npos);
    EXPECT_NE(std::wstring(text).find(L"Recording-20270101-012930.raw"), std::wstring::npos)
        << narrowForTrace(text);
    EXPECT_FALSE(files.recording());
    EXPECT_FALSE(files.takeFailure(text, 400)) << "a stop by the user is no failure";
    ASSERT_TRUE(files.toggle((folder + L"\\missing").c_str(), text, 400, &warning));
    EXPECT_TRUE(warning);
    EXPECT_NE(std::wstring(text).find(L"Cannot create"), std::wstring::npos);
}

// A folder `length` characters long under the test's own folder, made (and read back below)
// through the long-path form.
std::wstring makeDeepFolder(const std::wstring& base, size_t length)
{
    std::wstring folder = base;
    CreateDirectoryW((L"\\\\?\\" + folder).c_str(), nullptr);
    while (folder.size() < length) {
        const size_t part = std::min<size_t>(60, length - folder.size() - 1);
        folder += L"\\" + std::wstring(part == 0 ? 1 : part, L'f');
        CreateDirectoryW((L"\\\\?\\" + folder).c_str(), nullptr);
    }
    return folder;
}

std::wstring longForm(const std::wstring& path)
{
    return L"\\\\?\\" + path;
}

// In a deep working folder both names stay whole (the index is found again by the replay);
// a folder too deep for Windows is refused in words, with no file made.
TEST(RecordingFiles, LongFoldersKeepWholeNamesOrAreRefused)
{
    const std::wstring base = makeTestFolder(L"deep");
    struct Case {
        size_t folderLength;
        bool records;
    } const cases[] = {{200, true}, {230, true}, {259, true}, {400, true}, {33000, false}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folderLength);
        const std::wstring folder =
            c.records ? makeDeepFolder(base + L"\\" + std::to_wstring(n++), c.folderLength)
                      : L"C:\\" + std::wstring(c.folderLength, L'x');
        const std::wstring name = L"Recording-20261224-071405";
        RecordingFiles files;
        files.setClock(fakeClock);
        std::vector<wchar_t> error(40000);
        const bool started = files.start(folder.c_str(), name.c_str(), error.data(), 40000);
        ASSERT_EQ(started, c.records) << narrowForTrace(error.data());
        if (!c.records) {
            EXPECT_NE(std::wstring(error.data()).find(L"longer than Windows allows"),
                      std::wstring::npos);
            continue;
        }
        const std::string sent = "$GPGGA,1*00\r\n$GPRMC,2*00\r\n";
        files.record(reinterpret_cast<const uint8_t*>(sent.data()), 13);
        fakeClock.advanceMs(100);
        files.record(reinterpret_cast<const uint8_t*>(sent.data()) + 13, 13);
        files.stop();
        const std::wstring raw = folder + L"\\" + name + L".raw";
        EXPECT_EQ(readFileBytes(longForm(raw)), sent);
        EXPECT_NE(readFileBytes(longForm(folder + L"\\" + name + L".idx")).find("13 100\n"),
                  std::string::npos);

        struct Sink {
            std::string bytes;
            static void onData(void* c, const uint8_t* d, DWORD count)
            {
                static_cast<Sink*>(c)->bytes.append(reinterpret_cast<const char*>(d), count);
            }
        } sink;
        ReplaySource replay;
        ASSERT_TRUE(replay.open(raw.c_str(), 4800,
                                ReceiverSourceCallbacks{&sink, &Sink::onData, nullptr},
                                error.data(), 40000))
            << narrowForTrace(error.data());
        EXPECT_TRUE(replay.hasIndex()) << "the index beside the recording is found";
        EXPECT_EQ(replay.durationMilliseconds(), 100u);
        replay.setSpeed(0.0);
        ASSERT_TRUE(replay.play());
        EXPECT_TRUE(waitFor([&] { return replay.state() == ReplayState::Finished; }, 5000));
        replay.close();
        EXPECT_EQ(sink.bytes, sent);
    }
}

// Every write refused (a full disk): one Record press gives one message, and no empty files
// are left behind; a disk that fills before the first byte leaves none either.
TEST(RecordingFiles, FullDiskSaysSoOnceAndLeavesNoEmptyFiles)
{
    struct Case {
        const char* name;
        int writesBeforeFull;  // writes that still succeed
    } const cases[] = {{"nothing fits, not even the index header", 0},
                       {"the header fits, no recorded byte does", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::wstring folder = makeTestFolder(c.writesBeforeFull == 0 ? L"full0" : L"full1");
        writesLeft = c.writesBeforeFull;
        RecordingFiles files;
        files.setWriter(&fullDiskWrite);
        wchar_t text[600];
        bool warning = false;
        int messages = 0;
        for (int press = 0; press < 2; ++press) {  // once, and again on the same full disk
            writesLeft = c.writesBeforeFull;
            if (files.toggle(folder.c_str(), text, 600, &warning))
                ++messages;
            if (files.recording()) {
                files.record(reinterpret_cast<const uint8_t*>("$GPGGA\r\n"), 8);
                ASSERT_TRUE(waitFor([&] { return !files.recording(); }, 5000));
            }
            // The program asks now and then whether the recording ended by itself.
            for (int poll = 0; poll < 3; ++poll) {
                if (files.takeFailure(text, 600))
                    ++messages;
            }
            EXPECT_EQ(messages, press + 1) << "one message per Record press";
            EXPECT_NE(std::wstring(text).find(L"disk full"), std::wstring::npos);
        }
        WIN32_FIND_DATAW found;
        HANDLE search = FindFirstFileW((folder + L"\\Recording-*").c_str(), &found);
        EXPECT_EQ(search, INVALID_HANDLE_VALUE)
            << "left behind: " << narrowForTrace(found.cFileName);
        if (search != INVALID_HANDLE_VALUE)
            FindClose(search);
    }
}

TEST(RecordingFiles, DefaultNameFromTheLocalTime)
{
    SYSTEMTIME t = {};
    t.wYear = 2026;
    t.wMonth = 12;
    t.wDay = 4;
    t.wHour = 7;
    t.wMinute = 5;
    t.wSecond = 9;
    wchar_t name[64];
    defaultRecordingName(t, name, 64);
    EXPECT_STREQ(name, L"Recording-20261204-070509");
}

}  // namespace
