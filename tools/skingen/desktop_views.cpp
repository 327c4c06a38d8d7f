// Backgrounds of the two child views: the tilted sky (bitmap 110) and the signal view with
// its log area and bar chart (bitmap 111).
#include <cmath>
#include <cstdio>

#include "canvas.h"
#include "desktop_art.h"
#include "desktop_layout.h"
#include "desktop_theme.h"

namespace skingen {
namespace {

using namespace layout;

// The same mapping the program uses to place satellites, without its integer truncation.
void skyPoint(double elevation, double azimuth, double* x, double* y)
{
    const double r = (1.0 - elevation / 90.0) * kHorizonRadius;
    const double a = azimuth * M_PI / 180.0;
    *x = std::sin(a) * r + kZenithX;
    const double v = std::cos(a) * -r;
    *y = v * (v < 0 ? kNorthSqueeze : kSouthSqueeze) + kZenithY;
}

// A ring of constant elevation: two half ellipses, squeezed differently north and south.
void skyRingPath(cairo_t* cr, double elevation)
{
    const double r = (1.0 - elevation / 90.0) * kHorizonRadius;
    cairo_new_sub_path(cr);
    cairo_save(cr);
    cairo_translate(cr, kZenithX, kZenithY);
    cairo_scale(cr, r, r * kNorthSqueeze);
    cairo_arc(cr, 0, 0, 1, M_PI, 2 * M_PI);
    cairo_restore(cr);
    cairo_save(cr);
    cairo_translate(cr, kZenithX, kZenithY);
    cairo_scale(cr, r, r * kSouthSqueeze);
    cairo_arc(cr, 0, 0, 1, 0, M_PI);
    cairo_restore(cr);
    cairo_close_path(cr);
}

void nebula(cairo_t* cr, double x, double y, double radius, Rgb colour, double alpha)
{
    cairo_pattern_t* g = cairo_pattern_create_radial(x, y, 0, x, y, radius);
    addStop(g, 0, colour, alpha);
    addStop(g, 1, colour, 0);
    cairo_arc(cr, x, y, radius, 0, 2 * M_PI);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

void starField(cairo_t* cr)
{
    Lcg noise{20261224u};
    for (int i = 0; i < 330; ++i) {
        const double x = noise.unit() * kTrackingWidth;
        const double y = noise.unit() * kTrackingHeight;
        const double b = noise.unit();
        const double brightness = b * b * b;
        const double tint = noise.unit();
        Rgb colour = tint < 0.2    ? rgb(255, 226, 190)
                     : tint < 0.55 ? rgb(200, 220, 255)
                                   : rgb(255, 255, 255);
        if (brightness > 0.6)
            nebula(cr, x, y, 3.2, colour, 0.35 * brightness);
        cairo_arc(cr, x, y, 0.35 + brightness * 0.75, 0, 2 * M_PI);
        setSource(cr, colour, 0.25 + brightness * 0.75);
        cairo_fill(cr);
    }
}

// The disc's near edge, a few pixels thick, so it reads as a tilted glass plate.
void discEdge(cairo_t* cr)
{
    const double thickness = 5;
    const double rx = kHorizonRadius, ry = kHorizonRadius * kSouthSqueeze;
    cairo_new_path(cr);
    cairo_save(cr);
    cairo_translate(cr, kZenithX, kZenithY);
    cairo_scale(cr, rx, ry);
    cairo_arc(cr, 0, 0, 1, 0, M_PI);
    cairo_restore(cr);
    cairo_save(cr);
    cairo_translate(cr, kZenithX, kZenithY + thickness);
    cairo_scale(cr, rx, ry);
    cairo_arc_negative(cr, 0, 0, 1, M_PI, 0);
    cairo_restore(cr);
    cairo_close_path(cr);
    cairo_pattern_t* g =
        cairo_pattern_create_linear(0, kZenithY + ry - 2, 0, kZenithY + ry + thickness);
    addStop(g, 0, theme::kGrid, 0.45);
    addStop(g, 1, theme::kGrid, 0.08);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    // A faint glow the plate throws on the sky beneath it.
    cairo_save(cr);
    cairo_translate(cr, kZenithX, kZenithY + ry + 14);
    cairo_scale(cr, rx * 0.9, 12);
    cairo_pattern_t* glow = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
    addStop(glow, 0, theme::kGrid, 0.10);
    addStop(glow, 1, theme::kGrid, 0.0);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_set_source(cr, glow);
    cairo_fill(cr);
    cairo_pattern_destroy(glow);
    cairo_restore(cr);
}

void skyGrid(cairo_t* cr)
{
    discEdge(cr);
    // The dome itself, faintly lit so the disc stands out from the deep sky.
    skyRingPath(cr, 0);
    cairo_pattern_t* dome = cairo_pattern_create_linear(0, kZenithY - 31, 0, kZenithY + 78);
    addStop(dome, 0, theme::kGrid, 0.05);
    addStop(dome, 1, theme::kGrid, 0.16);
    cairo_set_source(cr, dome);
    cairo_fill(cr);
    cairo_pattern_destroy(dome);

    for (int azimuth = 0; azimuth < 360; azimuth += 30) {
        double x, y;
        skyPoint(0, azimuth, &x, &y);
        cairo_move_to(cr, kZenithX, kZenithY);
        cairo_line_to(cr, x, y);
        cairo_set_line_width(cr, azimuth % 90 == 0 ? 1.0 : 0.8);
        setSource(cr, theme::kGrid, azimuth % 90 == 0 ? 0.55 : 0.28);
        cairo_stroke(cr);
    }
    const double rings[2] = {60, 30};
    for (double elevation : rings) {
        skyRingPath(cr, elevation);
        cairo_set_line_width(cr, 1.0);
        setSource(cr, theme::kGrid, 0.5);
        cairo_stroke(cr);
    }
    // The horizon, with a soft glow.
    skyRingPath(cr, 0);
    cairo_set_line_width(cr, 4.0);
    setSource(cr, theme::kGrid, 0.12);
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, 1.6);
    setSource(cr, lighter(theme::kGrid, 0.3), 0.9);
    cairo_stroke(cr);

    cairo_arc(cr, kZenithX, kZenithY, 2.2, 0, 2 * M_PI);
    setSource(cr, lighter(theme::kGrid, 0.4), 0.9);
    cairo_fill(cr);

    useFont(cr, Face::CondensedBold, 8.5);
    for (double elevation : rings) {
        double x, y;
        skyPoint(elevation, 180, &x, &y);
        char text[8];
        std::snprintf(text, sizeof text, "%d\xC2\xB0", static_cast<int>(elevation));
        textLeft(cr, text, x + 4, y + 5, lighter(theme::kGrid, 0.3), 0.75);
    }

    struct Cardinal {
        const char* name;
        double azimuth;
        double dx, dy;
    };
    const Cardinal cardinals[4] = {
        {"N", 0, 0, -10}, {"E", 90, 11, 0}, {"S", 180, 0, 11}, {"W", 270, -11, 0}};
    useFont(cr, Face::Bold, 11.5);
    for (const Cardinal& c : cardinals) {
        double x, y;
        skyPoint(0, c.azimuth, &x, &y);
        textCentred(cr, c.name, x + c.dx, y + c.dy,
                    c.azimuth == 0 ? rgb(255, 120, 100) : rgb(200, 236, 250));
    }
}

void legendEntry(cairo_t* cr, double x, double cy, Rgb colour, const char* text)
{
    cairo_arc(cr, x, cy, 3.6, 0, 2 * M_PI);
    setSource(cr, colour);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 1);
    setSource(cr, lighter(colour, 0.5), 0.8);
    cairo_stroke(cr);
    textLeft(cr, text, x + 7, cy, rgb(176, 192, 212));
}

}  // namespace

