// The real main window painting over and over: no GDI object may be left behind by a
// paint of the face, the views or the buttons, and the views reach the screen in one copy
// from an off-screen buffer.
#include "ui_session_fixture.h"

#include "app_state.h"
#include "dashboard_paint.h"
#include "resource_ids.h"
#include "satellite_views.h"
#include "skinned_buttons.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <vector>

namespace {

[[maybe_unused]] ::testing::Environment* const session =
    ::testing::AddGlobalTestEnvironment(new ui_session::Session);

// The process's live GDI objects. Wine's GetGuiResources answers 0; there a handle whose
// high word is 0 names its table entry whatever its generation, so walking the 16-bit
// indices counts the live objects.
DWORD gdiObjects()
{
    const DWORD counted = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    if (counted != 0)
        return counted;
    DWORD live = 0;
    for (uintptr_t index = 1; index <= 0xFFFF; ++index)
        if (GetObjectType(reinterpret_cast<HGDIOBJ>(index)) != 0)
            ++live;
    return live;
}

GsvData busySky()
{
    GsvData gsv{};
    gsv.totalMessages = 3;
    gsv.messageNumber = 3;
    gsv.satellitesInView = 12;
    for (int i = 0; i < kGsvSlotCount; ++i) {
        gsv.slots[i].prn = static_cast<uint16_t>(i + 1);
        gsv.slots[i].elevation = static_cast<int8_t>(5 + 7 * i);
        gsv.slots[i].azimuth = static_cast<uint16_t>(30 * i);
        gsv.slots[i].snr = static_cast<int8_t>(10 + 3 * i);
        gsv.slots[i].status = static_cast<SatelliteStatus>(1 + i % 3);
    }
    return gsv;
}

// A merged table of 60 satellites of five constellations (the multi-GNSS display).
SkyView crowdedSky()
{
    SkyView sky{};
    const GnssSystem systems[] = {GnssSystem::Gps, GnssSystem::Glonass, GnssSystem::Galileo,
                                  GnssSystem::BeiDou, GnssSystem::Qzss};
    for (int i = 0; i < 60; ++i) {
        SkySatellite& s = sky.satellites[sky.satelliteCount++];
        s.system = systems[i % 5];
        s.number = static_cast<uint16_t>(1 + i);
        s.positionKnown = true;
        s.elevation = static_cast<int8_t>(i % 90);
        s.azimuth = static_cast<uint16_t>((i * 37) % 360);
        s.snr = static_cast<uint8_t>(i % 50);
        s.signalCount = 1;
        s.status = static_cast<SatelliteStatus>(1 + i % 3);
    }
    sky.epoch = 1;
    sky.total.inView = 60;
    return sky;
}

void drawButton(HDC dc, int id, UINT state)
{
    DRAWITEMSTRUCT item{};
    item.CtlType = ODT_BUTTON;
    item.CtlID = static_cast<UINT>(id);
    item.itemAction = ODA_DRAWENTIRE;
    item.itemState = state;
    item.hwndItem = GetDlgItem(mainWindow, id);
    item.hDC = dc;
    item.rcItem = RECT{0, 0, 86, 24};
    drawMainButton(item);
}

// Ten thousand paints of everything the program draws, through the same calls WM_PAINT
// and WM_DRAWITEM make, leave the process's GDI object count where it was. A paint that
// leaked one bitmap or DC would show 10 000 objects more (and Windows stops at 10 000).
TEST(GdiHealth, TenThousandPaintsLeaveNoGdiObjectBehind)
{
    HDC screen = GetDC(mainWindow);
    ASSERT_NE(screen, nullptr);
    const GsvData saved = dashboard.satellites;
    dashboard.satellites = busySky();
    const SkyView crowded = crowdedSky();
    // One round first: anything made once on first use is not a leak.
    paintDashboard(screen);
    paintTrackingView(screen);
    paintSignalView(screen);
    const DWORD before = gdiObjects();
    ASSERT_GT(before, 0u) << "GetGuiResources must count";
    {
        // The count itself sees a leak: five brushes more are five objects more.
        HBRUSH probes[5];
        for (HBRUSH& probe : probes)
            probe = CreateSolidBrush(RGB(1, 2, 3));
        EXPECT_EQ(gdiObjects(), before + 5);
        for (HBRUSH probe : probes)
            DeleteObject(probe);
    }
    for (int i = 0; i < 10000; ++i) {
        dashboard.dataActive = (i & 1) ? TRUE : FALSE;
        // Every other round the multi-constellation display, with its shapes and legend.
        dashboard.readings.skyTable.known = (i & 1) != 0;
        if (i == 1)
            dashboard.readings.sky = crowded;
        dashboard.speedKmh = static_cast<DWORD>(i % 211);
        dashboard.courseDeg = static_cast<DWORD>(i % 360);
        paintDashboard(screen);
        paintTrackingView(screen);
        paintSignalView(screen);
        drawButton(screen, IDM_CONNECT, (i & 2) ? ODS_SELECTED : 0);
        drawButton(screen, IDM_HELP, 0);
    }
    const DWORD after = gdiObjects();
    dashboard.satellites = saved;
    dashboard.readings.skyTable.known = false;
    std::memset(&dashboard.readings.sky, 0, sizeof dashboard.readings.sky);
    dashboard.dataActive = FALSE;
    ReleaseDC(mainWindow, screen);
    EXPECT_LE(after, before + 2) << "before " << before << ", after " << after;
    RecordProperty("gdiObjectsBefore", static_cast<int>(before));
    RecordProperty("gdiObjectsAfter", static_cast<int>(after));
}

// Recorded into a metafile, a view's paint is a single copy of a finished picture: the
// bare dish or an empty bar chart never reaches the screen on its own.
TEST(GdiHealth, ViewsReachTheScreenInOneCopy)
{
    const GsvData saved = dashboard.satellites;
    dashboard.satellites = busySky();
    struct View {
        const char* name;
        void (*paint)(HDC);
    };
    for (const View& view : {View{"sky", paintTrackingView}, View{"bars", paintSignalView}}) {
        HDC screen = GetDC(mainWindow);
        HDC record = CreateEnhMetaFileW(screen, nullptr, nullptr, nullptr);
        ReleaseDC(mainWindow, screen);
        ASSERT_NE(record, nullptr);
        view.paint(record);
        HENHMETAFILE picture = CloseEnhMetaFile(record);
        ASSERT_NE(picture, nullptr);
        const UINT size = GetEnhMetaFileBits(picture, 0, nullptr);
        std::vector<BYTE> bits(size);
        GetEnhMetaFileBits(picture, size, bits.data());
        DeleteEnhMetaFile(picture);
        int copies = 0, texts = 0, others = 0;
        for (size_t at = 0; at + sizeof(EMR) <= bits.size();) {
            const auto* rec = reinterpret_cast<const EMR*>(bits.data() + at);
            if (rec->nSize < sizeof(EMR))
                break;
            switch (rec->iType) {
            case EMR_BITBLT:
            case EMR_STRETCHBLT:
            case EMR_STRETCHDIBITS:
            case EMR_SETDIBITSTODEVICE:
                ++copies;
                break;
            case EMR_EXTTEXTOUTW:
            case EMR_EXTTEXTOUTA:
                ++texts;
                break;
            case EMR_TRANSPARENTBLT:
            case EMR_POLYGON:
            case EMR_POLYGON16:
                ++others;
                break;
            default:
                break;
            }
            at += rec->nSize;
        }
        EXPECT_EQ(copies, 1) << view.name;
        EXPECT_EQ(texts, 0) << view.name << ": text drawn straight on the screen";
        EXPECT_EQ(others, 0) << view.name;
    }
    dashboard.satellites = saved;
}

}  // namespace
