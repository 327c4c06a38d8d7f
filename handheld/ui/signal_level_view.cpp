// The signal level view: satellite table at the top (with an SNR bar under each entry and a
// scroll bar when there are more than twelve), sky plot below with rings for 0, 30 and 60
// degrees of elevation, drawn from the merged sky of every constellation or the latest GSV
// cycle (NMEA) or message 4 (SiRF), whichever protocolMode names.
#include <cstdio>
#include <cstring>

#include "link_values.h"
#include "sky_plot.h"
#include "views.h"

namespace {

constexpr int kScrollBarId = 150;
constexpr int kTableTop = 14;
constexpr int kTableHeight = 14 * kTableRowsShown + 2;

// Written by the reader's handlers, read by painting on the user-interface thread; the lock
// keeps a paint from reading a half-copied table.
SRWLOCK tableLock = SRWLOCK_INIT;
GsvRecord nmeaSatelliteTable{};
TrackerRecord sirfSatelliteTable{};
SkyTable skyTable{};
bool skyKnown = false;
HWND signalView = nullptr;
// User-interface thread only.
HWND scrollBar = nullptr;
int firstColumn = 0;  // the table shows entries from 6 x firstColumn on

const COLORREF kTextColours[3] = {RGB(255, 0, 0), RGB(0, 0, 255), RGB(0, 160, 0)};
const COLORREF kDiscColours[3] = {RGB(255, 0, 0), RGB(0, 0, 255), RGB(0, 255, 0)};
// Light numbers on the dark red and blue discs, dark ones on the light green.
const COLORREF kLabelColours[3] = {RGB(255, 255, 255), RGB(255, 255, 255), RGB(0, 0, 0)};

int statusIndex(int32_t status)
{
    return status >= 0 && status <= 2 ? status : 0;
}

// Room for the longest text of the view, the count line; a cell's size would cut it short.
constexpr int kTextSize = static_cast<int>(kSkyCountTextSize);

int widen(const char* text, wchar_t (&wide)[kTextSize])
{
    int length = 0;
    for (; length + 1 < kTextSize && text[length] != '\0'; ++length)
        wide[length] = static_cast<wchar_t>(static_cast<unsigned char>(text[length]));
    return length;
}

void drawText(HDC dc, int x, int y, const char* text)
{
    wchar_t wide[kTextSize];
    const int length = widen(text, wide);
    TextOutW(dc, x, y, wide, length);
}

struct Entry {
    SatelliteRowTexts row;
    int snr;
    int32_t status;
    SkyMarkerSource position;
    GnssSystem system;
    int number;
};

constexpr int kEntryCapacity = kSkyCapacity;

// The count line as last painted (user-interface thread).
SkyCountLine paintedCountLine{};
bool countLinePainted = false;

SkyTextSize measureText(const char* text, void* context)
{
    wchar_t wide[kTextSize];
    const int length = widen(text, wide);
    SIZE size{};
    GetTextExtentPoint32W(static_cast<HDC>(context), wide, length, &size);
    return SkyTextSize{static_cast<int>(size.cx), static_cast<int>(size.cy)};
}

// What the table and plot show, gathered under the lock from the table protocolMode names.
int gatherEntries(Entry* entries)
{
    int count = 0;
    const int32_t mode = protocolMode.load();
    AcquireSRWLockShared(&tableLock);
    if (mode == ProtocolNmea && skyKnown) {
        for (int i = 0; i < skyTable.inView && i < kSkyCapacity && count < kEntryCapacity; ++i) {
            const SkySatellite& s = skyTable.satellites[i];
            Entry& e = entries[count++];
            e.row = skySatelliteRow(s, 0);
            e.snr = s.snr;
            e.status = skyColourOf(s);
            e.position = SkyMarkerSource{s.positionKnown, static_cast<double>(s.elevation),
                                         static_cast<double>(s.azimuth)};
            e.system = s.system;
            e.number = s.number;
        }
    } else if (mode == ProtocolNmea) {
        for (int i = 0; i < nmeaSatelliteTable.satellitesInView && i < kSatelliteSlots; ++i) {
            const GsvSatellite& s = nmeaSatelliteTable.satellites[i];
            Entry& e = entries[count++];
            e.row = nmeaSatelliteRow(s, 0);
            for (int c = 0; c < 4; ++c)
                e.row.x[c] = kSkyColumnX[c];
            e.snr = s.snr;
            e.status = s.status;
            e.position = SkyMarkerSource{s.prn != 0, static_cast<double>(s.elevation),
                                         static_cast<double>(s.azimuth)};
            e.system = GnssSystem::Gps;
            e.number = s.prn;
        }
    } else if (mode == ProtocolSirf) {
        // Idle channels keep their place, as the receiver numbers them.
        for (int i = 0; i < sirfSatelliteTable.channelCount && i < kSatelliteSlots; ++i) {
            const TrackerChannel& c = sirfSatelliteTable.channels[i];
            Entry& e = entries[count++];
            e.row = sirfSatelliteRow(c, 0);
            e.snr = c.averageCn0;
            e.status = c.status;
            e.position = SkyMarkerSource{c.prn != 0, static_cast<double>(c.elevation),
                                         static_cast<double>(c.azimuth)};
            e.system = GnssSystem::Gps;
            e.number = c.prn == 0 ? -1 : c.prn;
        }
    }
    ReleaseSRWLockShared(&tableLock);
    return count;
}

void drawDisc(HDC dc, const Entry& entry, SkyPoint at, int radius, HBRUSH const (&brushes)[3])
{
    const int colour = statusIndex(entry.status);
    SelectObject(dc, brushes[colour]);
    // Each constellation its own shape; GPS keeps the round disc.
    switch (entry.system) {
    case GnssSystem::Glonass:
        Rectangle(dc, at.x - radius, at.y - radius, at.x + radius, at.y + radius);
        break;
    case GnssSystem::Galileo: {
        POINT diamond[4] = {{at.x, at.y - radius - 1},
                            {at.x + radius + 1, at.y},
                            {at.x, at.y + radius + 1},
                            {at.x - radius - 1, at.y}};
        Polygon(dc, diamond, 4);
        break;
    }
    case GnssSystem::BeiDou: {
        POINT triangle[3] = {{at.x, at.y - radius - 2},
                             {at.x + radius + 2, at.y + radius},
                             {at.x - radius - 2, at.y + radius}};
        Polygon(dc, triangle, 3);
        break;
    }
    case GnssSystem::Gps:
        Ellipse(dc, at.x - radius, at.y - radius, at.x + radius, at.y + radius);
        break;
    default:
        RoundRect(dc, at.x - radius, at.y - radius, at.x + radius, at.y + radius, 6, 6);
        break;
    }
    if (entry.number < 0)
        return;
    char number[kSkyCellSize];
    std::snprintf(number, sizeof number, "%d", entry.number);
    SIZE size{};
    wchar_t wide[kSkyCellSize];
    int length = 0;
    for (; number[length] != '\0' && length + 1 < static_cast<int>(kSkyCellSize); ++length)
        wide[length] = static_cast<wchar_t>(number[length]);
    GetTextExtentPoint32W(dc, wide, length, &size);
    COLORREF previous = SetTextColor(dc, kLabelColours[colour]);
    TextOutW(dc, at.x - size.cx / 2, at.y - size.cy / 2, wide, length);
    SetTextColor(dc, previous);
}

// The constellations' shapes with their names, drawn hollow.
void drawLegend(HDC dc, int y)
{
    struct Item {
        GnssSystem system;
        const char* name;
        int width;
    };
    static const Item kItems[] = {{GnssSystem::Gps, "GPS", 44},
                                  {GnssSystem::Glonass, "GLO", 44},
                                  {GnssSystem::Galileo, "GAL", 44},
                                  {GnssSystem::BeiDou, "BDS", 44},
                                  {GnssSystem::Qzss, "other", 50}};
    HBRUSH hollow = static_cast<HBRUSH>(GetStockObject(HOLLOW_BRUSH));
    const HBRUSH shapes[3] = {hollow, hollow, hollow};
    int x = 8;
    for (const Item& item : kItems) {
        Entry shape{};
        shape.system = item.system;
        shape.number = -1;  // no number inside
        drawDisc(dc, shape, SkyPoint{x + 4, y + 6}, 4, shapes);
        drawText(dc, x + 11, y, item.name);
        x += item.width;
    }
}

void updateScrollBar(int entryCount)
{
    if (scrollBar == nullptr)
        return;
    const int columns = (entryCount + kTableRowsShown - 1) / kTableRowsShown;
    const int last = columns > 2 ? columns - 2 : 0;
    if (firstColumn > last)
        firstColumn = last;
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_POS | SIF_PAGE;
    info.nMin = 0;
    info.nMax = columns > 0 ? columns - 1 : 0;
    info.nPage = 2;
    info.nPos = firstColumn;
    SetScrollInfo(scrollBar, SB_CTL, &info, TRUE);
    ShowWindow(scrollBar, entryCount > kTableEntriesShown ? SW_SHOWNA : SW_HIDE);
}

void onScroll(WPARAM wParam)
{
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    GetScrollInfo(scrollBar, SB_CTL, &info);
    int position = firstColumn;
    switch (LOWORD(wParam)) {
    case SB_LINEUP:
    case SB_PAGEUP:
        --position;
        break;
    case SB_LINEDOWN:
    case SB_PAGEDOWN:
        ++position;
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        position = info.nTrackPos;
        break;
    case SB_TOP:
        position = 0;
        break;
    case SB_BOTTOM:
        position = info.nMax;
        break;
    default:
        break;
    }
    const int last = info.nMax > 0 ? info.nMax - 1 : 0;
    firstColumn = position < 0 ? 0 : position > last ? last : position;
    if (signalView != nullptr)
        InvalidateRect(signalView, nullptr, TRUE);
}

LRESULT CALLBACK signalLevelViewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE: {
        signalView = window;
        firstColumn = 0;
        HINSTANCE instance = reinterpret_cast<const CREATESTRUCTW*>(lParam)->hInstance;
        scrollBar = CreateWindowExW(
            0, L"SCROLLBAR", L"", WS_CHILD | SBS_VERT, 228, kTableTop, 9, kTableHeight, window,
            reinterpret_cast<HMENU>(static_cast<INT_PTR>(kScrollBarId)), instance, nullptr);
        return 0;
    }
    case WM_VSCROLL:
        onScroll(wParam);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        paintSignalLevel(dc);
        EndPaint(window, &paint);
        return 0;
    }
    case WM_PRINTCLIENT:
        paintSignalLevel(reinterpret_cast<HDC>(wParam));
        return 0;
    case WM_DESTROY:
        if (signalView == window) {
            signalView = nullptr;
            scrollBar = nullptr;
        }
        break;
    default:
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// At most one repaint waits at a time: the view paints when the window's thread gets to it,
// so a fast receiver costs one paint per pass of the message loop, not one per record.
void repaintSoon()
{
    HWND view = signalView;
    if (view != nullptr && IsWindowVisible(view))
        InvalidateRect(view, nullptr, TRUE);
}

}  // namespace