Image drawTrackingBackground(int scale)
{
    Canvas canvas(kTrackingWidth, kTrackingHeight, scale);
    cairo_t* cr = canvas.cr();
    cairo_rectangle(cr, 0, 0, kTrackingWidth, kTrackingHeight);
    fillVertical(cr, 0, kTrackingHeight, theme::kSkyTop, theme::kSkyBottom);
    nebula(cr, 70, 40, 120, rgb(90, 50, 150), 0.16);
    nebula(cr, 340, 225, 130, rgb(20, 110, 140), 0.14);
    nebula(cr, 300, 30, 70, rgb(40, 70, 150), 0.10);
    starField(cr);
    skyGrid(cr);
    useFont(cr, Face::CondensedBold, 9.5);
    textLeft(cr, "SKY VIEW", 10, 13, rgb(120, 170, 200));
    useFont(cr, Face::Condensed, 9.5);
    legendEntry(cr, 110, 250, theme::kUsed, "Used in fix");
    legendEntry(cr, 196, 250, theme::kTracked, "Tracked");
    legendEntry(cr, 262, 250, theme::kNoSignal, "No signal");
    return canvas.snapshot();
}

namespace {

int barHeightFor(int snr)
{
    return snr * kBarHeight / kFullBarSnr;
}

}  // namespace

