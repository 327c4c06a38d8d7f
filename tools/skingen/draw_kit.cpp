#include "draw_kit.h"

#include <cmath>

namespace skingen {

Rgb mix(Rgb a, Rgb b, double t)
{
    return Rgb{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

void setSource(cairo_t* cr, Rgb c, double alpha)
{
    cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

void addStop(cairo_pattern_t* pattern, double offset, Rgb c, double alpha)
{
    cairo_pattern_add_color_stop_rgba(pattern, offset, c.r, c.g, c.b, alpha);
}

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double radius)
{
    const double r = std::fmin(radius, std::fmin(w, h) / 2);
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 1.5 * M_PI);
    cairo_close_path(cr);
}

void fillVertical(cairo_t* cr, double y0, double y1, Rgb top, Rgb bottom, bool preserve)
{
    cairo_pattern_t* g = cairo_pattern_create_linear(0, y0, 0, y1);
    addStop(g, 0, top);
    addStop(g, 1, bottom);
    cairo_set_source(cr, g);
    if (preserve) {
        cairo_fill_preserve(cr);
    } else {
        cairo_fill(cr);
    }
    cairo_pattern_destroy(g);
}

void fillRectVertical(cairo_t* cr, double x, double y, double w, double h, Rgb top, Rgb bottom)
{
    cairo_rectangle(cr, x, y, w, h);
    fillVertical(cr, y, y + h, top, bottom);
}

void useFont(cairo_t* cr, Face face, double size)
{
    switch (face) {
    case Face::Regular:
        cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                               CAIRO_FONT_WEIGHT_NORMAL);
        break;
    case Face::Bold:
        cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
        break;
    case Face::CondensedBold:
        cairo_select_font_face(cr, "DejaVu Sans Condensed", CAIRO_FONT_SLANT_NORMAL,
                               CAIRO_FONT_WEIGHT_BOLD);
        break;
    case Face::Condensed:
        cairo_select_font_face(cr, "DejaVu Sans Condensed", CAIRO_FONT_SLANT_NORMAL,
                               CAIRO_FONT_WEIGHT_NORMAL);
        break;
    case Face::SerifItalicBold:
        cairo_select_font_face(cr, "DejaVu Serif", CAIRO_FONT_SLANT_ITALIC, CAIRO_FONT_WEIGHT_BOLD);
        break;
    }
    cairo_set_font_size(cr, size);
}

namespace {

double capHeight(cairo_t* cr)
{
    cairo_text_extents_t e;
    cairo_text_extents(cr, "H", &e);
    return -e.y_bearing;
}

void showAt(cairo_t* cr, const char* text, double x, double baseline, Rgb colour, double alpha)
{
    setSource(cr, colour, alpha);
    cairo_move_to(cr, x, baseline);
    cairo_show_text(cr, text);
    cairo_new_path(cr);
}

double advanceOf(cairo_t* cr, const char* text, double* bearing)
{
    cairo_text_extents_t e;
    cairo_text_extents(cr, text, &e);
    *bearing = e.x_bearing;
    return e.width;
}

double leftForCentre(cairo_t* cr, const char* text, double cx)
{
    double bearing = 0;
    const double width = advanceOf(cr, text, &bearing);
    return cx - width / 2 - bearing;
}

double leftForRight(cairo_t* cr, const char* text, double right)
{
    double bearing = 0;
    const double width = advanceOf(cr, text, &bearing);
    return right - width - bearing;
}

void engraved(cairo_t* cr, const char* text, double x, double baseline, Rgb colour)
{
    showAt(cr, text, x, baseline - 1, Rgb{0, 0, 0}, 0.55);
    showAt(cr, text, x, baseline + 0.6, Rgb{1, 1, 1}, 0.10);
    showAt(cr, text, x, baseline, colour, 1.0);
}

}  // namespace

void textCentred(cairo_t* cr, const char* text, double cx, double cy, Rgb colour, double alpha)
{
    showAt(cr, text, leftForCentre(cr, text, cx), cy + capHeight(cr) / 2, colour, alpha);
}

void textLeft(cairo_t* cr, const char* text, double x, double cy, Rgb colour, double alpha)
{
    showAt(cr, text, x, cy + capHeight(cr) / 2, colour, alpha);
}

void textRight(cairo_t* cr, const char* text, double right, double cy, Rgb colour, double alpha)
{
    showAt(cr, text, leftForRight(cr, text, right), cy + capHeight(cr) / 2, colour, alpha);
}

void engravedCentred(cairo_t* cr, const char* text, double cx, double cy, Rgb colour)
{
    engraved(cr, text, leftForCentre(cr, text, cx), cy + capHeight(cr) / 2, colour);
}

void engravedLeft(cairo_t* cr, const char* text, double x, double cy, Rgb colour)
{
    engraved(cr, text, x, cy + capHeight(cr) / 2, colour);
}

void engravedRight(cairo_t* cr, const char* text, double right, double cy, Rgb colour)
{
    engraved(cr, text, leftForRight(cr, text, right), cy + capHeight(cr) / 2, colour);
}

void chromeRing(cairo_t* cr, double cx, double cy, double inner, double outer)
{
    cairo_pattern_t* g =
        cairo_pattern_create_linear(cx - outer, cy - outer, cx + outer, cy + outer);
    addStop(g, 0.0, rgb(238, 241, 246));
    addStop(g, 0.35, rgb(160, 166, 178));
    addStop(g, 0.55, rgb(96, 101, 112));
    addStop(g, 0.8, rgb(150, 156, 168));
    addStop(g, 1.0, rgb(70, 74, 84));
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, outer, 0, 2 * M_PI);
    cairo_new_sub_path(cr);
    cairo_arc_negative(cr, cx, cy, inner, 2 * M_PI, 0);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    // A thin shadow line where the ring meets what it surrounds.
    cairo_set_line_width(cr, 0.8);
    cairo_arc(cr, cx, cy, inner + 0.4, 0, 2 * M_PI);
    setSource(cr, Rgb{0, 0, 0}, 0.5);
    cairo_stroke(cr);
    cairo_arc(cr, cx, cy, outer - 0.4, 0, 2 * M_PI);
    setSource(cr, Rgb{0, 0, 0}, 0.35);
    cairo_stroke(cr);
}

