#include "recording_files.h"

#include <gtest/gtest.h>

#include <string>

#include "capture_index.h"
#include "replay_source.h"
#include "source_test_support.h"

namespace {

// Recorded reads come back from the files byte for byte, and a replay of them plays the same
// bytes: the round trip a user does when recording and playing back.
TEST(RecordingFiles, RecordThenReplay)
{
    const std::wstring folder = makeTestFolder(L"record");
    RecordingFiles files;
    wchar_t error[300];
    ASSERT_TRUE(files.start(folder.c_str(), L"Recording-test", error, 300));
    EXPECT_TRUE(files.recording());
    std::string sent;
    for (int i = 0; i < 20; ++i) {
        const std::string chunk = "$GPRMC,0000" + std::to_string(i) + "*00\r\n";
        files.record(reinterpret_cast<const uint8_t*>(chunk.data()),
                     static_cast<DWORD>(chunk.size()));
        sent += chunk;
        Sleep(5);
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
    wchar_t text[400];
    bool warning = true;
    EXPECT_FALSE(files.toggle(folder.c_str(), text, 400, &warning));
    EXPECT_TRUE(files.recording());
    files.record(reinterpret_cast<const uint8_t*>("$GPGGA\r\n"), 8);
    ASSERT_TRUE(files.toggle(folder.c_str(), text, 400, &warning));
    EXPECT_FALSE(warning);
    EXPECT_NE(std::wstring(text).find(L"saved as"), std::wstring::npos);
    EXPECT_NE(std::wstring(text).find(L"(8 bytes)"), std::wstring::npos);
    EXPECT_FALSE(files.recording());
    EXPECT_FALSE(files.takeFailure(text, 400)) << "a stop by the user is no failure";
    ASSERT_TRUE(files.toggle((folder + L"\\missing").c_str(), text, 400, &warning));
    EXPECT_TRUE(warning);
    EXPECT_NE(std::wstring(text).find(L"Cannot create"), std::wstring::npos);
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
