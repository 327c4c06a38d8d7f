// The suite's mark: a small globe ringed by a satellite's orbit. Used by the title artwork
// and by the program icons of both programs.
#pragma once

#include <cairo.h>

#include <vector>

#include "draw_kit.h"
#include "image.h"

namespace skingen {

// radius is the globe's; the orbit reaches about 1.3 times as far.
void drawEmblem(cairo_t* cr, double cx, double cy, double radius, Rgb orbitColour);

// Square icon images (32 x 32 and 16 x 16) of the emblem on a rounded tile.
std::vector<Image> drawEmblemIcon(Rgb tileTop, Rgb tileBottom, Rgb orbitColour);

}  // namespace skingen
