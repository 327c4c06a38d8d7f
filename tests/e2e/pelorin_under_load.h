// Pelorin against a pty receiver at a full 57600-baud line and at an ordinary 1 Hz receiver,
// and the time from a sentence's last byte leaving the receiver to the sentence showing in
// the log: what the load test and the load benchmark share.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "program_faces.h"
#include "receiver_line_fixture.h"
#include "virtual_receiver.h"

struct PelorinLoadState {
    const char* name;  // for messages: "full 57600 line"
    const char* key;   // for the benchmark's figure names: "full_line"
    unsigned pauseMs;  // between batches; 0 floods at bytesPerSecond
    unsigned bytesPerSecond;
};
extern const PelorinLoadState kPelorinLoadStates[2];

// What one state did over its measured period. Processor figures are in percent of one
// core, -1 where they could not be read.
struct PelorinLoadRun {
    DWORD elapsedMs = 0;
    double program = 0;       // GetProcessTimes (only part of it under Wine)
    double programHost = -1;  // the program as /proc counts it
    double server = -1;       // this prefix's wineserver by /proc
    unsigned long long bytes = 0;
    int pixelsChanged = -1;  // between two looks at the log on the screen, 1.5 s apart
    bool answered = false;   // the window answered right after the period
};

// Streams the state for settleMs, then measures for measureMs, then looks at the log.
PelorinLoadRun runLoadState(PelorinSession& pelorin, VirtualReceiver& device,
                            const PelorinLoadState& state, DWORD settleMs, DWORD measureMs);

// Sends `epochs` batches one at a time, at moments not in step with the program's timer, and
// times each until its RMC line is the newest in the log. Stops at the first that is not
// shown within 2 s and says which in `failure`.
std::vector<double> displayLatencies(PelorinSession& pelorin, VirtualReceiver& device,
                                     unsigned epochs, std::string& failure);

// Pelorin connected to the receiver at 57600 baud; exits (and must end) after each test.
class PelorinLoad : public ReceiverLineFixture<> {
protected:
    void SetUp() override;
    void TearDown() override;
};
