// Setting the PC's clock from the receiver: the facts the gate needs (fix, satellites, the
// receiver's date), the arrival times of epochs, the PC - GPS offset, the clock button's
// state and the set itself with its log.
//
// Threads: noteClockArrival runs on the serial reader thread; everything else on the UI
// thread (the note* hooks from inside the decoder poll).
#pragma once

#include <windows.h>

#include <cstdint>

#include "clock_gate.h"
#include "nmea_decoder.h"

// The receiver's output latency: how long after the second its first byte leaves it.
constexpr int kDefaultReceiverLatencyMs = 100;
constexpr int kMaxReceiverLatencyMs = 2000;
extern const wchar_t kReceiverLatencyKey[];  // "ReceiverLatencyMs" in the settings file
// "ClockFromNetwork=1" lets a network receiver set the clock (its delay is unknown).
extern const wchar_t kClockFromNetworkKey[];
bool clockFromNetworkAllowed();
extern const wchar_t kClockLogPath[];  // ".\Pelorin-clock.log", beside the INI

// A chunk of `count` bytes arrived (reader thread), its last byte just in, before it is fed
// to the decoder: the first sentence of each new time is timed by its first byte from these
// arrivals and the line rate.
void noteClockArrival(uint32_t count);
// Gate facts and offset samples, from the decoder hooks.
void noteGgaForClock(const GgaData& gga);
void noteRmcForClock(const RmcData& rmc);
void noteZdaForClock(NmeaDecoder* decoder, const ZdaData* zda);
// The receiver went away (disconnect): nothing it said counts any more.
void forgetClockFacts();

ClockGate currentClockGate();
// Why the last epochs gave no offset sample, for the preview to say what to change.
enum class ClockTimingProblem { None, NoPause, LateDate };
ClockTimingProblem clockTimingProblem();
void formatClockTimingProblem(wchar_t* text, size_t capacity);
// The words for each problem (`lateMs`: how late the date came, for LateDate).
void clockTimingProblemText(ClockTimingProblem problem, int64_t lateMs, wchar_t* text,
                            size_t capacity);
const ClockOffsetEstimator& clockOffset();
const ClockFacts& clockFacts();
int receiverLatencyMs();  // from the settings file, read at first use

// Brings the clock button's tooltip up to date with the gate.
void refreshClockButton();

// The clock button: opens the preview when the gate is open.
void onSetClockCommand(HWND owner);

// How the program asks and tells; MessageBoxW unless a test stands in.
using ClockMessageBox = int (*)(HWND owner, const wchar_t* text, const wchar_t* caption, UINT type);
extern ClockMessageBox clockMessageBox;
// The preview dialog (IDOK when the clock was set); runClockSetDialog unless a test stands in.
using ClockSetDialogRunner = INT_PTR (*)(HWND owner);
extern ClockSetDialogRunner clockSetDialogRunner;
INT_PTR runClockSetDialog(HWND owner);
// The preview enables Set Clock once the offset rests on this many epochs.
constexpr int kClockSetMinEpochs = 3;

enum class ClockSetOutcome { Set, Declined, Refused, NotReady };
// Sets the PC clock to the PC's time minus the measured offset, in UTC: asks first for a
// big or backward step, enables the right, sets, tells the user, appends to the log.
ClockSetOutcome setPcClockFromGps(HWND owner);

// "2026-12-24 08:10:05.123"
void formatClockTime(const CalendarTime& t, wchar_t* text, size_t capacity);
// "forward by 1.234 s", "back by 2 h 03 min 10.500 s"
void formatClockStep(int64_t stepMs, wchar_t* text, size_t capacity);
// "PC - GPS: +0.800 s, spread ±0.004 s, averaged over 4 epochs".
void formatClockOffset(int64_t offsetMs, int64_t spreadMs, int epochs, wchar_t* text,
                       size_t capacity);
