// The small pictures the program copies onto the skin while it runs: LED and fix-lamp
// frames, signal bars and sky markers.
#include <cmath>

#include "canvas.h"
#include "desktop_art.h"
#include "desktop_layout.h"
#include "desktop_theme.h"

namespace skingen {
namespace {
using namespace layout;
}  // namespace

Image drawLed(Rgb colour, int scale)
{
    Canvas canvas(kLedSize, kLedSize * 2, scale);
    cairo_t* cr = canvas.cr();
    setSource(cr, theme::kSocketRecess);
    cairo_paint(cr);
    for (int frame = 0; frame < 2; ++frame) {
        cairo_save(cr);
        cairo_rectangle(cr, 0, frame * kLedSize, kLedSize, kLedSize);
        cairo_clip(cr);
        // The glow stays inside the frame's inscribed circle, so no square edge shows.
        lampDome(cr, kLedSize / 2.0, frame * kLedSize + kLedSize / 2.0, 7.0, colour, frame == 1,
                 9.8);
        cairo_restore(cr);
    }
    return canvas.snapshot();
}

Image drawFixLamp(int scale)
{
    const Rgb kStates[4] = {rgb(90, 96, 90), rgb(40, 235, 80), rgb(255, 210, 30), rgb(245, 50, 40)};
    Canvas canvas(kFixLampWidth, kFixLampHeight * 4, scale);
    cairo_t* cr = canvas.cr();
    setSource(cr, theme::kSocketRecess);
    cairo_paint(cr);
    for (int frame = 0; frame < 4; ++frame) {
        const double top = frame * kFixLampHeight;
        const bool lit = frame != 0;
        const Rgb c = kStates[frame];
        cairo_save(cr);
        cairo_rectangle(cr, 0, top, kFixLampWidth, kFixLampHeight);
        cairo_clip(cr);
        // The outer rim is the same in every frame: the program repaints one column and one
        // row less than the lamp when its state changes, and those must not need repainting.
        roundedRect(cr, 0.5, top + 0.5, kFixLampWidth - 1, kFixLampHeight - 1, 5);
        setSource(cr, rgb(6, 6, 8));
        cairo_fill(cr);
        roundedRect(cr, 1.5, top + 1.5, kFixLampWidth - 3, kFixLampHeight - 3, 4.2);
        cairo_pattern_t* body = cairo_pattern_create_linear(1.5, 0, kFixLampWidth - 1.5, 0);
        const Rgb mid = lit ? c : darker(c, 0.62);
        addStop(body, 0, darker(mid, 0.45));
        addStop(body, 0.4, lit ? lighter(mid, 0.22) : lighter(mid, 0.1));
        addStop(body, 1, darker(mid, 0.55));
        cairo_set_source(cr, body);
        cairo_fill(cr);
        cairo_pattern_destroy(body);
        if (lit) {
            cairo_pattern_t* core =
                cairo_pattern_create_radial(6.5, top + 13, 1, 6.5, top + 13, 11);
            addStop(core, 0, lighter(c, 0.25), 0.55);
            addStop(core, 1, c, 0.0);
            roundedRect(cr, 1.5, top + 1.5, kFixLampWidth - 3, kFixLampHeight - 3, 4.2);
            cairo_set_source(cr, core);
            cairo_fill(cr);
            cairo_pattern_destroy(core);
        }
        // Glass highlight down the left side.
        roundedRect(cr, 3.2, top + 3.5, 2.6, kFixLampHeight - 10, 1.3);
        setSource(cr, Rgb{1, 1, 1}, lit ? 0.6 : 0.28);
        cairo_fill(cr);
        cairo_restore(cr);
    }
    return canvas.snapshot();
}

Image drawSignalBar(Rgb colour, int scale)
{
    Canvas canvas(kBarWidth, kBarHeight, scale);
    cairo_t* cr = canvas.cr();
    setSource(cr, theme::kBarSlot);
    cairo_paint(cr);
    const double left = 2, width = kBarWidth - 4;
    for (int y = 0; y < kBarHeight; ++y) {
        // Count the stripes from the foot, since the program shows the bar's lower part.
        const bool gap = (kBarHeight - 1 - y) % 3 == 2;
        const double height = static_cast<double>(kBarHeight - y) / kBarHeight;  // 0 at the foot
        const Rgb base = mix(darker(colour, 0.25), lighter(colour, 0.25), height);
        cairo_rectangle(cr, left, y, width, 1);
        if (gap) {
            setSource(cr, darker(base, 0.78));
            cairo_fill(cr);
            continue;
        }
        cairo_pattern_t* g = cairo_pattern_create_linear(left, 0, left + width, 0);
        addStop(g, 0, darker(base, 0.5));
        addStop(g, 0.3, lighter(base, 0.45));
        addStop(g, 0.55, base);
        addStop(g, 1, darker(base, 0.55));
        cairo_set_source(cr, g);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
    }
    return canvas.snapshot();
}

namespace {

void paintSkyMarker(cairo_t* cr, Rgb colour)
{
    const Rgb panel = mix(colour, rgb(30, 40, 90), 0.45);
    // Struts from the body to the panels.
    cairo_set_line_width(cr, 2);
    cairo_move_to(cr, 9, 12);
    cairo_line_to(cr, 31, 12);
    setSource(cr, rgb(180, 186, 196));
    cairo_stroke(cr);
    for (int side = 0; side < 2; ++side) {
        const double x = side == 0 ? 1 : 30;
        cairo_rectangle(cr, x, 6, 9, 12);
        setSource(cr, panel);
        cairo_fill_preserve(cr);
        cairo_set_line_width(cr, 1);
        setSource(cr, lighter(colour, 0.35));
        cairo_stroke(cr);
        cairo_set_line_width(cr, 0.8);
        for (int i = 1; i < 3; ++i) {
            cairo_move_to(cr, x + i * 3, 6);
            cairo_line_to(cr, x + i * 3, 18);
        }
        cairo_move_to(cr, x, 12);
        cairo_line_to(cr, x + 9, 12);
        setSource(cr, lighter(colour, 0.2), 0.8);
        cairo_stroke(cr);
    }
    // The body carries the satellite number in black, so it stays light.
    roundedRect(cr, 11.5, 2.5, 17, 19, 4.5);
    cairo_pattern_t* body = cairo_pattern_create_linear(11.5, 2.5, 28.5, 21.5);
    addStop(body, 0, lighter(colour, 0.8));
    addStop(body, 1, lighter(colour, 0.45));
    cairo_set_source(cr, body);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(body);
    cairo_set_line_width(cr, 1.2);
    setSource(cr, mix(colour, Rgb{1, 1, 1}, 0.1));
    cairo_stroke(cr);
}

}  // namespace

Image drawSkyMarker(Rgb colour, int scale)
{
    // Drawn on pure black, which the program treats as transparent; nothing inside the
    // satellite may come near black, or it would show the sky through.
    if (scale == 1) {
        Canvas canvas(kMarkerWidth, kMarkerHeight);
        cairo_t* cr = canvas.cr();
        setSource(cr, Rgb{0, 0, 0});
        cairo_paint(cr);
        paintSkyMarker(cr, colour);
        return canvas.snapshot();
    }
    // The 1x edges fade into the black, and those faint, nearly black pixels are copied as
    // dark specks around the satellite. Larger pictures are drawn on a transparent surface
    // instead: what the satellite covers at least half of keeps its own colour, the rest
    // becomes the key colour.
    Canvas canvas(kMarkerWidth, kMarkerHeight, scale, Surface::WithAlpha);
    paintSkyMarker(canvas.cr(), colour);
    Image picture = canvas.snapshot();
    for (uint32_t& p : picture.pixels)
        p = alphaOf(p) >= 128 ? (p | 0xFF000000u) : 0xFF000000u;
    return picture;
}

}  // namespace skingen
