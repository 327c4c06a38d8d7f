#include "preview_window.h"

#include <cmath>
#include <cstdio>

#include "canvas.h"
#include "draw_kit.h"
#include "pelorin_version.h"

namespace skingen {
namespace {

// The bitmap of 1x resource number id at the given scale.
const Image* find(const std::vector<RenderedAsset>& assets, int id, int scale)
{
    const int wanted = scale == 2 ? id + kDoubleSizeIdOffset : id;
    for (const RenderedAsset& a : assets) {
        if (a.asset->resourceId == wanted && a.asset->scale == scale && !a.shown.empty())
            return &a.shown[0];
    }
    return nullptr;
}

// frameHeight and (x, y) at 1x.
void copyFrame(Canvas& canvas, const Image* image, int frame, int frameHeight, int x, int y)
{
    const int s = canvas.scale();
    if (image)
        canvas.paste(crop(*image, 0, frame * frameHeight * s, image->width, frameHeight * s), x, y);
}

// Copies with black as the transparent colour, as TransparentBlt does.
void copyKeyed(Canvas& canvas, const Image* image, int x, int y)
{
    if (!image)
        return;
    Image under = canvas.snapshot();
    const int left = x * canvas.scale(), top = y * canvas.scale();
    for (int row = 0; row < image->height; ++row) {
        for (int col = 0; col < image->width; ++col) {
            if (rgbOf(image->at(col, row)) != 0 && left + col < under.width &&
                top + row < under.height && left + col >= 0 && top + row >= 0) {
                under.at(left + col, top + row) = image->at(col, row);
            }
        }
    }
    canvas.paste(under, 0, 0);
}

void needle(cairo_t* cr, double cx, double cy, double g, const int hub[4])
{
    auto point = [&](double r, double degrees, double* x, double* y) {
        const double a = degrees * M_PI / 180.0;
        *x = std::trunc(std::sin(a) * r + cx);
        *y = std::trunc(std::cos(a) * -r + cy);
    };
    double x[3], y[3];
    point(68, g, &x[0], &y[0]);
    point(4, g + 90, &x[1], &y[1]);
    point(4, g - 90, &x[2], &y[2]);
    cairo_move_to(cr, x[0] + 0.5, y[0] + 0.5);
    cairo_line_to(cr, x[1] + 0.5, y[1] + 0.5);
    cairo_line_to(cr, x[2] + 0.5, y[2] + 0.5);
    cairo_close_path(cr);
    setSource(cr, rgb(255, 255, 255));
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 1);
    setSource(cr, rgb(255, 128, 128));
    cairo_stroke(cr);
    cairo_save(cr);
    cairo_translate(cr, (hub[0] + hub[2]) / 2.0, (hub[1] + hub[3]) / 2.0);
    cairo_arc(cr, 0, 0, (hub[2] - hub[0]) / 2.0 - 0.5, 0, 2 * M_PI);
    cairo_restore(cr);
    setSource(cr, rgb(255, 255, 255));
    cairo_fill_preserve(cr);
    setSource(cr, rgb(255, 128, 128));
    cairo_stroke(cr);
}

void text(cairo_t* cr, const char* s, double left, double top, double right, double bottom,
          Rgb colour, double size)
{
    useFont(cr, Face::Bold, size);
    textCentred(cr, s, (left + right) / 2, (top + bottom) / 2, colour);
}

struct Satellite {
    int prn, elevation, azimuth, snr, status;
};

}  // namespace