void registerSignalLevelViewClass(HINSTANCE instance)
{
    WNDCLASSW windowClass{};
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = signalLevelViewProc;
    windowClass.hInstance = instance;
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    windowClass.lpszClassName = L"SignalWndClass";
    RegisterClassW(&windowClass);
}

void paintSignalLevel(HDC dc)
{
    HBRUSH brushes[3] = {CreateSolidBrush(kDiscColours[0]), CreateSolidBrush(kDiscColours[1]),
                         CreateSolidBrush(kDiscColours[2])};
    HGDIOBJ previousBrush = SelectObject(dc, GetStockObject(WHITE_BRUSH));
    HGDIOBJ previousFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    const int previousMode = SetBkMode(dc, TRANSPARENT);

    static Entry entries[kEntryCapacity];
    const int count = gatherEntries(entries);
    updateScrollBar(count);
    const bool sirf = protocolMode.load() == ProtocolSirf;

    static const struct {
        const char* text;
        int x;
    } kHeadings[] = {{"SV", 5},   {"St", 25},  {"Az", 51},  {"El", 77},  {"CN", 96},
                     {"SV", 125}, {"St", 145}, {"Az", 171}, {"El", 197}, {"CN", 216}};
    if (sirf) {
        for (const auto& heading : kHeadings)
            drawText(dc, heading.x, 1, heading.text);
    } else {
        static const char* const kSkyHeadings[4] = {"SV", "Az", "El", "SNR"};
        for (int column = 0; column < 2; ++column)
            for (int i = 0; i < 4; ++i)
                drawText(dc, kSkyColumnX[i] + 120 * column, 1, kSkyHeadings[i]);
    }

    // The table: six rows of two columns from the scrolled-to column on.
    const int first = firstColumn * kTableRowsShown;
    for (int shown = 0; shown < kTableEntriesShown && first + shown < count; ++shown) {
        const Entry& e = entries[first + shown];
        const int colour = statusIndex(e.status);
        if (e.number < 0)
            continue;  // an idle channel
        const int column = shown < kTableRowsShown ? 0 : 120;
        COLORREF previousColour = SetTextColor(dc, kTextColours[colour]);
        for (int i = 0; i < e.row.cellCount; ++i)
            drawText(dc, e.row.x[i] % 120 + column, satelliteRowY(shown), e.row.cell[i]);
        SetTextColor(dc, previousColour);
        // The SNR bar along the foot of the entry.
        RECT bar{column + 5, satelliteRowY(shown) + 12,
                 column + 5 + snrBarLength(e.snr) * 105 / kSnrBarMax, satelliteRowY(shown) + 14};
        if (bar.right > bar.left)
            FillRect(dc, &bar, brushes[colour]);
    }

    // The sky plot: rings, their elevations and the directions, then the satellites.
    SelectObject(dc, GetStockObject(HOLLOW_BRUSH));
    for (int ring = 0; ring < kSkyRingCount; ++ring) {
        const int r = skyRingRadius(ring);
        Ellipse(dc, kSkyCentreX - r, kSkyCentreY - r, kSkyCentreX + r + 1, kSkyCentreY + r + 1);
        const SkyLabelPlace label = skyRingLabel(ring);
        COLORREF previous = SetTextColor(dc, RGB(128, 128, 128));
        drawText(dc, label.x, label.y, label.text);
        SetTextColor(dc, previous);
    }
    for (int direction = 0; direction < 4; ++direction) {
        const SkyLabelPlace label = skyDirectionLabel(direction);
        drawText(dc, label.x, label.y, label.text);
    }
    // The count line is laid out first: the markers keep off it as off every other text.
    countLinePainted = !sirf && skyKnown;
    if (countLinePainted) {
        AcquireSRWLockShared(&tableLock);
        const int inView = skyTable.inView, used = skyTable.used;
        ReleaseSRWLockShared(&tableLock);
        paintedCountLine = skyCountLine(inView, used, measureText, dc);
    }
    static SkyMarkerSource sources[kEntryCapacity];
    for (int i = 0; i < count; ++i) {
        sources[i] = entries[i].position;
        sources[i].positionKnown = sources[i].positionKnown && entries[i].number >= 0;
    }
    static SkyMarkers markers;
    skyMarkers(sources, count, countLinePainted ? &paintedCountLine : nullptr, markers);
    for (int i = 0; i < markers.count; ++i)
        drawDisc(dc, entries[markers.entry[i]], markers.points[i], markers.radius, brushes);

    if (countLinePainted) {
        drawLegend(dc, kSkyLegendTop);
        drawText(dc, paintedCountLine.box.left, paintedCountLine.box.top, paintedCountLine.text);
    }

    SetBkMode(dc, previousMode);
    SelectObject(dc, previousFont);
    SelectObject(dc, previousBrush);
    for (HBRUSH brush : brushes)
        DeleteObject(brush);
}

void onGsvView(NmeaStreamParser&, GsvRecord record)
{
    AcquireSRWLockExclusive(&tableLock);
    nmeaSatelliteTable = record;
    ReleaseSRWLockExclusive(&tableLock);
    repaintSoon();
}

void onTrackerView(SirfStreamParser&, TrackerRecord record)
{
    AcquireSRWLockExclusive(&tableLock);
    sirfSatelliteTable = record;
    ReleaseSRWLockExclusive(&tableLock);
    repaintSoon();
}

void onSkySignalView(const SkyTable& sky)
{
    AcquireSRWLockExclusive(&tableLock);
    skyTable = sky;
    skyKnown = true;
    ReleaseSRWLockExclusive(&tableLock);
    repaintSoon();
}

bool signalCountLine(SkyCountLine& line)
{
    line = paintedCountLine;
    return countLinePainted;
}
