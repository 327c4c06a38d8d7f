// The navigation view: one label and one value per row, filled by the GGA, GSA, RMC, VTG,
// ZDA, sky and SiRF message 2 handlers through the navigation feed. Values that are no
// longer current (disconnected, no data or no fix for a while) are shown grey and the title
// says they are the last known; so is each row the receiver stopped writing, by its own age
// (a position kept through a lost fix reads as the last position).
#include <atomic>
#include <cstring>

#include "app_state.h"
#include "navigation_ages.h"
#include "navigation_feed.h"
#include "navigation_texts.h"
#include "shown_texts.h"
#include "views.h"

namespace {

struct ControlRow {
    int id;
    const wchar_t* text;
    int x, y, width, height;
};

constexpr int kLabelX = 2;
constexpr int kLabelWidth = 84;
constexpr int kValueX = 86;
constexpr int kValueWidth = 148;
constexpr int kRowHeight = 18;
constexpr int row(int n)
{
    return 24 + n * kRowHeight;
}

constexpr wchar_t kTitle[] = L"= Navigation Messages View =";
constexpr wchar_t kStaleTitle[] = L"= Navigation: last known values =";
constexpr wchar_t kLastPositionTitle[] = L"= Navigation: last position =";
constexpr uint32_t kPositionRows = RowPosition | RowLatitude | RowLongitude | RowAltitude;

// The indices 0 to 17 are those the program always had; the rows added since follow.
const ControlRow kControls[kNavigationControlCount] = {
    {110, kTitle, 2, 4, 232, 18},
    {111, L"Pos. ECEF m:", kLabelX, row(0), kLabelWidth, 16},
    {112, L"", kValueX, row(0), kValueWidth, 16},
    {113, L"Vel. ECEF m/s:", kLabelX, row(1), kLabelWidth, 16},
    {114, L"", kValueX, row(1), kValueWidth, 16},
    {115, L"Latitude:", kLabelX, row(2), kLabelWidth, 16},
    {116, L"", kValueX, row(2), kValueWidth, 16},
    {117, L"Longitude:", kLabelX, row(3), kLabelWidth, 16},
    {118, L"", kValueX, row(3), kValueWidth, 16},
    {119, L"Altitude:", kLabelX, row(4), kLabelWidth, 16},
    {120, L"", kValueX, row(4), kValueWidth, 16},
    {121, L"Time (UTC):", kLabelX, row(8), kLabelWidth, 16},
    {122, L"", kValueX, row(8), kValueWidth, 16},
    {123, L"Sats Used:", kLabelX, row(9), kLabelWidth, 16},
    {124, L"", kValueX, row(9), kValueWidth, 16},
    {125, L"HDOP:", kLabelX, row(10), kLabelWidth, 16},
    {126, L"", kValueX, row(10), kValueWidth, 16},
    // Two rows for the used list; the restart timing's line sits under it (row 13).
    {135, L"", kValueX, row(11), kValueWidth, 2 * kRowHeight},
    {136, L"Speed:", kLabelX, row(5), kLabelWidth, 16},
    {137, L"", kValueX, row(5), kValueWidth, 16},
    {138, L"Heading:", kLabelX, row(6), kLabelWidth, 16},
    {139, L"", kValueX, row(6), kValueWidth, 16},
    {140, L"Date (UTC):", kLabelX, row(7), kLabelWidth, 16},
    {141, L"", kValueX, row(7), kValueWidth, 16},
    {142, L"Used:", kLabelX, row(11), kLabelWidth, 16},
};

enum ValueIndex {
    kTitleIndex = 0,
    kPosition = 2,
    kVelocity = 4,
    kLatitude = 6,
    kLongitude = 8,
    kAltitude = 10,
    kTime = 12,
    kSatsUsed = 14,
    kHdop = 16,
    kUsedList = 17,
    kSpeed = 19,
    kHeading = 21,
    kDate = 23,
};

// Written on the user-interface thread at creation, read by the reader's handlers.
HWND controls[kNavigationControlCount] = {};
HWND view = nullptr;
std::atomic<bool> stale{false};
// Reader thread only.
NavigationFeed feed;
// Written by the reader's sink, read by the watch's timer; under agesLock.
NavigationAges ages;
SRWLOCK agesLock = SRWLOCK_INIT;
// User-interface thread: the rows grey by their age as last drawn.
uint32_t staleRows = 0;

struct ValueRow {
    int index;
    uint32_t row;
};
constexpr ValueRow kValueRows[] = {
    {kPosition, RowPosition},   {kVelocity, RowVelocity}, {kLatitude, RowLatitude},
    {kLongitude, RowLongitude}, {kAltitude, RowAltitude}, {kTime, RowTime},
    {kSatsUsed, RowSatsUsed},   {kHdop, RowHdop},         {kUsedList, RowUsedList},
    {kSpeed, RowSpeed},         {kHeading, RowHeading},   {kDate, RowDate},
};

// The row bit of a value control; 0 for the title and the labels.
uint32_t valueRowOf(HWND control)
{
    for (const ValueRow& value : kValueRows)
        if (controls[value.index] == control)
            return value.row;
    return 0;
}

const wchar_t* titleFor(bool isStale, uint32_t rowsStale)
{
    if (isStale)
        return kStaleTitle;
    return (rowsStale & kPositionRows) != 0 ? kLastPositionTitle : kTitle;
}

// What each control shows. Reader thread, and the view's creation before the reader starts.
ShownTexts shownTexts;
static_assert(kNavigationControlCount <= ShownTexts::kRows, "a row for each control");

template <size_t N>
void setText(int index, const char (&text)[N])
{
    static_assert(N <= kUsedListTextSize, "fits the cache");
    if (!shownTexts.change(index, text, N))
        return;
    wchar_t wide[N];
    size_t i = 0;
    for (; i + 1 < N && text[i] != '\0'; ++i)
        wide[i] = static_cast<wchar_t>(static_cast<unsigned char>(text[i]));
    wide[i] = L'\0';
    if (controls[index] != nullptr)
        SetWindowTextW(controls[index], wide);
}

void showTexts(const NavigationTexts& texts, void*)
{
    // Noted even when the text is the same: the row is current again.
    AcquireSRWLockExclusive(&agesLock);
    ages.written(texts.rows, orvaneClock.ticks32());
    ReleaseSRWLockExclusive(&agesLock);
    if (texts.rows & RowPosition)
        setText(kPosition, texts.position);
    if (texts.rows & RowVelocity)
        setText(kVelocity, texts.velocity);
    if (texts.rows & RowLatitude)
        setText(kLatitude, texts.latitude);
    if (texts.rows & RowLongitude)
        setText(kLongitude, texts.longitude);
    if (texts.rows & RowAltitude)
        setText(kAltitude, texts.altitude);
    if (texts.rows & RowSpeed)
        setText(kSpeed, texts.speed);
    if (texts.rows & RowHeading)
        setText(kHeading, texts.heading);
    if (texts.rows & RowDate)
        setText(kDate, texts.date);
    if (texts.rows & RowTime)
        setText(kTime, texts.time);
    if (texts.rows & RowSatsUsed)
        setText(kSatsUsed, texts.satsUsed);
    if (texts.rows & RowHdop)
        setText(kHdop, texts.hdop);
    if (texts.rows & RowUsedList)
        setText(kUsedList, texts.usedSatellites);
}

int64_t hostMilliseconds()
{
    return static_cast<int64_t>(orvaneClock.ticks());
}

void takePcDate()
{
    SYSTEMTIME now{};
    orvaneClock.readUtc(&now);
    feed.setReferenceDate(CivilDate{now.wYear, now.wMonth, now.wDay});
}

LRESULT CALLBACK navigationViewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CREATE) {
        HINSTANCE instance = reinterpret_cast<const CREATESTRUCTW*>(lParam)->hInstance;
        // The handheld's small dialog font: the desktop's system font is too wide for the
        // fixed layout.
        HGDIOBJ font = GetStockObject(DEFAULT_GUI_FONT);
        view = window;
        for (int i = 0; i < kNavigationControlCount; ++i) {
            const ControlRow& row = kControls[i];
            controls[i] = CreateWindowExW(0, L"static", row.text, WS_CHILD | WS_VISIBLE | SS_NOTIFY,
                                          row.x, row.y, row.width, row.height, window,
                                          reinterpret_cast<HMENU>(static_cast<INT_PTR>(row.id)),
                                          instance, nullptr);
            SendMessageW(controls[i], WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        }
        feed.setSink(showTexts, nullptr);
        shownTexts.forget();
        AcquireSRWLockExclusive(&agesLock);
        ages.forget();
        ReleaseSRWLockExclusive(&agesLock);
        staleRows = 0;
        return 0;
    }
    if (message == WM_CTLCOLORSTATIC) {
        // Labels on the view's white, as on the device; values no longer current in grey.
        HDC dc = reinterpret_cast<HDC>(wParam);
        SetBkColor(dc, RGB(255, 255, 255));
        const uint32_t row = valueRowOf(reinterpret_cast<HWND>(lParam));
        if (row != 0 && (stale.load() || (staleRows & row) != 0))
            SetTextColor(dc, RGB(150, 150, 150));
        return reinterpret_cast<LRESULT>(GetStockObject(WHITE_BRUSH));
    }
    if (message == WM_DESTROY) {
        for (HWND& control : controls)
            control = nullptr;
        view = nullptr;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

void registerNavigationViewClass(HINSTANCE instance)
{
    WNDCLASSW windowClass{};
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = navigationViewProc;
    windowClass.hInstance = instance;
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    windowClass.lpszClassName = L"NavWndClass";
    RegisterClassW(&windowClass);
}

HWND navigationControl(int index)
{
    return index >= 0 && index < kNavigationControlCount ? controls[index] : nullptr;
}

void setNavigationStale(bool isStale)
{
    if (stale.exchange(isStale) == isStale)
        return;
    if (controls[kTitleIndex] != nullptr)
        SetWindowTextW(controls[kTitleIndex], titleFor(isStale, staleRows));
    if (view != nullptr)
        InvalidateRect(view, nullptr, TRUE);
    for (HWND control : controls)
        if (control != nullptr)
            InvalidateRect(control, nullptr, TRUE);
}

bool navigationIsStale()
{
    return stale.load();
}

void refreshNavigationAges(uint32_t nowMs)
{
    AcquireSRWLockShared(&agesLock);
    const uint32_t rows = ages.staleRows(nowMs);
    ReleaseSRWLockShared(&agesLock);
    const uint32_t changed = rows ^ staleRows;
    if (changed == 0)
        return;
    staleRows = rows;
    if (controls[kTitleIndex] != nullptr)
        SetWindowTextW(controls[kTitleIndex], titleFor(stale.load(), rows));
    for (const ValueRow& value : kValueRows)
        if ((changed & value.row) != 0 && controls[value.index] != nullptr)
            InvalidateRect(controls[value.index], nullptr, TRUE);
}

uint32_t navigationStaleRows()
{
    return staleRows;
}

void onGgaView(NmeaStreamParser&, GgaRecord record)
{
    feed.onGga(record);
}

void onGsaView(NmeaStreamParser&, GsaRecord record)
{
    feed.onGsa(record);
}

void onRmcView(NmeaStreamParser&, RmcRecord record)
{
    feed.onRmc(record, hostMilliseconds());
}

void onVtgView(NmeaStreamParser&, VtgRecord record)
{
    feed.onVtg(record);
}

void onZdaView(NmeaStreamParser&, ZdaRecord record)
{
    feed.onZda(record, hostMilliseconds());
}

void onSkyNavigationView(const SkyTable& sky)
{
    feed.onSky(sky);
}

void onNavDataView(SirfStreamParser&, NavDataRecord record)
{
    takePcDate();
    feed.onNavData(record, hostMilliseconds());
}

void onGeodeticNavView(SirfStreamParser&, GeodeticNavRecord record)
{
    takePcDate();
    feed.onGeodeticNav(record);
}
