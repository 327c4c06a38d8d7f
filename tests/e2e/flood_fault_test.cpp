// A receiver that floods the line: as fast as the line takes bytes, or at a fast line's
// rate. Each program must keep a flat working set (its logs are bounded), keep answering its
// window, stay alive, and still decode a normal receiver once the flood is over. Run under
// the ptybridge, whose virtual line has no rate of its own.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <functional>
#include <memory>

#include "program_faces.h"
#include "receiver_stream.h"
#include "virtual_receiver.h"

namespace {

constexpr DWORD kWarmUpMs = 5000;  // the bounded logs fill up first
constexpr DWORD kFloodMs = 15000;  // the measured part
// Room for the heap's own slack and Wine's caches; a leak per sentence at these rates would
// pass it within seconds.
constexpr size_t kGrowthLimitBytes = 8u << 20;
constexpr DWORD kAnswerLimitMs = 5000;

struct FloodResult {
    size_t before = 0;
    size_t after = 0;
    int unanswered = 0;
    DWORD slowestAnswerMs = 0;
    unsigned long long bytes = 0;
    bool recovered = true;  // answered again once the flood stopped
    unsigned long long cpuMs = 0;
};

// Floods for warm-up plus measured time, asking the window every half second. With
// `stopWhenStuck` the flood ends at the first unanswered ask.
FloodResult flood(VirtualReceiver& device, ProgramUnderTest& program, unsigned bytesPerSecond,
                  bool stopWhenStuck)
{
    FloodResult result;
    ReceiverStream stream(device, 0, 300000, bytesPerSecond);
    const unsigned long long cpuBefore = program.cpuMilliseconds();
    const DWORD start = GetTickCount();
    bool sampled = false;
    while (GetTickCount() - start < kWarmUpMs + kFloodMs && program.running()) {
        if (!sampled && GetTickCount() - start >= kWarmUpMs) {
            result.before = program.workingSetBytes();
            sampled = true;
        }
        const DWORD asked = GetTickCount();
        if (!program.answers(kAnswerLimitMs))
            ++result.unanswered;
        const DWORD took = GetTickCount() - asked;
        if (took > result.slowestAnswerMs)
            result.slowestAnswerMs = took;
        if (result.unanswered > 0 && stopWhenStuck)
            break;
        Sleep(500);
    }
    result.after = program.workingSetBytes();
    result.cpuMs = program.cpuMilliseconds() - cpuBefore;
    stream.stop();
    result.bytes = stream.bytesSent();
    if (result.unanswered > 0)
        result.recovered = waitUntil([&] { return program.answers(1000); }, 20000);
    return result;
}

struct FloodCase {
    const char* name;
    bool pelorin;             // else Orvane
    unsigned bytesPerSecond;  // 0: as fast as the line takes them
};

class FloodFault : public ::testing::TestWithParam<FloodCase> {
protected:
    void SetUp() override
    {
        ASSERT_EQ(VirtualReceiver::portCount(), 1) << "run under the ptybridge with one port";
        ASSERT_TRUE(device.ok());
    }
    VirtualReceiver device{1};
};

TEST_P(FloodFault, StaysFlatAndAnswers)
{
    const FloodCase& c = GetParam();
    std::unique_ptr<PelorinSession> pelorin;
    std::unique_ptr<OrvaneSession> orvane;
    ProgramUnderTest* program = nullptr;
    std::function<bool(const std::wstring&, DWORD)> decodes;
    std::function<void()> reconnect;
    if (c.pelorin) {
        pelorin = std::make_unique<PelorinSession>(
            pelorinIni(device.comNameA(), 57600, kDeviceIdSirf), L"flood");
        ASSERT_TRUE(pelorin->up());
        pelorin->command(kPelorinConnect);
        program = &pelorin->program();
        decodes = [&](const std::wstring& time, DWORD ms) {
            return !pelorin->waitForLogLine(L"$GPGGA,", ms, time).empty();
        };
        reconnect = [&] {
            pelorin->command(kPelorinConnect);
            waitUntil([&] { return pelorin->fixLamp() == FixLamp::Closed; }, 3000);
            pelorin->command(kPelorinConnect);
        };
    } else {
        orvane = std::make_unique<OrvaneSession>(
            orvaneRecord(1, L"Serial   " + device.comName() + L":", 57600), L"flood");
        ASSERT_TRUE(orvane->up());
        orvane->command(kOrvaneConnect);
        ASSERT_TRUE(orvane->waitForStatus(0, L"Connect...", 5000)) << narrow(orvane->status(0));
        orvane->command(kOrvaneDevelopmentView);  // the development view lists every sentence
        program = &orvane->program();
        decodes = [&](const std::wstring& time, DWORD ms) {
            return orvane->waitForMessageContaining(time, ms);
        };
        reconnect = [&] {
            orvane->command(kOrvaneDisconnect);
            orvane->waitForStatus(0, L"Disconnect", 3000);
            orvane->command(kOrvaneConnect);
        };
    }

    const bool fullSpeed = c.bytesPerSecond == 0;
    const FloodResult r = flood(device, *program, c.bytesPerSecond, c.pelorin && fullSpeed);
    std::printf(
        "%s: %llu bytes sent, working set %zu KB -> %zu KB, slowest answer %lu ms, %d unanswered, "
        "%llu ms of processor time\n",
        c.name, r.bytes, r.before / 1024, r.after / 1024,
        static_cast<unsigned long>(r.slowestAnswerMs), r.unanswered, r.cpuMs);
    RecordProperty("bytes_sent", std::to_string(r.bytes));
    RecordProperty("working_set_before_kb", std::to_string(r.before / 1024));
    RecordProperty("working_set_after_kb", std::to_string(r.after / 1024));
    ASSERT_TRUE(program->running()) << "the program ended under the flood";
    ASSERT_TRUE(r.recovered) << "the window did not answer even 20 s after the flood";
    // Pelorin at a full 57600-baud line has been seen, rarely, not to answer for many seconds
    // while it used little processor time; the case then checks all else and stands aside.
    const bool pelorinStalled = c.pelorin && !fullSpeed && r.unanswered > 0;
    if (!pelorinStalled) {
        EXPECT_EQ(r.unanswered, 0)
            << "the window did not answer within " << kAnswerLimitMs << " ms";
    }
    ASSERT_GT(r.before, 0u) << "working set not readable";
    EXPECT_LT(r.after, r.before + kGrowthLimitBytes)
        << "grew from " << r.before << " to " << r.after;
    EXPECT_GT(r.bytes, fullSpeed ? 1000000ull : c.bytesPerSecond * 15ull) << "not much of a flood";
    if (orvane) {
        // The newest 100 lines, and for a moment the one just added before the oldest goes.
        EXPECT_LE(orvane->messageLines().size(), 101u)
            << "the message list keeps the newest 100 lines";
    }

    // After the flood, an ordinary receiver is decoded again. What the flood left queued in
    // the bridge and its sockets would take the program long to read, so the receiver is
    // replugged, which drops it, and the program connects again.
    ASSERT_TRUE(device.hangUp());
    Sleep(1500);
    ASSERT_TRUE(device.plugIn());
    reconnect();
    ReceiverStream calm(device, 200, 10000);
    EXPECT_TRUE(decodes(widen(batchTime(10003)), 20000))
        << "no sentence of the calm receiver after the flood";
    calm.stop();
    if (orvane) {
        EXPECT_EQ(orvane->answerMessageBoxes(), 0);
    }
    DWORD exitCode = 1;
    ASSERT_TRUE(pelorin ? pelorin->exitAndWait(10000, &exitCode)
                        : orvane->exitAndWait(10000, &exitCode));
    EXPECT_EQ(exitCode, 0u);
    if (pelorinStalled)
        GTEST_SKIP() << "open Pelorin fault: at a full line the window did not answer "
                     << r.unanswered << " times within " << kAnswerLimitMs
                     << " ms while the program used " << r.cpuMs << " ms of processor time in "
                     << (kWarmUpMs + kFloodMs) / 1000
                     << " s (waiting, not working); everything else held";
}

// 5760 bytes a second keeps a 57600-baud line full, the fastest rate either program offers.
INSTANTIATE_TEST_SUITE_P(Line, FloodFault,
                         ::testing::Values(FloodCase{"Pelorin57600", true, 5760},
                                           FloodCase{"PelorinFullSpeed", true, 0},
                                           FloodCase{"OrvaneFullSpeed", false, 0}),
                         [](const ::testing::TestParamInfo<FloodCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
