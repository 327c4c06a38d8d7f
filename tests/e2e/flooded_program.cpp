#include "flooded_program.h"

#include <cstddef>
#include <vector>

#include "receiver_line_fixture.h"
#include "receiver_stream.h"
#include "remote_window.h"
#include "test_texts.h"

FloodedProgram::FloodedProgram(const FloodCase& c, VirtualReceiver& device) : device_(device)
{
    if (c.pelorin) {
        pelorin_ = std::make_unique<PelorinSession>(pelorinIniFor(device, 57600), L"flood");
        if (!pelorin_->up()) {
            failure_ = "Pelorin's window did not appear";
            return;
        }
        pelorin_->command(kPelorinConnect);
    } else {
        orvane_ = std::make_unique<OrvaneSession>(orvaneRecordFor(device, 57600), L"flood");
        if (!orvane_->up()) {
            failure_ = "Orvane's window did not appear";
            return;
        }
        orvane_->command(kOrvaneConnect);
        if (!orvane_->waitForStatus(0, L"Connect...", 5000)) {
            failure_ = "Orvane's status did not read Connect... within 5 s but " +
                       narrow(orvane_->status(0));
            return;
        }
        orvane_->command(kOrvaneDevelopmentView);  // the development view lists every sentence
    }
}

ProgramUnderTest& FloodedProgram::program()
{
    return pelorin_ ? pelorin_->program() : orvane_->program();
}

FloodResult FloodedProgram::flood(unsigned bytesPerSecond, DWORD warmUpMs, DWORD floodMs,
                                  bool stopWhenStuck)
{
    FloodResult result;
    ProgramUnderTest& p = program();
    result.firstSecond = 300000;
    ReceiverStream stream(device_, 0, result.firstSecond, bytesPerSecond);
    const unsigned long long cpuBefore = p.cpuMilliseconds();
    const DWORD start = GetTickCount();
    bool sampled = false;
    while (GetTickCount() - start < warmUpMs + floodMs && p.running()) {
        if (!sampled && GetTickCount() - start >= warmUpMs) {
            result.before = p.workingSetBytes();
            sampled = true;
        }
        const DWORD asked = GetTickCount();
        if (!p.answers(kFloodAnswerLimitMs))
            ++result.unanswered;
        const DWORD took = GetTickCount() - asked;
        if (took > result.slowestAnswerMs)
            result.slowestAnswerMs = took;
        if (result.unanswered > 0 && stopWhenStuck)
            break;
        Sleep(500);
    }
    result.elapsedMs = GetTickCount() - start;
    result.after = p.workingSetBytes();
    result.cpuMs = p.cpuMilliseconds() - cpuBefore;
    stream.stop();
    result.bytes = stream.bytesSent();
    result.lastSecond = stream.lastSentSecond();
    if (result.unanswered > 0)
        result.recovered = waitUntil([&] { return p.answers(1000); }, 20000);
    return result;
}

std::string FloodedProgram::reconnect()
{
    if (pelorin_) {
        // A receiver pulled while the port was open closes it ("receiver unplugged"); one
        // whose pull went unnoticed is disconnected first.
        if (!pelorin_->waitForFixLamp(FixLamp::Closed, 3000)) {
            pelorin_->command(kPelorinConnect);
            if (!pelorin_->waitForFixLamp(FixLamp::Closed, 3000))
                return "the fix lamp did not go dark within 3 s of Disconnect";
        }
        pelorin_->command(kPelorinConnect);
    } else {
        orvane_->command(kOrvaneDisconnect);
        if (!orvane_->waitForStatus(0, L"Disconnect", 3000))
            return "Orvane's status did not read Disconnect within 3 s but " +
                   narrow(orvane_->status(0));
        orvane_->command(kOrvaneConnect);
    }
    return "";
}

bool FloodedProgram::decodes(const std::wstring& time, DWORD timeoutMs)
{
    if (pelorin_)
        return !pelorin_->waitForLogLine(L"$GPGGA,", timeoutMs, time).empty();
    return orvane_->waitForMessageContaining(time, timeoutMs);
}

bool FloodedProgram::exitAndWait(DWORD timeoutMs, DWORD* exitCode)
{
    return pelorin_ ? pelorin_->exitAndWait(timeoutMs, exitCode)
                    : orvane_->exitAndWait(timeoutMs, exitCode);
}

std::string logLosses(PelorinSession& pelorin, const FloodResult& r, unsigned batches)
{
    // The newest lines are the last batch's once the program has read all of it. Its last
    // line (VTG) carries no time and is the same in every batch: the line before it, which
    // does, tells the last batch from an earlier one still being read.
    const std::string lastBatch = nmeaBatch(r.lastSecond);
    const size_t lastStart = lastBatch.rfind('$', lastBatch.size() - 3);
    const size_t beforeStart = lastBatch.rfind('$', lastStart - 1);
    const std::string lastLine = lastBatch.substr(lastStart);
    const std::string beforeLast = lastBatch.substr(beforeStart, lastStart - beforeStart);
    const std::wstring wantedLast(lastLine.begin(), lastLine.end() - 2);
    const std::wstring wantedBefore(beforeLast.begin(), beforeLast.end() - 2);
    HWND log = pelorin.sentenceLog();
    if (!waitUntil(
            [&] {
                const int count = listBoxCount(log);
                return count > 1 && listBoxLine(log, count - 1) == wantedLast &&
                       listBoxLine(log, count - 2) == wantedBefore;
            },
            5000))
        return "the newest lines 5 s after the flood are not the last batch's (" +
               narrow(wantedBefore) + ", " + narrow(wantedLast) + ")";
    const std::vector<std::wstring> lines = pelorin.logLines();
    size_t row = lines.size();
    unsigned checked = 0;
    for (unsigned second = r.lastSecond; second > r.firstSecond; --second) {
        const std::string batch = nmeaBatch(second);
        std::vector<std::wstring> expected;
        for (size_t at = 0; at < batch.size();) {
            const size_t end = batch.find("\r\n", at);
            expected.emplace_back(batch.begin() + static_cast<std::ptrdiff_t>(at),
                                  batch.begin() + static_cast<std::ptrdiff_t>(end));
            at = end + 2;
        }
        if (row < expected.size())
            break;  // older than the log holds
        for (size_t i = expected.size(); i-- > 0;) {
            --row;
            if (lines[row] != expected[i]) {
                std::string tail;
                for (size_t k = row > 3 ? row - 3 : 0; k < lines.size(); ++k)
                    tail += "\n  " + std::to_string(k) + ": " + narrow(lines[k]).substr(0, 40);
                return "log line " + std::to_string(row) + " is " + narrow(lines[row]) +
                       ", wanted " + narrow(expected[i]) + " (" + std::to_string(checked) +
                       " newer batches were whole); the log ends:" + tail;
            }
        }
        ++checked;
    }
    if (checked < batches)
        return "only " + std::to_string(checked) + " batches of the flood in the log, wanted " +
               std::to_string(batches);
    return "";
}
