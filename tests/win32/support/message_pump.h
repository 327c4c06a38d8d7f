// Waiting in a Win32 test without blocking the windows under test: the thread's messages are
// carried out while the test waits for what it expects.
#pragma once

#include <windows.h>

#include <functional>

// Carries out the thread's window messages until done() holds or timeoutMs passed; returns
// done(). A WM_QUIT ends the wait at once and is posted again, so the loop that owns the
// thread (a dialog's modal loop, a test that checks the program asked to end) still sees it.
bool pumpUntil(const std::function<bool()>& done, DWORD timeoutMs);

// Throws away the quit request a main window posts when it goes, so that the next window the
// same test thread makes can be waited on again.
void discardQuitRequest();
