#include "emblem.h"

#include <cmath>

#include "canvas.h"

namespace skingen {
namespace {

void orbitPath(cairo_t* cr, double cx, double cy, double radius, double from, double to)
{
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, -0.38);
    cairo_scale(cr, radius * 1.32, radius * 0.42);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, from, to);
    cairo_restore(cr);
}

}  // namespace

void drawEmblem(cairo_t* cr, double cx, double cy, double radius, Rgb orbitColour)
{
    const double line = std::fmax(0.8, radius * 0.11);
    // Back half of the orbit passes behind the globe.
    orbitPath(cr, cx, cy, radius, M_PI, 2 * M_PI);
    cairo_set_line_width(cr, line);
    setSource(cr, darker(orbitColour, 0.25), 0.9);
    cairo_stroke(cr);

    cairo_pattern_t* sea = cairo_pattern_create_radial(cx - radius * 0.35, cy - radius * 0.4,
                                                       radius * 0.1, cx, cy, radius);
    addStop(sea, 0, rgb(150, 214, 255));
    addStop(sea, 0.55, rgb(40, 120, 214));
    addStop(sea, 1, rgb(12, 50, 130));
    cairo_arc(cr, cx, cy, radius, 0, 2 * M_PI);
    cairo_set_source(cr, sea);
    cairo_fill(cr);
    cairo_pattern_destroy(sea);

    // Graticule.
    cairo_save(cr);
    cairo_arc(cr, cx, cy, radius, 0, 2 * M_PI);
    cairo_clip(cr);
    cairo_set_line_width(cr, std::fmax(0.6, radius * 0.06));
    setSource(cr, Rgb{1, 1, 1}, 0.55);
    const double meridians[2] = {0.42, 0.82};
    for (double m : meridians) {
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_scale(cr, radius * m, radius);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        cairo_restore(cr);
        cairo_stroke(cr);
    }
    cairo_move_to(cr, cx, cy - radius);
    cairo_line_to(cr, cx, cy + radius);
    for (int i = -1; i <= 1; ++i) {
        const double y = cy + i * radius * 0.48;
        cairo_move_to(cr, cx - radius, y);
        cairo_line_to(cr, cx + radius, y);
    }
    cairo_stroke(cr);
    cairo_restore(cr);
    cairo_arc(cr, cx, cy, radius - 0.3, 0, 2 * M_PI);
    cairo_set_line_width(cr, 0.7);
    setSource(cr, rgb(8, 30, 80), 0.8);
    cairo_stroke(cr);

    orbitPath(cr, cx, cy, radius, 0, M_PI);
    cairo_set_line_width(cr, line);
    setSource(cr, orbitColour);
    cairo_stroke(cr);

    // The satellite, on the front of its orbit.
    const double t = 0.5;
    const double ox = std::cos(t) * radius * 1.32, oy = std::sin(t) * radius * 0.42;
    const double sx = cx + ox * std::cos(-0.38) - oy * std::sin(-0.38);
    const double sy = cy + ox * std::sin(-0.38) + oy * std::cos(-0.38);
    cairo_arc(cr, sx, sy, std::fmax(1.3, radius * 0.2), 0, 2 * M_PI);
    setSource(cr, lighter(orbitColour, 0.6));
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 0.6);
    setSource(cr, darker(orbitColour, 0.4));
    cairo_stroke(cr);
}

std::vector<Image> drawEmblemIcon(Rgb tileTop, Rgb tileBottom, Rgb orbitColour)
{
    std::vector<Image> images;
    const int sizes[2] = {32, 16};
    for (int size : sizes) {
        Canvas canvas(size, size, 1, Surface::WithAlpha);
        cairo_t* cr = canvas.cr();
        const double s = size;
        roundedRect(cr, 0.5, 0.5, s - 1, s - 1, s * 0.2);
        fillVertical(cr, 0, s, tileTop, tileBottom, true);
        cairo_set_line_width(cr, 1);
        setSource(cr, darker(tileBottom, 0.5), 0.9);
        cairo_stroke(cr);
        if (size >= 32) {
            roundedRect(cr, 1.5, 1.5, s - 3, s / 2 - 1, s * 0.16);
            cairo_pattern_t* gloss = cairo_pattern_create_linear(0, 1, 0, s / 2);
            addStop(gloss, 0, Rgb{1, 1, 1}, 0.28);
            addStop(gloss, 1, Rgb{1, 1, 1}, 0.02);
            cairo_set_source(cr, gloss);
            cairo_fill(cr);
            cairo_pattern_destroy(gloss);
        }
        drawEmblem(cr, s / 2, s / 2, s * (size >= 32 ? 0.3 : 0.32), orbitColour);
        images.push_back(canvas.snapshot());
    }
    return images;
}

}  // namespace skingen
