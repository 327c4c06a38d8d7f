// Start-up and shutdown of the desktop program.
#pragma once

#include <windows.h>

#include "program_time.h"

extern const wchar_t kInstanceMutexName[];

// Settings defaults, hooks, drawing objects and the settings file: everything that comes
// before the main window. Keeps `instance` for all later resource loads.
void initializeProgram(HINSTANCE instance);

// The whole run, reading time from `time`: single-instance check, start-up, window, message
// loop. Returns the exit code: 0 for a normal end and for a second copy, 1 when no window
// could be made.
int runPelorin(HINSTANCE instance, const ProgramTime& time);