Image drawSignalBackground(int scale)
{
    Canvas canvas(kSignalWidth, kSignalHeight, scale);
    cairo_t* cr = canvas.cr();
    cairo_rectangle(cr, 0, 0, kSignalWidth, kSignalHeight);
    fillVertical(cr, 0, kSignalHeight, theme::kSignalTop, theme::kSignalBottom);
    // A hairline down the left edge parts this view from the sky.
    cairo_rectangle(cr, 0, 0, 1, kSignalHeight);
    setSource(cr, rgb(60, 70, 88));
    cairo_fill(cr);

    useFont(cr, Face::CondensedBold, 9.5);
    textLeft(cr, "NMEA LOG", kPauseButton.right + 7, kPauseButton.centreY(), rgb(150, 170, 200));
    useFont(cr, Face::Condensed, 9.5);
    legendEntry(cr, 214, kPauseButton.centreY(), theme::kUsed, "Used");
    legendEntry(cr, 262, kPauseButton.centreY(), theme::kTracked, "Tracked");
    legendEntry(cr, 322, kPauseButton.centreY(), theme::kNoSignal, "No signal");

    // Bezel of the log list (the list paints itself black).
    insetBox(cr, kLogList.left - 1, kLogList.top - 1, kLogList.width() + 2, kLogList.height() + 2,
             2, rgb(0, 0, 0));

    // Chart panel.
    const double chartTop = kLogList.bottom + 8;
    roundedRect(cr, 7, chartTop, kSignalWidth - 14, kBarLabelBottom + 8 - chartTop, 6);
    fillVertical(cr, chartTop, kBarLabelBottom + 8, rgb(24, 31, 46), rgb(14, 18, 28), true);
    cairo_set_line_width(cr, 1);
    setSource(cr, rgb(70, 84, 108), 0.6);
    cairo_stroke(cr);
    useFont(cr, Face::CondensedBold, 9.5);
    textLeft(cr, "SIGNAL LEVEL", 14, chartTop + 11, rgb(150, 170, 200));
    useFont(cr, Face::Condensed, 8.5);
    textRight(cr, "SNR dB", kSignalWidth - 12, chartTop + 11, rgb(130, 150, 180));

    const int slotTop = kBarLabelTop - kBarHeight;
    for (int left : kBarLabelLefts) {
        roundedRect(cr, left - 1, slotTop - 1, kBarWidth + 2, kBarHeight + 2, 1.5);
        setSource(cr, rgb(42, 50, 66));
        cairo_fill(cr);
        cairo_rectangle(cr, left, slotTop, kBarWidth, kBarHeight);
        setSource(cr, theme::kBarSlot);
        cairo_fill(cr);
    }
    // Scale lines every 10 dB, at the heights the bars reach.
    for (int snr = 10; snr <= 50; snr += 10) {
        const double y = kBarLabelTop - barHeightFor(snr) + 0.5;
        const double dashes[2] = {2, 2};
        cairo_set_dash(cr, dashes, 2, 0);
        cairo_set_line_width(cr, 1);
        cairo_move_to(cr, 16, y);
        cairo_line_to(cr, kBarLabelLefts[11] + kBarWidth + 4, y);
        setSource(cr, rgb(120, 140, 170), 0.35);
        cairo_stroke(cr);
        cairo_set_dash(cr, nullptr, 0, 0);
        char text[8];
        std::snprintf(text, sizeof text, "%d", snr);
        textRight(cr, text, kSignalWidth - 11, y, rgb(140, 158, 186));
    }
    for (int left : kBarLabelLefts) {
        insetBox(cr, left, kBarLabelTop, kBarWidth, kBarLabelBottom - kBarLabelTop, 2,
                 rgb(8, 10, 16));
    }
    return canvas.snapshot();
}

}  // namespace skingen