Image composeDesktopWindow(const std::vector<RenderedAsset>& assets, int scale)
{
    auto d = [&assets, scale](int id) {
        return find(assets, id, scale);
    };
    Canvas canvas(800, 600, scale);
    cairo_t* cr = canvas.cr();
    setSource(cr, rgb(230, 232, 237));
    cairo_paint(cr);
    copyFrame(canvas, d(101), 0, 32, 10, 3);
    copyFrame(canvas, d(108), 0, 299, 0, 301);
    copyFrame(canvas, d(110), 0, 265, 0, 35);
    copyFrame(canvas, d(111), 0, 265, 399, 35);
    useFont(cr, Face::SerifItalicBold, 15);
    textCentred(cr, "v " PELORIN_VERSION_TEXT, 301, 20, rgb(0, 128, 128));
    copyFrame(canvas, d(124), 1, 20, 486, 358);
    copyFrame(canvas, d(125), 1, 20, 486, 409);
    copyFrame(canvas, d(125), 1, 20, 486, 459);
    copyFrame(canvas, d(126), 1, 26, 258, 335);
    text(cr, "121.30500", 634, 357, 710, 382, rgb(255, 255, 0), 10);
    text(cr, "25.03123", 634, 392, 710, 417, rgb(255, 255, 0), 10);
    text(cr, "2026/12/24", 634, 427, 710, 452, rgb(255, 255, 0), 10);
    text(cr, "01:45:10", 634, 461, 710, 486, rgb(255, 255, 0), 10);
    text(cr, "1", 510, 427, 543, 446, rgb(0, 0, 0), 13);
    text(cr, "9600", 509, 481, 578, 500, rgb(0, 0, 0), 13);
    const int speedHub[4] = {133, 431, 147, 445};
    const int courseHub[4] = {361, 431, 375, 445};
    needle(cr, 140, 438, 72 - 105, speedHub);
    text(cr, "72", 113, 466, 169, 489, rgb(0, 0, 0), 13);
    needle(cr, 368, 438, 135, courseHub);
    text(cr, "135", 341, 466, 397, 489, rgb(0, 0, 0), 13);
    // Buttons: Connect shown pressed (connected), Help hovered.
    copyFrame(canvas, d(104), 2, 24, 446, 8);
    copyFrame(canvas, d(103), 0, 24, 540, 8);
    copyFrame(canvas, d(105), 1, 24, 634, 8);
    copyFrame(canvas, d(107), 0, 24, 745, 8);
    copyFrame(canvas, d(106), 0, 24, 768, 8);
    copyFrame(canvas, d(123), 0, 19, 749, 463);
    copyFrame(canvas, d(128), 0, 28, 637, 512);
    copyFrame(canvas, d(115), 0, 16, 399 + 11, 35 + 5);

    const Satellite sats[] = {{3, 70, 40, 47, 3},   {7, 45, 120, 41, 3},  {11, 30, 200, 38, 3},
                              {16, 15, 300, 33, 2}, {19, 55, 260, 44, 3}, {22, 8, 80, 21, 2},
                              {27, 25, 340, 0, 1},  {30, 10, 160, 12, 2}, {31, 80, 10, 52, 3}};
    const int lefts[12] = {23, 53, 82, 112, 142, 172, 201, 231, 261, 291, 320, 350};
    int slot = 0;
    for (const Satellite& s : sats) {
        const int r = static_cast<int>((1 - s.elevation / 90.0) * 155);
        const double a = s.azimuth * M_PI / 180.0;
        const int x = static_cast<int>(std::sin(a) * r + 203);
        const double v = std::cos(a) * -r;
        const int y = static_cast<int>(v < 0 ? v * static_cast<double>(0.2f) + 100 : v * 0.5 + 100);
        const int marker = s.status == 2 ? 121 : s.status == 3 ? 119 : 120;
        copyKeyed(canvas, d(marker), x - 20, y - 12 + 35);
        char prn[8];
        std::snprintf(prn, sizeof prn, "%d", s.prn);
        text(cr, prn, x - 8, y - 9 + 35, x + 8, y + 7 + 35, rgb(0, 0, 0), 10);
        const int bar = s.status == 2 ? 116 : s.status == 3 ? 117 : 118;
        const Rgb colour = s.status == 2   ? rgb(128, 0, 255)
                           : s.status == 3 ? rgb(0, 255, 0)
                                           : rgb(255, 0, 0);
        const int h = s.snr > 50 ? 74 : s.snr * 74 / 50;
        if (const Image* b = d(bar)) {
            canvas.paste(crop(*b, 0, (74 - h) * scale, 24 * scale, h * scale), 399 + lefts[slot],
                         35 + 233 - h);
        }
        useFont(cr, Face::Bold, 12);
        textCentred(cr, prn, 399 + lefts[slot] + 12, 35 + 233 + 6, colour);
        ++slot;
    }
    // A few log lines in the list box.
    const char* lines[] = {"$GPGGA,014510.000,2503.1234,N,12130.5000,E,1,08,0.9,35.2,M,15.0,M,,*6A",
                           "$GPGSA,A,3,03,07,11,19,31,,,,,,,,1.6,0.9,1.3*3C",
                           "$GPRMC,014510.000,A,2503.1234,N,12130.5000,E,38.9,135.0,241226,,,A*6F",
                           "$GPVTG,135.0,T,,M,38.9,N,72.0,K,A*0D"};
    useFont(cr, Face::Regular, 9);
    for (int i = 0; i < 4; ++i)
        textLeft(cr, lines[i], 399 + 12, 35 + 28 + i * 13, rgb(255, 255, 255));
    return canvas.snapshot();
}

}  // namespace skingen
