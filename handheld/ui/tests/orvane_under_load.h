// Orvane.exe, started as its own process from a private folder, against a pty receiver at a
// full 57600-baud line (5760 bytes a second of NMEA sentences or SiRF frames) or an ordinary
// 1 Hz receiver: what the load test and the CPU benchmark share.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "virtual_receiver.h"

struct OrvaneLoadState {
    const char* name;       // for messages: "NMEA, full 57600 line"
    const char* key;        // for the benchmark's figure names: "nmea_full_line"
    int32_t mode;           // ProtocolNmea or ProtocolSirf
    size_t bytesPerSecond;  // 0: one epoch a second
};

// Test names and failure messages show the state by its name.
inline void PrintTo(const OrvaneLoadState& state, std::ostream* out)
{
    *out << state.name;
}

constexpr int kOrvaneLoadStateCount = 4;
extern const OrvaneLoadState kOrvaneLoadStates[kOrvaneLoadStateCount];

// One epoch of the state's protocol, second `second` (its time of day moves with it).
std::string receiverEpoch(int32_t mode, int second);
// The same epoch with the sentence or frame that carries the time last, so the time shown
// changes with the epoch's last byte.
std::string receiverEpochTimeLast(int32_t mode, int second);

// Feeds the receiver at the state's rate for `ms` in 100 ms slices, or less when `done`
// holds first (asked after every slice). `second` numbers the epochs across calls.
void feedReceiver(VirtualReceiver& device, const OrvaneLoadState& state, DWORD ms, int& second,
                  const std::function<bool()>& done = nullptr);

class OrvaneUnderLoad {
public:
    // Copies the program into a fresh folder with settings for the state's protocol on the
    // receiver's port at 57600 and starts it; waits up to 15 s for its main window.
    OrvaneUnderLoad(const VirtualReceiver& device, int32_t mode);
    // Ends the process (by its handle) if it still runs.
    ~OrvaneUnderLoad();
    OrvaneUnderLoad(const OrvaneUnderLoad&) = delete;
    OrvaneUnderLoad& operator=(const OrvaneUnderLoad&) = delete;

    // Empty when the program is up; otherwise what went wrong.
    const std::string& failure() const
    {
        return failure_;
    }
    HWND window() const
    {
        return window_;
    }
    HANDLE process() const
    {
        return process_;
    }
    // The plug button's command: the program looks for the receiver and reads it.
    void connect() const;
    // The UTC time the navigation view shows (empty until the first fix is decoded).
    std::wstring timeShown() const;
    // The window answers a harmless message within timeoutMs (its thread is not stuck).
    bool answers(DWORD timeoutMs) const;
    // The exit command, then up to timeoutMs for the process to end; the exit code through
    // `exitCode`. False when it did not end (it is then ended by its handle).
    bool exitAndWait(DWORD timeoutMs, DWORD* exitCode = nullptr);
    // Processor time of the process so far by GetProcessTimes (only part of it under Wine).
    uint64_t cpu100ns() const;

private:
    HANDLE process_ = nullptr;
    HWND window_ = nullptr;
    std::string failure_;
};

// A test of one state: the receiver on the one virtual port and Orvane started on it and
// connected, in `orvane`, before the test body runs.
class OrvaneUnderLoadTest : public ::testing::TestWithParam<OrvaneLoadState> {
protected:
    void SetUp() override
    {
        ASSERT_EQ(VirtualReceiver::portCount(), 1) << "run under the ptybridge with one port";
        ASSERT_TRUE(device.ok()) << "no line to the bridge";
        orvane = std::make_unique<OrvaneUnderLoad>(device, GetParam().mode);
        ASSERT_TRUE(orvane->failure().empty()) << "Orvane did not start: " << orvane->failure();
        orvane->connect();
    }

    VirtualReceiver device;
    std::unique_ptr<OrvaneUnderLoad> orvane;
};
