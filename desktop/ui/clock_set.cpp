#include "clock_set.h"

#include <atomic>
#include <cstdio>
#include <cwchar>

#include "app_state.h"
#include "clock_log_line.h"
#include "dashboard_layout.h"
#include "main_window.h"
#include "program_clock.h"
#include "receiver_sources.h"
#include "resource_ids.h"
#include "settings.h"
#include "system_clock.h"
#include "tooltips.h"

const wchar_t kReceiverLatencyKey[] = L"ReceiverLatencyMs";
const wchar_t kClockFromNetworkKey[] = L"ClockFromNetwork";
const wchar_t kClockLogPath[] = L".\\Pelorin-clock.log";

ClockMessageBox clockMessageBox = MessageBoxW;
ClockSetDialogRunner clockSetDialogRunner = runClockSetDialog;

namespace {

// Without a known line rate only a chunk after a quiet line can be timed: it starts an
// epoch. Within an epoch's burst chunks follow each other within a few milliseconds.
constexpr int64_t kEpochPauseMs = 150;
// Facts older than this are no longer what the receiver says.
constexpr DWORD kFactsLifetimeMs = 5000;
// A stamp older than this when its epoch's time is decoded belongs to no epoch we saw.
constexpr int64_t kStampLifetimeMs = 1500;
const CalendarTime kNoTime{1970, 1, 1, 0, 0, 0, 0};

// The reader's last chunks: when each was handed over (its last byte in) and where it lies
// in everything fed. The reader writes an entry, then the count (release); the UI thread
// reads the count (acquire) and the entries the reader cannot yet have reused.
struct ChunkNote {
    int64_t arrivalUs;
    uint64_t start;  // offset of its first byte
    uint32_t count;
    bool afterPause;  // the line was quiet before it
};
// A slow line may hand over each byte alone: the notes reach back past the longest line
// and the UI thread's usual lag behind the reader.
constexpr uint32_t kChunkNotes = 1024;
ChunkNote chunkNotes[kChunkNotes];
std::atomic<uint32_t> chunkNotesWritten{0};
// Reader thread only.
int64_t lastChunkAt = 0;

// UI thread only.
int lastTimeMs = -1;         // the time of day of the last timed sentence
int64_t openEpochStamp = 0;  // when the first byte of the epoch being decoded came
int openEpochTimeMs = -1;    // its time of day; -1 when it could not be timed
ClockTimingProblem timingProblem = ClockTimingProblem::None;
int64_t lateDateMs = 0;  // how late the last refused date came
DWORD factsTakenAt = 0;
bool factsHeard = false;  // since the last forgetClockFacts
bool ggaFix = false;
bool rmcValid = false;
ClockFacts facts{false, 0, false, kNoTime};
ClockOffsetEstimator estimator;
int latencyMs = -1;
int networkAllowed = -1;  // ClockFromNetwork, read once: -1 before
ClockGate shownGate = ClockGate::Open;
bool gateShown = false;

CalendarTime pcUtcNow()
{
    SYSTEMTIME now{};
    programClock.readUtc(&now);
    return calendarFrom(now);
}

bool usableTime(const UtcTimeOfDay& time)
{
    return time.hours <= 23 && time.minutes <= 59 && time.seconds >= 0.0 && time.seconds < 61.0;
}

int timeOfDayMs(const UtcTimeOfDay& time)
{
    const double seconds = time.seconds < 60.0 ? time.seconds : 59.999;
    return time.hours * 3600000 + time.minutes * 60000 + static_cast<int>(seconds * 1000.0 + 0.5);
}

uint32_t lineRateForClock()
{
    return openSourceKind() == ReceiverSourceKind::SerialPort ? portSettings.baudRate : 0;
}

// When the first byte of the line being dispatched came. A chunk is stamped when it is
// handed over, after its last byte: the line's "$" came the bytes from it to the chunk's end
// earlier, at the line rate (ten bits each). Without a rate (a network receiver's chunks
// come whole) only a line at the start of a chunk after a pause is timed, by the chunk's
// arrival. False when untimed.
bool lineStartTime(int64_t& us)
{
    const uint64_t at = decoder.lineStartOffset();
    const uint32_t written = chunkNotesWritten.load(std::memory_order_acquire);
    // The reader may be writing the entry after the last one: the oldest is left alone.
    const uint32_t usable = written < kChunkNotes - 1 ? written : kChunkNotes - 1;
    for (uint32_t k = 1; k <= usable; ++k) {
        const ChunkNote note = chunkNotes[(written - k) % kChunkNotes];
        if (at < note.start || at >= note.start + note.count)
            continue;
        const uint64_t before = at - note.start;
        const uint32_t rate = lineRateForClock();
        if (rate == 0) {
            if (before != 0 || !note.afterPause) {
                timingProblem = ClockTimingProblem::NoPause;
                return false;
            }
            us = note.arrivalUs;
            return true;
        }
        const uint64_t fromLineStart = note.count - before;
        us = note.arrivalUs - static_cast<int64_t>(fromLineStart * 10000000ull / rate);
        return true;
    }
    return false;
}

// A timed sentence: the first of a new time opens its epoch, timed by its first byte; one
// with a date of the same epoch gives an offset sample.
void takeEpochTime(const UtcTimeOfDay& time, const CalendarTime* date)
{
    if (!usableTime(time))
        return;
    const int ms = timeOfDayMs(time);
    if (ms != lastTimeMs) {
        lastTimeMs = ms;
        openEpochTimeMs = lineStartTime(openEpochStamp) ? ms : -1;
    }
    if (!date || openEpochTimeMs != ms)
        return;
    const int64_t ageMs = (static_cast<int64_t>(programClock.preciseUs()) - openEpochStamp) / 1000;
    openEpochTimeMs = -1;
    if (ageMs < 0)
        return;
    if (ageMs > kStampLifetimeMs) {
        timingProblem = ClockTimingProblem::LateDate;
        lateDateMs = ageMs;
        return;
    }
    timingProblem = ClockTimingProblem::None;
    const int64_t pcAtArrival = msSinceEpoch(pcUtcNow()) - ageMs;
    CalendarTime epoch = *date;
    epoch.hour = ms / 3600000;
    epoch.minute = ms / 60000 % 60;
    epoch.second = ms / 1000 % 60;
    epoch.milliseconds = ms % 1000;
    estimator.add(pcAtArrival, msSinceEpoch(epoch), receiverLatencyMs());
}

void takeDate(const CalendarTime& date, const UtcTimeOfDay& time)
{
    if (date.month < 1 || date.month > 12 || date.day < 1 ||
        date.day > daysInMonth(date.year, date.month) || !usableTime(time))
        return;
    const int ms = timeOfDayMs(time);
    facts.dateKnown = true;
    facts.gpsUtc = date;
    facts.gpsUtc.hour = ms / 3600000;
    facts.gpsUtc.minute = ms / 60000 % 60;
    facts.gpsUtc.second = ms / 1000 % 60;
    facts.gpsUtc.milliseconds = ms % 1000;
    takeEpochTime(time, &date);
}

void appendToClockLog(const CalendarTime& oldPc, const CalendarTime& newPc, int64_t offsetMs)
{
    const ClockLogEntry entry{oldPc, newPc, offsetMs,
                              ggaFix ? ClockLogFix::Gga
                                     : (rmcValid ? ClockLogFix::RmcValid : ClockLogFix::None),
                              facts.satellitesUsed};
    char line[kClockLogLineCapacity];
    const size_t length = formatClockLogLine(entry, line, sizeof line);
    if (length == 0)
        return;
    HANDLE file = CreateFileW(kClockLogPath, FILE_APPEND_DATA, FILE_SHARE_READ, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    DWORD written = 0;
    WriteFile(file, line, static_cast<DWORD>(length), &written, nullptr);
    CloseHandle(file);
}

}  // namespace

void noteClockArrival(uint32_t count)
{
    const int64_t now = static_cast<int64_t>(programClock.preciseUs());
    const int64_t quietMs = (now - lastChunkAt) / 1000;
    const uint32_t written = chunkNotesWritten.load(std::memory_order_relaxed);
    chunkNotes[written % kChunkNotes] =
        ChunkNote{now, decoder.bytesFed(), count, lastChunkAt == 0 || quietMs >= kEpochPauseMs};
    chunkNotesWritten.store(written + 1, std::memory_order_release);
    lastChunkAt = now;
}

void noteGgaForClock(const GgaData& gga)
{
    factsTakenAt = programClock.ticks32();
    factsHeard = true;
    ggaFix = gga.fixQuality != 0;
    facts.satellitesUsed = gga.satellitesUsed;
    facts.fixValid = ggaFix || rmcValid;
    takeEpochTime(gga.time, nullptr);
    refreshClockButton();
}

void noteRmcForClock(const RmcData& rmc)
{
    factsTakenAt = programClock.ticks32();
    factsHeard = true;
    rmcValid = rmc.status == 'A';
    facts.fixValid = ggaFix || rmcValid;
    const CalendarTime date{
        fullYearFromRmc(rmc.date.year % 100), rmc.date.month, rmc.date.day, 0, 0, 0, 0};
    takeDate(date, rmc.time);
    refreshClockButton();
}

void noteZdaForClock(NmeaDecoder*, const ZdaData* zda)
{
    if (!zda)
        return;
    factsTakenAt = programClock.ticks32();
    factsHeard = true;
    const CalendarTime date{zda->date.year, zda->date.month, zda->date.day, 0, 0, 0, 0};
    takeDate(date, zda->time);
    refreshClockButton();
}

void forgetClockFacts()
{
    factsHeard = false;
    ggaFix = false;
    rmcValid = false;
    facts = ClockFacts{false, 0, false, kNoTime};
    estimator.clear();
    openEpochTimeMs = -1;
    lastTimeMs = -1;
    timingProblem = ClockTimingProblem::None;
    refreshClockButton();
}

ClockGate currentClockGate()
{
    ClockFacts now = facts;
    now.silent = factsHeard && programClock.ticks32() - factsTakenAt > kFactsLifetimeMs;
    const ReceiverSourceKind kind = openSourceKind();
    now.source = kind == ReceiverSourceKind::Recording ? ClockSource::Recording
                 : kind == ReceiverSourceKind::Network ? ClockSource::Network
                                                       : ClockSource::SerialPort;
    now.networkAllowed = clockFromNetworkAllowed();
    return clockGate(now, pcUtcNow(), programClock.buildDate());
}

const ClockOffsetEstimator& clockOffset()
{
    return estimator;
}

const ClockFacts& clockFacts()
{
    return facts;
}

ClockTimingProblem clockTimingProblem()
{
    return timingProblem;
}

void formatClockTimingProblem(wchar_t* text, size_t capacity)
{
    clockTimingProblemText(timingProblem, lateDateMs, text, capacity);
}

void clockTimingProblemText(ClockTimingProblem problem, int64_t lateMs, wchar_t* text,
                            size_t capacity)
{
    switch (problem) {
    case ClockTimingProblem::None:
        std::swprintf(text, capacity, L"");
        return;
    case ClockTimingProblem::NoPause:
        std::swprintf(text, capacity,
                      L"The receiver never pauses between epochs: Pelorin cannot tell where one "
                      L"begins without the line rate. Connect to it on a COM port with its rate "
                      L"set (Setup), or turn off sentences so that its second has a pause.");
        return;
    case ClockTimingProblem::LateDate:
        std::swprintf(text, capacity,
                      L"The receiver's date comes %.1f s after its epoch began: the line is too "
                      L"slow for its output. Use a faster rate, or turn off GSV sentences.",
                      static_cast<double>(lateMs) / 1000.0);
        return;
    }
}

bool clockFromNetworkAllowed()
{
    if (networkAllowed < 0)
        networkAllowed =
            GetPrivateProfileIntW(kSettingsSection, kClockFromNetworkKey, 0, kSettingsPath) == 1
                ? 1
                : 0;
    return networkAllowed == 1;
}

int receiverLatencyMs()
{
    if (latencyMs < 0) {
        const UINT value = GetPrivateProfileIntW(kSettingsSection, kReceiverLatencyKey,
                                                 kDefaultReceiverLatencyMs, kSettingsPath);
        latencyMs = value <= static_cast<UINT>(kMaxReceiverLatencyMs) ? static_cast<int>(value)
                                                                      : kDefaultReceiverLatencyMs;
    }
    return latencyMs;
}

void refreshClockButton()
{
    const ClockGate gate = currentClockGate();
    if (gateShown && gate == shownGate)
        return;
    HWND button = mainWindow ? GetDlgItem(mainWindow, IDM_SETCLOCK) : nullptr;
    if (!button)
        return;
    gateShown = true;
    shownGate = gate;
    // The button stays a live window so its tooltip can say why nothing happens; a click
    // on it with the gate shut does nothing.
    wchar_t text[512];
    if (gate == ClockGate::Open)
        std::swprintf(text, 512, L"To Correct System Time (from GPS, in UTC)");
    else
        std::swprintf(text, 512, L"To Correct System Time: %ls", clockGateReason(gate));
    setToolTip(button, RECT{0, 0, 20, 19}, text, IDT_SETCLOCK_TIP);
    // The button's face is greyed while the gate is shut.
    InvalidateRect(button, nullptr, FALSE);
}

void onSetClockCommand(HWND owner)
{
    refreshClockButton();
    if (currentClockGate() != ClockGate::Open)
        return;
    clockSetDialogRunner(owner);
}

ClockSetOutcome setPcClockFromGps(HWND owner)
{
    static const wchar_t kCaption[] = L"Tarsel Pelorin - Set PC Clock";
    if (currentClockGate() != ClockGate::Open || estimator.size() < kClockSetMinEpochs)
        return ClockSetOutcome::NotReady;
    const int64_t offset = estimator.offsetMs();
    const int64_t stepMs = -offset;
    wchar_t step[96];
    formatClockStep(stepMs, step, 96);
    if (stepNeedsConfirmation(stepMs)) {
        wchar_t question[256];
        std::swprintf(question, 256, L"This moves the PC clock %ls.\n\nSet the clock?", step);
        if (clockMessageBox(owner, question, kCaption, MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) !=
            IDYES)
            return ClockSetOutcome::Declined;
    }

    static const wchar_t kRefused[] =
        L"Windows refused to set the clock: run as administrator or grant the 'Change the "
        L"system time' right";
    // The time is taken again after the question: the user may have taken a while.
    const CalendarTime oldPc = pcUtcNow();
    const CalendarTime newPc = calendarFromMs(msSinceEpoch(oldPc) - offset);
    const SYSTEMTIME target = systemTimeFrom(newPc);
    if ((programClock.enableRight && !programClock.enableRight()) ||
        !programClock.setUtc(&target)) {
        clockMessageBox(owner, kRefused, kCaption, MB_OK | MB_ICONERROR);
        return ClockSetOutcome::Refused;
    }
    appendToClockLog(oldPc, newPc, offset);
    // Every sample was against the old clock.
    estimator.clear();
    wchar_t done[256];
    std::swprintf(done, 256, L"The PC clock was set from GPS time: it moved %ls.", step);
    clockMessageBox(owner, done, kCaption, MB_OK | MB_ICONINFORMATION);
    return ClockSetOutcome::Set;
}

void formatClockTime(const CalendarTime& t, wchar_t* text, size_t capacity)
{
    std::swprintf(text, capacity, L"%04d-%02d-%02d %02d:%02d:%02d.%03d", t.year, t.month, t.day,
                  t.hour, t.minute, t.second, t.milliseconds);
}

void formatClockOffset(int64_t offsetMs, int64_t spreadMs, int epochs, wchar_t* text,
                       size_t capacity)
{
    std::swprintf(text, capacity, L"PC - GPS: %+.3f s, spread \u00b1%.3f s, averaged over %d %ls",
                  static_cast<double>(offsetMs) / 1000.0, static_cast<double>(spreadMs) / 1000.0,
                  epochs, epochs == 1 ? L"epoch" : L"epochs");
}

void formatClockStep(int64_t stepMs, wchar_t* text, size_t capacity)
{
    const wchar_t* way = stepMs >= 0 ? L"forward" : L"back";
    const int64_t size = stepMs >= 0 ? stepMs : -stepMs;
    const int64_t hours = size / 3600000;
    const int64_t minutes = size / 60000 % 60;
    const double seconds = static_cast<double>(size % 60000) / 1000.0;
    if (hours > 0)
        std::swprintf(text, capacity, L"%ls by %lld h %02lld min %06.3f s", way,
                      static_cast<long long>(hours), static_cast<long long>(minutes), seconds);
    else if (minutes > 0)
        std::swprintf(text, capacity, L"%ls by %lld min %06.3f s", way,
                      static_cast<long long>(minutes), seconds);
    else
        std::swprintf(text, capacity, L"%ls by %.3f s", way, seconds);
}
