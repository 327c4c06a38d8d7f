// The lower dashboard (bitmap 108): speed and course dials, the status lamps with their
// labels and readout windows, position and time readouts, and the HW Reset label.
#include <cmath>
#include <cstdio>
#include <map>

#include "canvas.h"
#include "desktop_art.h"
#include "desktop_layout.h"
#include "desktop_theme.h"

namespace skingen {
namespace {

using namespace layout;

struct Plate {
    double x, y, w, h;
};
constexpr Plate kGaugePlate{8, 8, 460, 283};
constexpr Plate kStatusPlate{474, 8, 114, 283};
constexpr Plate kReadoutPlate{594, 8, 198, 283};

void brushedTexture(cairo_t* cr, const Plate& p, uint32_t seed)
{
    Lcg noise{seed};
    cairo_set_line_width(cr, 1.0);
    for (int i = 0; i < 260; ++i) {
        const double y = std::floor(p.y + noise.unit() * p.h) + 0.5;
        const double x = p.x + noise.unit() * p.w;
        const double length = 20 + noise.unit() * 140;
        const bool light = (noise.next() & 1u) != 0;
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x + length, y);
        setSource(cr, light ? Rgb{1, 1, 1} : Rgb{0, 0, 0}, 0.018 + noise.unit() * 0.03);
        cairo_stroke(cr);
    }
}

void paintPlate(cairo_t* cr, const Plate& p, uint32_t seed)
{
    // Drop shadow, then the plate, its brushed grain, a lit top edge and four screws.
    roundedRect(cr, p.x + 1, p.y + 2, p.w, p.h, 9);
    setSource(cr, Rgb{0, 0, 0}, 0.45);
    cairo_fill(cr);
    roundedRect(cr, p.x, p.y, p.w, p.h, 9);
    fillVertical(cr, p.y, p.y + p.h, theme::kPlateTop, theme::kPlateBottom, true);
    cairo_save(cr);
    cairo_clip(cr);
    brushedTexture(cr, p, seed);
    cairo_restore(cr);
    cairo_set_line_width(cr, 1.0);
    roundedRect(cr, p.x + 0.5, p.y + 0.5, p.w - 1, p.h - 1, 8.5);
    cairo_pattern_t* edge = cairo_pattern_create_linear(0, p.y, 0, p.y + p.h);
    addStop(edge, 0, Rgb{1, 1, 1}, 0.22);
    addStop(edge, 0.5, Rgb{1, 1, 1}, 0.04);
    addStop(edge, 1, Rgb{0, 0, 0}, 0.30);
    cairo_set_source(cr, edge);
    cairo_stroke(cr);
    cairo_pattern_destroy(edge);
    const double inset = 7.5;
    screw(cr, p.x + inset, p.y + inset, 2.6, 0.6);
    screw(cr, p.x + p.w - inset, p.y + inset, 2.6, 2.1);
    screw(cr, p.x + inset, p.y + p.h - inset, 2.6, 1.3);
    screw(cr, p.x + p.w - inset, p.y + p.h - inset, 2.6, 0.2);
}

void paintBackground(cairo_t* cr)
{
    cairo_rectangle(cr, 0, 0, kDashboardWidth, kDashboardHeight);
    fillVertical(cr, 0, kDashboardHeight, theme::kPanelTop, theme::kPanelBottom);
    // The edge under the sky and signal views.
    cairo_rectangle(cr, 0, 0, kDashboardWidth, 1);
    setSource(cr, rgb(110, 118, 132));
    cairo_fill(cr);
    cairo_rectangle(cr, 0, 1, kDashboardWidth, 1);
    setSource(cr, rgb(12, 13, 16));
    cairo_fill(cr);
    paintPlate(cr, kGaugePlate, 11u);
    paintPlate(cr, kStatusPlate, 23u);
    paintPlate(cr, kReadoutPlate, 37u);
}

void lcdWindow(cairo_t* cr, const Box& b)
{
    insetBox(cr, b.left, b.top, b.width(), b.height(), 2, theme::kLcdBottom);
    roundedRect(cr, b.left, b.top, b.width(), b.height(), 2);
    fillVertical(cr, b.top, b.bottom, theme::kLcdTop, theme::kLcdBottom);
    // Shadow of the bezel on the glass.
    cairo_rectangle(cr, b.left, b.top, b.width(), 2);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, b.top, 0, b.top + 2);
    addStop(g, 0, Rgb{0, 0, 0}, 0.28);
    addStop(g, 1, Rgb{0, 0, 0}, 0.0);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

void vfdWindow(cairo_t* cr, const Box& b)
{
    insetBox(cr, b.left, b.top, b.width(), b.height(), 3, theme::kVfdBottom);
    roundedRect(cr, b.left, b.top, b.width(), b.height(), 3);
    fillVertical(cr, b.top, b.bottom, theme::kVfdTop, theme::kVfdBottom);
    // Glass reflection over the upper half.
    roundedRect(cr, b.left + 1, b.top + 1, b.width() - 2, b.height() / 2.0 - 1, 2);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, b.top, 0, b.centreY());
    addStop(g, 0, Rgb{1, 1, 1}, 0.10);
    addStop(g, 1, Rgb{1, 1, 1}, 0.02);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

double toRadians(double degrees)
{
    return degrees * M_PI / 180.0;
}

// A point at radius r and angle a (degrees, clockwise from straight up) about (cx, cy).
void polar(double cx, double cy, double r, double degrees, double* x, double* y)
{
    *x = cx + std::sin(toRadians(degrees)) * r;
    *y = cy - std::cos(toRadians(degrees)) * r;
}

void tick(cairo_t* cr, double cx, double cy, double degrees, double inner, double outer,
          double width, Rgb colour, double alpha)
{
    double x0, y0, x1, y1;
    polar(cx, cy, inner, degrees, &x0, &y0);
    polar(cx, cy, outer, degrees, &x1, &y1);
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    setSource(cr, colour, alpha);
    cairo_stroke(cr);
}

void dialBody(cairo_t* cr, double cx, double cy)
{
    cairo_arc(cr, cx + 1, cy + 2.5, kGaugeRadius + 1, 0, 2 * M_PI);
    setSource(cr, Rgb{0, 0, 0}, 0.5);
    cairo_fill(cr);
    chromeRing(cr, cx, cy, kGaugeRadius - 6, kGaugeRadius);
    cairo_pattern_t* face = cairo_pattern_create_radial(cx, cy - 24, 8, cx, cy, kGaugeRadius - 6);
    addStop(face, 0, rgb(48, 55, 68));
    addStop(face, 0.7, rgb(24, 28, 36));
    addStop(face, 1, rgb(10, 11, 15));
    cairo_arc(cr, cx, cy, kGaugeRadius - 6, 0, 2 * M_PI);
    cairo_set_source(cr, face);
    cairo_fill(cr);
    cairo_pattern_destroy(face);
    // Fine inner ring the ticks stand on.
    cairo_set_line_width(cr, 0.8);
    cairo_arc(cr, cx, cy, kGaugeRadius - 9.5, 0, 2 * M_PI);
    setSource(cr, rgb(120, 130, 150), 0.35);
    cairo_stroke(cr);
}

void dialGlass(cairo_t* cr, double cx, double cy)
{
    // A soft crescent of reflected light at the top of the glass.
    cairo_save(cr);
    cairo_arc(cr, cx, cy, kGaugeRadius - 7, 0, 2 * M_PI);
    cairo_clip(cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, cy - kGaugeRadius, 0, cy - 10);
    addStop(g, 0, Rgb{1, 1, 1}, 0.13);
    addStop(g, 1, Rgb{1, 1, 1}, 0.0);
    cairo_arc(cr, cx, cy - 58, 92, 0, 2 * M_PI);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    cairo_restore(cr);
    // The seat of the needle hub the program draws.
    cairo_pattern_t* seat = cairo_pattern_create_radial(cx, cy, 4, cx, cy, 13);
    addStop(seat, 0, Rgb{0, 0, 0}, 0.6);
    addStop(seat, 1, Rgb{0, 0, 0}, 0.0);
    cairo_arc(cr, cx, cy, 13, 0, 2 * M_PI);
    cairo_set_source(cr, seat);
    cairo_fill(cr);
    cairo_pattern_destroy(seat);
}

void speedDial(cairo_t* cr)
{
    const double cx = kSpeedCentreX, cy = kSpeedCentreY;
    dialBody(cr, cx, cy);
    const double start = -105;  // 0 km/h; one degree per km/h
    // A red band along the rim over the top of the scale.
    const double redFrom = 180;
    cairo_set_line_width(cr, 2.2);
    cairo_arc(cr, cx, cy, 75, toRadians(start + redFrom - 90),
              toRadians(start + kSpeedFullScale - 90));
    setSource(cr, rgb(230, 50, 40), 0.9);
    cairo_stroke(cr);
    for (int v = 0; v <= kSpeedFullScale; v += 5) {
        const double a = start + v;
        const bool red = v >= redFrom;
        if (v % 30 == 0) {
            tick(cr, cx, cy, a, 63, 74, 2.4, red ? rgb(255, 96, 80) : rgb(250, 250, 252), 1.0);
        } else if (v % 10 == 0) {
            tick(cr, cx, cy, a, 67, 74, 1.3, red ? rgb(240, 90, 76) : rgb(210, 216, 228), 0.95);
        } else {
            tick(cr, cx, cy, a, 70, 74, 0.9, red ? rgb(220, 80, 70) : rgb(170, 178, 192), 0.8);
        }
    }
    useFont(cr, Face::CondensedBold, 11.5);
    for (int v = 0; v <= kSpeedFullScale; v += 30) {
        double x, y;
        polar(cx, cy, 52, start + v, &x, &y);
        char text[8];
        std::snprintf(text, sizeof text, "%d", v);
        textCentred(cr, text, x, y, rgb(244, 246, 250));
    }
    useFont(cr, Face::CondensedBold, 9);
    textCentred(cr, "km/h", cx, cy - 30, rgb(150, 196, 230));
    dialGlass(cr, cx, cy);
    lcdWindow(cr, kSpeedNumberBox);
}

void courseDial(cairo_t* cr)
{
    const double cx = kCourseCentreX, cy = kCourseCentreY;
    dialBody(cr, cx, cy);
    for (int a = 0; a < 360; a += 5) {
        if (a % 45 == 0) {
            tick(cr, cx, cy, a, a % 90 == 0 ? 66 : 67, 74, a % 90 == 0 ? 2.6 : 1.8,
                 rgb(250, 250, 252), 1.0);
        } else if (a % 15 == 0) {
            tick(cr, cx, cy, a, 68, 74, 1.2, rgb(210, 216, 228), 0.95);
        } else {
            tick(cr, cx, cy, a, 71, 74, 0.8, rgb(170, 178, 192), 0.7);
        }
    }
    static const char* const kPoints[8] = {"N", "NE", "E", "SE", "S", "SW", "W", "NW"};
    for (int i = 0; i < 8; ++i) {
        double x, y;
        const bool cardinal = i % 2 == 0;
        // South sits just below the number window, which ends 51 pixels under the centre.
        polar(cx, cy, i == 4 ? 59.5 : cardinal ? 55 : 56, i * 45.0, &x, &y);
        useFont(cr, cardinal ? Face::Bold : Face::CondensedBold,
                i == 4     ? 11
                : cardinal ? 12.5
                           : 9.5);
        textCentred(cr, kPoints[i], x, y, i == 0 ? rgb(255, 110, 90) : rgb(244, 246, 250));
    }
    useFont(cr, Face::CondensedBold, 9);
    textCentred(cr, "deg", cx, cy - 30, rgb(150, 196, 230));
    dialGlass(cr, cx, cy);
    lcdWindow(cr, kCourseNumberBox);
}

void ledSocket(cairo_t* cr, const Box& led)
{
    const double cx = led.centreX(), cy = led.centreY();
    cairo_arc(cr, cx + 0.6, cy + 1.2, 16.6, 0, 2 * M_PI);
    setSource(cr, Rgb{0, 0, 0}, 0.5);
    cairo_fill(cr);
    chromeRing(cr, cx, cy, 14.45, 16.4);
    cairo_arc(cr, cx, cy, 14.45, 0, 2 * M_PI);
    setSource(cr, theme::kSocketRecess);
    cairo_fill(cr);
}

void fixSocket(cairo_t* cr)
{
    const Box& f = kFixLamp;
    roundedRect(cr, f.left - 4.5, f.top - 4, f.width() + 9, f.height() + 9, 7);
    setSource(cr, Rgb{0, 0, 0}, 0.5);
    cairo_fill(cr);
    roundedRect(cr, f.left - 4, f.top - 4, f.width() + 8, f.height() + 8, 6.5);
    cairo_pattern_t* g =
        cairo_pattern_create_linear(f.left - 4, f.top - 4, f.right + 4, f.bottom + 4);
    addStop(g, 0, rgb(232, 236, 242));
    addStop(g, 0.5, rgb(110, 115, 126));
    addStop(g, 1, rgb(160, 166, 178));
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    roundedRect(cr, f.left - 2, f.top - 2, f.width() + 4, f.height() + 4, 5);
    setSource(cr, theme::kSocketRecess);
    cairo_fill(cr);
}

void statusPlate(cairo_t* cr)
{
    useFont(cr, Face::CondensedBold, 9.5);
    engravedCentred(cr, "STATUS", kStatusPlate.x + kStatusPlate.w / 2, 25, theme::kHeading);
    ledSocket(cr, kDataLed);
    ledSocket(cr, kComLed);
    ledSocket(cr, kThirdLed);
    useFont(cr, Face::CondensedBold, 11);
    const double labelX = kDataLed.right + 11;
    engravedLeft(cr, "Data", labelX, kDataLed.centreY(), theme::kLabel);
    engravedLeft(cr, "COM Port", labelX, kComLed.centreY() - 6, theme::kLabel);
    engravedLeft(cr, "Baud Rate", labelX, kThirdLed.centreY() - 6, theme::kLabel);
    lcdWindow(cr, kPortNameBox);
    lcdWindow(cr, kBaudRateBox);
    lcdWindow(cr, kReceiverStatusBox);
    lcdWindow(cr, kTtffBox);
}

void readoutPlate(cairo_t* cr)
{
    useFont(cr, Face::CondensedBold, 9.5);
    engravedCentred(cr, "POSITION / TIME", kReadoutPlate.x + kReadoutPlate.w / 2, 25,
                    theme::kHeading);
    struct Readout {
        const char* label;
        Box box;
    };
    const Readout readouts[4] = {
        {"Lat", kLatitudeBox}, {"Lon", kLongitudeBox}, {"Date", kDateBox}, {"Time", kTimeBox}};
    for (const Readout& r : readouts) {
        vfdWindow(cr, r.box);
        useFont(cr, Face::CondensedBold, 11.5);
        engravedRight(cr, r.label, r.box.left - 8, r.box.centreY(), theme::kLabel);
    }
    vfdWindow(cr, kQualityBox);
    // A recess for the set-clock button beside the time.
    const Box& c = kSetClockButton;
    roundedRect(cr, c.left - 2, c.top - 2, c.width() + 4, c.height() + 4, 4);
    setSource(cr, Rgb{0, 0, 0}, 0.45);
    cairo_fill(cr);
    // HW Reset: a dark well for the round button and its label.
    const Box& h = kHwResetButton;
    cairo_arc(cr, h.centreX(), h.centreY() + 0.5, 15.5, 0, 2 * M_PI);
    setSource(cr, Rgb{0, 0, 0}, 0.5);
    cairo_fill(cr);
    useFont(cr, Face::CondensedBold, 11.5);
    engravedLeft(cr, "HW Reset", h.right + 9, h.centreY(), theme::kLabel);
}

void gaugePlate(cairo_t* cr)
{
    useFont(cr, Face::CondensedBold, 9.5);
    engravedCentred(cr, "SPEED", kSpeedCentreX, 25, theme::kHeading);
    engravedCentred(cr, "COURSE", kCourseCentreX, 25, theme::kHeading);
    engravedCentred(cr, "FIX", kFixLamp.left + kFixLamp.width() / 2.0, kFixLamp.bottom + 14,
                    theme::kHeading);
    speedDial(cr);
    courseDial(cr);
    fixSocket(cr);
    // Maker's line along the foot of the plate.
    useFont(cr, Face::CondensedBold, 10);
    engravedCentred(cr, "TARSEL PELORIN  \xC2\xB7  NMEA 0183 GPS MONITOR",
                    kGaugePlate.x + kGaugePlate.w / 2, 262, rgb(120, 130, 146));
}

}  // namespace

Image drawDashboard(int scale)
{
    // The buttons on the dashboard take their background from it: drawn once per scale.
    static std::map<int, Image> pictures;
    auto found = pictures.find(scale);
    if (found != pictures.end())
        return found->second;
    Canvas canvas(kDashboardWidth, kDashboardHeight, scale);
    cairo_t* cr = canvas.cr();
    paintBackground(cr);
    gaugePlate(cr);
    statusPlate(cr);
    readoutPlate(cr);
    return pictures.emplace(scale, canvas.snapshot()).first->second;
}

}  // namespace skingen
