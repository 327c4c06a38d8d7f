// A receiver that keeps repeating itself, for tests that wait on what a program shows: a
// program may drop the first bytes while it opens the port, detects the rate or resyncs, so
// the device sends again until the program shows what the test expects.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "virtual_receiver.h"

// The longest any test waits for a repeated sentence to show, unless it says otherwise.
constexpr DWORD kSendUntilTimeoutMs = 10000;

// Sends `bytes` every 150 ms, carrying out window messages in between, until done() holds or
// timeoutMs passed; returns done().
bool sendUntil(VirtualReceiver& device, const std::string& bytes, const std::function<bool()>& done,
               DWORD timeoutMs = kSendUntilTimeoutMs);
