// Where Orvane keeps its files (Pelorin.dat, "Pelorin sources.txt", recordings, TTFF files):
// the user's own folder, %APPDATA%\Tarsel Pelorin\Orvane, beside Pelorin's %APPDATA%\Tarsel
// Pelorin, or the folder `--settings-dir PATH` names. Earlier versions kept them in the
// program's folder: a file the data folder lacks is taken over from there once (copied, the
// old one left for an older version), and written to the data folder from then on.
#pragma once

#include <windows.h>

// %APPDATA%\Tarsel Pelorin\Orvane, made when missing; false (folder empty) without APPDATA
// or when it cannot be made.
bool userDataFolder(wchar_t (&folder)[MAX_PATH]);

// The folder of the running program, with its trailing backslash.
void programFolder(wchar_t (&folder)[MAX_PATH]);

// The path after "--settings-dir" on the command line; false when there is none.
bool settingsDirArgument(const wchar_t* commandLine, wchar_t (&folder)[MAX_PATH]);

// Copies each file the program keeps from oldFolder into folder when folder has none of
// that name and oldFolder has. Nothing for an empty or the same old folder.
void adoptOldFiles(const wchar_t* folder, const wchar_t* oldFolder);
