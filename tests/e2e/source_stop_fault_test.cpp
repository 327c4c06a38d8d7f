// Both programs stopped while a network receiver or a replay is feeding them: Disconnect and
// closing the window must come back at once, however busy the source's thread is, and the
// settings must be written at the close. Also Orvane over the network past a huge line: the
// sentences after it must show soon, not after the line has crawled through.
#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <string>

#include "loopback_feed.h"
#include "program_faces.h"

namespace {

constexpr uint32_t kNetworkBytesPerSecond = 200 * 1024;
constexpr uint32_t kReplayBaud = 921600;  // the fastest pace of a capture without an index
constexpr int kSessions = 10;
constexpr int kStopsPerSession = 5;  // the last one is the close
constexpr DWORD kFlowLimitMs = 10000;
constexpr DWORD kStopLimitMs = 5000;
constexpr DWORD kExitLimitMs = 10000;
// The network feed has reached the program's reading when a connection has taken this much.
constexpr uint64_t kFlowingBytes = 64 * 1024;

enum class Program { Pelorin, Orvane };
enum class Feed { Network, Replay };

struct StopCase {
    const char* name;
    Program program;
    Feed feed;
};

const StopCase kStopCases[] = {
    {"PelorinNetwork", Program::Pelorin, Feed::Network},
    {"PelorinReplay", Program::Pelorin, Feed::Replay},
    {"OrvaneNetwork", Program::Orvane, Feed::Network},
    {"OrvaneReplay", Program::Orvane, Feed::Replay},
};

std::string narrow(const std::wstring& text)
{
    return std::string(text.begin(), text.end());
}

// One run of either program on the case's source, driven and read the same way.
class FedProgram {
public:
    FedProgram(const StopCase& c, uint16_t port, const std::wstring& capture) : case_(c)
    {
        if (c.program == Program::Pelorin) {
            std::string ini = pelorinIni("COM1", 9600, kDeviceIdSirf);
            if (c.feed == Feed::Network)
                ini += "Source=1\r\nNetworkHost=127.0.0.1\r\nNetworkPort=" + std::to_string(port) +
                       "\r\n";
            else
                ini += "Source=2\r\nReplayFile=" + narrow(capture) +
                       "\r\nReplayBaudRate=" + std::to_string(kReplayBaud) + "\r\n";
            pelorin_ = std::make_unique<PelorinSession>(ini, L"stop-pelorin");
        } else {
            std::wstring sources;
            if (c.feed == Feed::Network)
                sources = L"Source=1\r\nNetworkHost=127.0.0.1\r\nNetworkPort=" +
                          std::to_wstring(port) + L"\r\n";
            else
                sources = L"Source=2\r\nReplayFile=" + capture + L"\r\nReplayBaudRate=" +
                          std::to_wstring(kReplayBaud) + L"\r\n";
            orvane_ = std::make_unique<OrvaneSession>("", L"stop-orvane", sources);
        }
    }

