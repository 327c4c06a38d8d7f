#include "handheld_art.h"

#include <cmath>

#include "canvas.h"
#include "draw_kit.h"
#include "emblem.h"

namespace skingen {
namespace {

Rgb fromHex(uint32_t rgb24)
{
    return Rgb{((rgb24 >> 16) & 0xFF) / 255.0, ((rgb24 >> 8) & 0xFF) / 255.0,
               (rgb24 & 0xFF) / 255.0};
}

// A plug seen from the side: cable from the left, body, two pins pointing right.
void plug(cairo_t* cr, double x, double cy, Rgb body)
{
    cairo_set_line_width(cr, 2);
    cairo_move_to(cr, 0, cy);
    cairo_line_to(cr, x + 1, cy);
    setSource(cr, rgb(40, 40, 48));
    cairo_stroke(cr);
    roundedRect(cr, x + 0.5, cy - 4.5, 5, 9, 1.5);
    fillVertical(cr, cy - 4.5, cy + 4.5, lighter(body, 0.4), darker(body, 0.3), true);
    cairo_set_line_width(cr, 1);
    setSource(cr, darker(body, 0.65));
    cairo_stroke(cr);
    cairo_rectangle(cr, x + 5.5, cy - 3, 3, 1.6);
    cairo_rectangle(cr, x + 5.5, cy + 1.4, 3, 1.6);
    setSource(cr, rgb(190, 150, 30));
    cairo_fill(cr);
}

// The matching socket: body open to the left, cable leaving to the right.
void socket(cairo_t* cr, double x, double cy, Rgb body)
{
    cairo_set_line_width(cr, 2);
    cairo_move_to(cr, x + 4, cy);
    cairo_line_to(cr, 16, cy);
    setSource(cr, rgb(40, 40, 48));
    cairo_stroke(cr);
    roundedRect(cr, x + 0.5, cy - 4.5, 5, 9, 1.5);
    fillVertical(cr, cy - 4.5, cy + 4.5, lighter(body, 0.4), darker(body, 0.3), true);
    cairo_set_line_width(cr, 1);
    setSource(cr, darker(body, 0.65));
    cairo_stroke(cr);
    // The two holes the pins go into.
    cairo_rectangle(cr, x + 1, cy - 3, 1.5, 1.6);
    cairo_rectangle(cr, x + 1, cy + 1.4, 1.5, 1.6);
    setSource(cr, rgb(20, 20, 24));
    cairo_fill(cr);
}

void plugApart(cairo_t* cr)
{
    plug(cr, 0, 8, rgb(200, 60, 50));
    socket(cr, 10, 8, rgb(200, 60, 50));
}

void plugJoined(cairo_t* cr)
{
    plug(cr, 2, 8, rgb(40, 170, 70));
    socket(cr, 8, 8, rgb(40, 170, 70));
}

void arrowHead(cairo_t* cr, double x, double y, double angle)
{
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, angle);
    cairo_move_to(cr, 3, 0);
    cairo_line_to(cr, -1.5, -3);
    cairo_line_to(cr, -1.5, 3);
    cairo_close_path(cr);
    cairo_restore(cr);
    cairo_fill(cr);
}

void circlingArrows(cairo_t* cr)
{
    const double cx = 8, cy = 8, r = 5;
    const Rgb ink = rgb(24, 96, 200);
    setSource(cr, ink);
    cairo_set_line_width(cr, 1.8);
    for (int half = 0; half < 2; ++half) {
        const double start = half * M_PI - M_PI + 0.5;
        const double end = start + M_PI - 0.9;
        cairo_arc(cr, cx, cy, r, start, end);
        cairo_stroke(cr);
        // Tangent direction at the end of a clockwise arc.
        arrowHead(cr, cx + std::cos(end) * r, cy + std::sin(end) * r, end + M_PI / 2);
    }
}

void pauseBars(cairo_t* cr)
{
    roundedRect(cr, 4, 3, 3, 10, 0.8);
    roundedRect(cr, 9, 3, 3, 10, 0.8);
    fillVertical(cr, 3, 13, rgb(70, 80, 100), rgb(20, 24, 34));
}

void broom(cairo_t* cr)
{
    // Handle from the upper right down to the bristles at the lower left.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, 1.6);
    cairo_move_to(cr, 14, 1.5);
    cairo_line_to(cr, 7.5, 8.5);
    setSource(cr, rgb(130, 80, 30));
    cairo_stroke(cr);
    // Binding.
    cairo_set_line_width(cr, 2.6);
    cairo_move_to(cr, 8.4, 7.6);
    cairo_line_to(cr, 6.4, 9.6);
    setSource(cr, rgb(180, 40, 40));
    cairo_stroke(cr);
    // Bristles fanning out.
    cairo_move_to(cr, 7.8, 9.0);
    cairo_line_to(cr, 6.8, 8.0);
    cairo_line_to(cr, 1.0, 11.5);
    cairo_line_to(cr, 2.5, 15);
    cairo_line_to(cr, 5.0, 14.5);
    cairo_close_path(cr);
    fillVertical(cr, 8, 15, rgb(245, 210, 90), rgb(200, 150, 40), true);
    cairo_set_line_width(cr, 0.7);
    setSource(cr, rgb(140, 100, 20));
    cairo_stroke(cr);
    cairo_set_line_width(cr, 0.5);
    for (int i = 0; i < 3; ++i) {
        cairo_move_to(cr, 6.6 - i * 0.3, 9.4 + i * 0.3);
        cairo_line_to(cr, 2.2 + i * 1.1, 13.5 + i * 0.4);
    }
    setSource(cr, rgb(150, 110, 30), 0.8);
    cairo_stroke(cr);
}

}  // namespace

