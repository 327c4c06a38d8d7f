// A receiver that floods the line: as fast as the line takes bytes, or at a fast line's
// rate, while the window is asked every half second. What the flood test and the flood
// benchmark share.
#pragma once

#include <windows.h>

#include <memory>
#include <ostream>
#include <string>

#include "program_faces.h"
#include "virtual_receiver.h"

struct FloodCase {
    const char* name;
    bool pelorin;             // else Orvane
    unsigned bytesPerSecond;  // 0: as fast as the line takes them
};

// Test names and failure messages show the case by its name.
inline void PrintTo(const FloodCase& c, std::ostream* out)
{
    *out << c.name;
}

// 5760 bytes a second keeps a 57600-baud line full, the fastest rate either program offers.
constexpr FloodCase kFloodCases[] = {
    {"Pelorin57600", true, 5760},
    {"PelorinFullSpeed", true, 0},
    {"OrvaneFullSpeed", false, 0},
};

struct FloodResult {
    DWORD elapsedMs = 0;  // warm-up and measured part
    size_t before = 0;    // working set after the warm-up
    size_t after = 0;     // working set at the end
    int unanswered = 0;
    DWORD slowestAnswerMs = 0;
    unsigned long long bytes = 0;
    unsigned firstSecond = 0;  // the batches sent whole: firstSecond + 1 .. lastSecond
    unsigned lastSecond = 0;
    bool recovered = true;  // answered again once the flood stopped
    unsigned long long cpuMs = 0;
};

constexpr DWORD kFloodAnswerLimitMs = 5000;

// One of the programs started on the receiver's port at 57600 and connected; Orvane shows
// its development view, which lists every sentence.
class FloodedProgram {
public:
    FloodedProgram(const FloodCase& c, VirtualReceiver& device);
    // Empty when the program is up and connecting; otherwise what went wrong.
    const std::string& failure() const
    {
        return failure_;
    }
    ProgramUnderTest& program();
    PelorinSession* pelorin() const
    {
        return pelorin_.get();
    }
    OrvaneSession* orvane() const
    {
        return orvane_.get();
    }
    // Floods for warmUpMs plus floodMs (the working set is first read after the warm-up),
    // asking the window every half second. With `stopWhenStuck` the flood ends at the first
    // unanswered ask.
    FloodResult flood(unsigned bytesPerSecond, DWORD warmUpMs, DWORD floodMs, bool stopWhenStuck);
    // Disconnects and connects again (after the receiver was replugged). Empty when the
    // program went through the steps; otherwise the step that did not come.
    std::string reconnect();
    // The batch with this GGA time appears within timeoutMs.
    bool decodes(const std::wstring& time, DWORD timeoutMs);
    bool exitAndWait(DWORD timeoutMs, DWORD* exitCode);

private:
    VirtualReceiver& device_;
    std::unique_ptr<PelorinSession> pelorin_;
    std::unique_ptr<OrvaneSession> orvane_;
    std::string failure_;
};

// Empty when the newest lines of Pelorin's log are the flood's last batches, whole and in
// order (as many as the log holds, at least `batches`); otherwise the first line that is not.
std::string logLosses(PelorinSession& pelorin, const FloodResult& r, unsigned batches);
