// A cairo drawing surface that hands its result back as an Image.
#pragma once

#include <cairo.h>

#include "image.h"

namespace skingen {

enum class Surface { Opaque, WithAlpha };

class Canvas {
public:
    // Bitmaps are opaque RGB; icons need a surface with transparency. width and height are
    // the picture's at 1x: with a scale of 2 the surface is twice as wide and tall, and the
    // drawing code keeps its 1x coordinates while cairo scales lines, text and gradients.
    Canvas(int width, int height, int scale = 1, Surface surface = Surface::Opaque);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    cairo_t* cr() const
    {
        return context_;
    }
    int width() const
    {
        return width_;
    }
    int height() const
    {
        return height_;
    }
    int scale() const
    {
        return scale_;
    }

    // Puts an already drawn picture (of this canvas's scale) on the surface pixel for pixel,
    // its top left corner at (x, y) in 1x coordinates.
    void paste(const Image& image, int x, int y);

    // The surface's pixels with straight (not premultiplied) alpha.
    Image snapshot() const;

private:
    int width_;
    int height_;
    int scale_;
    bool withAlpha_;
    cairo_surface_t* surface_;
    cairo_t* context_;
};

}  // namespace skingen