Image drawActivityLamp(bool lit)
{
    Canvas canvas(kLampWidth, kLampHeight);
    cairo_t* cr = canvas.cr();
    setSource(cr, fromHex(kStatusBarFace));
    cairo_paint(cr);
    const double cx = 10, cy = 8, r = 6.2;
    if (lit) {
        cairo_pattern_t* halo = cairo_pattern_create_radial(cx, cy, r * 0.8, cx, cy, r + 2.5);
        addStop(halo, 0, rgb(80, 160, 255), 0.55);
        addStop(halo, 1, rgb(80, 160, 255), 0.0);
        cairo_arc(cr, cx, cy, r + 2.5, 0, 2 * M_PI);
        cairo_set_source(cr, halo);
        cairo_fill(cr);
        cairo_pattern_destroy(halo);
    } else {
        cairo_arc(cr, cx + 0.6, cy + 0.9, r, 0, 2 * M_PI);
        setSource(cr, Rgb{0, 0, 0}, 0.22);
        cairo_fill(cr);
    }
    const Rgb hi = lit ? rgb(200, 235, 255) : rgb(240, 240, 240);
    const Rgb mid = lit ? rgb(40, 130, 250) : rgb(150, 150, 156);
    const Rgb lo = lit ? rgb(10, 40, 140) : rgb(80, 80, 88);
    cairo_pattern_t* ball = cairo_pattern_create_radial(cx - 2, cy - 2.2, 0.4, cx, cy, r);
    addStop(ball, 0, hi);
    addStop(ball, 0.5, mid);
    addStop(ball, 1, lo);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    cairo_set_source(cr, ball);
    cairo_fill(cr);
    cairo_pattern_destroy(ball);
    cairo_save(cr);
    cairo_translate(cr, cx - 1.7, cy - 3.1);
    cairo_scale(cr, 2.6, 1.5);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    setSource(cr, Rgb{1, 1, 1}, lit ? 0.8 : 0.65);
    cairo_fill(cr);
    return canvas.snapshot();
}

Image drawToolbarStrip()
{
    Canvas canvas(kToolbarImage * kToolbarImages, kToolbarImage);
    cairo_t* cr = canvas.cr();
    setSource(cr, fromHex(kToolbarGrey));
    cairo_paint(cr);
    void (*const pictures[kToolbarImages])(cairo_t*) = {plugApart, circlingArrows, pauseBars, broom,
                                                        plugJoined};
    for (int i = 0; i < kToolbarImages; ++i) {
        cairo_save(cr);
        cairo_rectangle(cr, i * kToolbarImage, 0, kToolbarImage, kToolbarImage);
        cairo_clip(cr);
        cairo_translate(cr, i * kToolbarImage, 0);
        pictures[i](cr);
        cairo_restore(cr);
    }
    return canvas.snapshot();
}

void avoidToolbarMappedColours(std::vector<uint32_t>& palette)
{
    for (uint32_t& rgb24 : palette) {
        if (rgb24 == 0x000000u)
            rgb24 = 0x080808u;
        if (rgb24 == 0x808080u)
            rgb24 = 0x838383u;
        if (rgb24 == 0xFFFFFFu)
            rgb24 = 0xFCFCFCu;
    }
}

std::vector<Image> drawHandheldIcon()
{
    return drawEmblemIcon(rgb(30, 130, 130), rgb(6, 50, 60), rgb(255, 210, 80));
}

}  // namespace skingen
