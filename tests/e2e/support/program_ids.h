// The programs' own resource numbers (commands, controls, bitmaps) that the end-to-end tests
// need, taken from each program's resource headers. The two programs' headers use some of
// the same names for different numbers, so each is read in a file of its own
// (pelorin_ids.cpp, orvane_ids.cpp) and its numbers are handed out here under names that say
// which program they belong to.
#pragma once

// ---- Pelorin
extern const int kPelorinConnect;
extern const int kPelorinExit;
extern const int kPelorinHwReset;
extern const int kPelorinSentenceLog;
extern const wchar_t* const kPelorinSentenceLogClass;
extern const int kPelorinFixIndicatorBitmap;
extern const int kPelorinColdStartRadio;
extern const int kPelorinStatusTip;   // the status box's tooltip, a tool of the main window
extern const int kPelorinFixLineTip;  // the fix line's ("3D fix  8/12 used"), likewise

// ---- Orvane
extern const int kOrvaneExit;
extern const int kOrvaneConnect;
extern const int kOrvaneDisconnect;
extern const int kOrvaneCommandSheet;
extern const int kOrvaneDetectButton;
extern const int kOrvaneDevelopmentView;
extern const int kOrvaneStatusBar;
extern const int kOrvaneMessageList;
