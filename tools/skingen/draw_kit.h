// Small drawing vocabulary shared by all the skin pictures: colours, rounded shapes,
// gradients, text placement and the recurring instrument-panel parts.
#pragma once

#include <cairo.h>

#include <cstdint>

namespace skingen {

struct Rgb {
    double r, g, b;
};

constexpr Rgb rgb(int r, int g, int b)
{
    return Rgb{r / 255.0, g / 255.0, b / 255.0};
}
Rgb mix(Rgb a, Rgb b, double t);
inline Rgb lighter(Rgb c, double t)
{
    return mix(c, Rgb{1, 1, 1}, t);
}
inline Rgb darker(Rgb c, double t)
{
    return mix(c, Rgb{0, 0, 0}, t);
}

void setSource(cairo_t* cr, Rgb c, double alpha = 1.0);
void addStop(cairo_pattern_t* pattern, double offset, Rgb c, double alpha = 1.0);

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double radius);
// Fills the current path with a top-to-bottom gradient between y0 and y1 (path kept if preserve).
void fillVertical(cairo_t* cr, double y0, double y1, Rgb top, Rgb bottom, bool preserve = false);
void fillRectVertical(cairo_t* cr, double x, double y, double w, double h, Rgb top, Rgb bottom);

enum class Face { Regular, Bold, CondensedBold, Condensed, SerifItalicBold };
void useFont(cairo_t* cr, Face face, double size);

// Text positions are by the capital height, so captions of any letters sit at the same line.
void textCentred(cairo_t* cr, const char* text, double cx, double cy, Rgb colour,
                 double alpha = 1.0);
void textLeft(cairo_t* cr, const char* text, double x, double cy, Rgb colour, double alpha = 1.0);
void textRight(cairo_t* cr, const char* text, double right, double cy, Rgb colour,
               double alpha = 1.0);
// Stamped into metal: a dark line above and a faint highlight below the letters.
void engravedCentred(cairo_t* cr, const char* text, double cx, double cy, Rgb colour);
void engravedLeft(cairo_t* cr, const char* text, double x, double cy, Rgb colour);
void engravedRight(cairo_t* cr, const char* text, double right, double cy, Rgb colour);

// A polished ring, lit from the upper left.
void chromeRing(cairo_t* cr, double cx, double cy, double inner, double outer);
// A pan-head screw with its slot at the given angle.
void screw(cairo_t* cr, double cx, double cy, double radius, double slotAngle);
// A glass lamp dome; a lit one glows onto its surroundings out to haloRadius (by default
// nearly twice its own radius).
void lampDome(cairo_t* cr, double cx, double cy, double radius, Rgb colour, bool lit,
              double haloRadius = 0);
// A recessed rectangle: shaded inner edge, the given flat face.
void insetBox(cairo_t* cr, double x, double y, double w, double h, double radius, Rgb face);

// Deterministic noise for textures and star fields.
struct Lcg {
    uint32_t state;
    uint32_t next()
    {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    }
    double unit()
    {
        return static_cast<double>(next() & 0xFFFFFFu) / 16777216.0;
    }
};

}  // namespace skingen