    bool up() const
    {
        return pelorin_ ? pelorin_->up() : orvane_->up();
    }
    ProgramUnderTest& program()
    {
        return pelorin_ ? pelorin_->program() : orvane_->program();
    }
    void connect()
    {
        if (pelorin_)
            pelorin_->command(kPelorinConnect);  // the same button connects and disconnects
        else
            orvane_->command(kOrvaneConnect);
    }
    void disconnect()
    {
        if (pelorin_)
            pelorin_->command(kPelorinConnect);
        else
            orvane_->command(kOrvaneDisconnect);
    }
    // The program shows what the source sends: Pelorin's fix lamp, Orvane's protocol found.
    bool showsData(DWORD timeoutMs)
    {
        if (pelorin_)
            return pelorin_->waitForFixLamp(FixLamp::Fix, timeoutMs);
        return orvane_->waitForStatus(0, L"NMEA", timeoutMs);
    }
    bool showsDisconnected(DWORD timeoutMs)
    {
        if (pelorin_)
            return pelorin_->waitForFixLamp(FixLamp::Closed, timeoutMs);
        return orvane_->waitForStatus(0, L"Disconnect", timeoutMs);
    }
    std::string face()
    {
        if (pelorin_)
            return std::string("fix lamp ") + fixLampName(pelorin_->fixLamp());
        return "status \"" + narrow(orvane_->status(0)) + "\"";
    }
    // The settings files are taken away, so that the close must write them again.
    void removeSettings()
    {
        if (pelorin_) {
            DeleteFileW(pelorin_->iniPath().c_str());
        } else {
            DeleteFileW(orvane_->recordPath().c_str());
            DeleteFileW(orvane_->sourcesPath().c_str());
        }
    }
    std::string settingsMissing()
    {
        const std::wstring kind = case_.feed == Feed::Network ? L"1" : L"2";
        if (pelorin_)
            return iniValue(pelorin_->iniPath(), L"Source") == kind ? "" : "Pelorin.INI's Source";
        std::string bytes;
        if (!readFileBytes(orvane_->recordPath(), bytes) || bytes.size() != kOrvaneRecordSize)
            return "Pelorin.dat";
        if (!readFileBytes(orvane_->sourcesPath(), bytes))
            return "Pelorin sources.txt";
        const std::wstring text(reinterpret_cast<const wchar_t*>(bytes.data()),
                                bytes.size() / sizeof(wchar_t));
        return text.find(L"Source=" + kind) != std::wstring::npos ? "" : "the source's kind";
    }
    bool exitAndWait(DWORD timeoutMs, DWORD* exitCode)
    {
        return pelorin_ ? pelorin_->exitAndWait(timeoutMs, exitCode)
                        : orvane_->exitAndWait(timeoutMs, exitCode);
    }
    int answerBoxes()
    {
        return orvane_ ? orvane_->answerMessageBoxes() : 0;
    }

private:
    const StopCase& case_;
    std::unique_ptr<PelorinSession> pelorin_;
    std::unique_ptr<OrvaneSession> orvane_;
};

class SourceStopFault : public ::testing::TestWithParam<StopCase> {};

TEST_P(SourceStopFault, DisconnectAndCloseWhileFeeding)
{
    const StopCase& c = GetParam();
    LoopbackFeed feed(nmeaEpochs(0, 600), kNetworkBytesPerSecond, true);
    ASSERT_TRUE(feed.listening());
    // Long enough that no session plays it to its end.
    TempFolder captures(L"stop-capture");
    const std::wstring capture = captures.file(L"feed.nmea");
    ASSERT_TRUE(writeFileBytes(capture, nmeaEpochs(0, 20000)));

    for (int session = 0; session < kSessions; ++session) {
        FedProgram fed(c, feed.port(), capture);
        ASSERT_TRUE(fed.up()) << "session " << session << ": the program did not start";
        for (int stop = 0; stop < kStopsPerSession; ++stop) {
            const std::string where =
                "session " + std::to_string(session) + ", stop " + std::to_string(stop) + ": ";
            const uint32_t connections = feed.connections();
            fed.connect();
            if (c.feed == Feed::Network) {
                ASSERT_TRUE(feed.waitForFlow(connections, kFlowingBytes, kFlowLimitMs))
                    << where << "the program did not read from the network feed";
            }
            ASSERT_TRUE(fed.showsData(kFlowLimitMs))
                << where << "nothing of the feed shown; " << fed.face();
            if (stop + 1 < kStopsPerSession) {
                fed.disconnect();
                ASSERT_TRUE(fed.showsDisconnected(kStopLimitMs))
                    << where << "Disconnect did not end the source within " << kStopLimitMs
                    << " ms; " << fed.face() << ", the window "
                    << (fed.program().answers(1000) ? "answers" : "does not answer");
                ASSERT_TRUE(fed.program().answers(2000)) << where << "the window is stuck";
                continue;
            }
            fed.removeSettings();
            DWORD exitCode = 1;
            ASSERT_TRUE(fed.exitAndWait(kExitLimitMs, &exitCode))
                << where << "closing did not end the program within " << kExitLimitMs
                << " ms; the window "
                << (fed.program().answers(1000) ? "answers" : "does not answer");
            EXPECT_EQ(exitCode, 0u) << where;
            const std::string missing = fed.settingsMissing();
            EXPECT_TRUE(missing.empty()) << where << "not written at the close: " << missing;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Stops, SourceStopFault, ::testing::ValuesIn(kStopCases),
                         [](const ::testing::TestParamInfo<StopCase>& info) {
                             return std::string(info.param.name);
                         });

// A line far longer than any sentence, then ordinary sentences: they show within seconds.
TEST(OrvaneNetworkFeed, SentencesAfterAHugeLineShowSoon)
{
    constexpr size_t kHugeLineBytes = 8u << 20;
    constexpr int kGoodEpochs = 100;
    constexpr DWORD kShowLimitMs = 30000;
    const std::string payload =
        "$GPTXT," + std::string(kHugeLineBytes, 'x') + "\r\n" + nmeaEpochs(0, kGoodEpochs);
    LoopbackFeed feed(payload, 0, false);
    ASSERT_TRUE(feed.listening());
    const std::wstring sources = L"Source=1\r\nNetworkHost=127.0.0.1\r\nNetworkPort=" +
                                 std::to_wstring(feed.port()) + L"\r\n";
    OrvaneSession orvane("", L"huge-line", sources);
    ASSERT_TRUE(orvane.up());
    orvane.command(kOrvaneConnect);
    // The last epoch's RMC: second 99 of the day.
    EXPECT_TRUE(orvane.waitForMessageContaining(L"$GPRMC,000139.00", kShowLimitMs))
        << "the sentences after the huge line did not show within " << kShowLimitMs
        << " ms; the feed sent " << feed.sentToCurrent() << " of " << payload.size()
        << " bytes; status \"" << narrow(orvane.status(0)) << "\"";
    EXPECT_TRUE(orvane.program().answers(2000));
    EXPECT_EQ(orvane.answerMessageBoxes(), 0);
    ASSERT_TRUE(orvane.exitAndWait(kExitLimitMs));
}

}  // namespace
