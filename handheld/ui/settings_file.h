// "Pelorin.dat": read when the main window is created, written when it is destroyed. The
// file stays open in between; if it cannot be opened the program runs with its initial
// values and saves nothing.
#pragma once

#include <windows.h>

#include "settings_record.h"

// The record read from or to be written to the file (the command pages use fields 72 on).
// Transitional name for the app's record (orvane_app.cpp).
extern SettingsRecord& settingsRecord;

// Opens (or creates) the file in directory, or in the program's own directory for nullptr or
// an empty text. An existing file sets protocolMode, portDisplayName and portBaud; a new
// one gets the new-file values in the record and leaves those three as they are.
void openSettingsFile(const wchar_t* directory);

// Puts protocolMode, portDisplayName and portBaud into the record, writes all 180 bytes
// (the file then holds exactly those) and closes the file.
void writeSettingsFile();