void screw(cairo_t* cr, double cx, double cy, double radius, double slotAngle)
{
    cairo_arc(cr, cx + 0.5, cy + 0.7, radius, 0, 2 * M_PI);
    setSource(cr, Rgb{0, 0, 0}, 0.45);
    cairo_fill(cr);
    cairo_pattern_t* g =
        cairo_pattern_create_radial(cx - radius * 0.4, cy - radius * 0.4, 0, cx, cy, radius);
    addStop(g, 0, rgb(214, 218, 226));
    addStop(g, 1, rgb(104, 109, 120));
    cairo_arc(cr, cx, cy, radius, 0, 2 * M_PI);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    const double dx = std::cos(slotAngle) * radius * 0.75;
    const double dy = std::sin(slotAngle) * radius * 0.75;
    cairo_set_line_width(cr, radius * 0.38);
    cairo_move_to(cr, cx - dx, cy - dy);
    cairo_line_to(cr, cx + dx, cy + dy);
    setSource(cr, rgb(52, 55, 62), 0.9);
    cairo_stroke(cr);
}

void lampDome(cairo_t* cr, double cx, double cy, double radius, Rgb colour, bool lit,
              double haloRadius)
{
    if (haloRadius <= 0)
        haloRadius = radius * 1.9;
    if (lit) {
        cairo_pattern_t* halo =
            cairo_pattern_create_radial(cx, cy, radius * 0.8, cx, cy, haloRadius);
        addStop(halo, 0, lighter(colour, 0.2), 0.6);
        addStop(halo, 0.5, colour, 0.18);
        addStop(halo, 1, colour, 0.0);
        cairo_arc(cr, cx, cy, haloRadius, 0, 2 * M_PI);
        cairo_set_source(cr, halo);
        cairo_fill(cr);
        cairo_pattern_destroy(halo);
    }
    // The rim the dome sits in; a lit dome colours it.
    cairo_arc(cr, cx, cy, radius + 0.9, 0, 2 * M_PI);
    setSource(cr, lit ? darker(colour, 0.55) : rgb(6, 6, 8), 0.95);
    cairo_fill(cr);

    const Rgb core = lit ? lighter(colour, 0.55) : darker(colour, 0.45);
    const Rgb body = lit ? colour : darker(colour, 0.72);
    const Rgb edge = lit ? darker(colour, 0.35) : darker(colour, 0.88);
    cairo_pattern_t* g = cairo_pattern_create_radial(cx - radius * 0.25, cy - radius * 0.25,
                                                     radius * 0.05, cx, cy, radius);
    addStop(g, 0, core);
    addStop(g, 0.55, body);
    addStop(g, 1, edge);
    cairo_arc(cr, cx, cy, radius, 0, 2 * M_PI);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);

    // The glass catches the light in the upper left.
    cairo_save(cr);
    cairo_translate(cr, cx - radius * 0.28, cy - radius * 0.42);
    cairo_scale(cr, radius * 0.55, radius * 0.34);
    cairo_pattern_t* shine = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
    addStop(shine, 0, Rgb{1, 1, 1}, lit ? 0.85 : 0.45);
    addStop(shine, 1, Rgb{1, 1, 1}, 0.0);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_set_source(cr, shine);
    cairo_fill(cr);
    cairo_pattern_destroy(shine);
    cairo_restore(cr);
}

void insetBox(cairo_t* cr, double x, double y, double w, double h, double radius, Rgb face)
{
    // Rim: darker above, lighter below, as if cut into the panel.
    roundedRect(cr, x - 1, y - 1, w + 2, h + 2, radius + 1);
    cairo_pattern_t* rim = cairo_pattern_create_linear(0, y - 1, 0, y + h + 1);
    addStop(rim, 0, Rgb{0, 0, 0}, 0.75);
    addStop(rim, 1, Rgb{1, 1, 1}, 0.28);
    cairo_set_source(cr, rim);
    cairo_fill(cr);
    cairo_pattern_destroy(rim);
    roundedRect(cr, x, y, w, h, radius);
    setSource(cr, face);
    cairo_fill(cr);
}

}  // namespace skingen
