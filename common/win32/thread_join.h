// Ending a source's thread from the user-interface thread without ever hanging it.
#pragma once

#include <windows.h>

// How long a stop waits for a source's thread: its every wait is a few steps of 100 ms, so
// a thread still running after this is stuck in a handler of the program's.
constexpr DWORD kSourceJoinLimitMs = 10000;

// Waits up to `limitMs` for `thread` to end while carrying out the messages other threads
// send to this one, so a thread that is in the middle of sending to our windows cannot
// hold the wait up. True when it ended; its handle is then still ours to close.
bool joinThreadPumpingSent(HANDLE thread, DWORD limitMs);
