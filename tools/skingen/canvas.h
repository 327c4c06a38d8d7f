// A cairo drawing surface that hands its result back as an Image.
#pragma once

#include <cairo.h>

#include "image.h"

namespace skingen {

class Canvas {
public:
    // withAlpha selects a surface with transparency (icons); bitmaps are opaque RGB.
    Canvas(int width, int height, bool withAlpha = false);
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

    // Puts an already drawn picture on the surface at (x, y), pixel for pixel.
    void paste(const Image& image, int x, int y);

    // The surface's pixels with straight (not premultiplied) alpha.
    Image snapshot() const;

private:
    int width_;
    int height_;
    bool withAlpha_;
    cairo_surface_t* surface_;
    cairo_t* context_;
};

}  // namespace skingen
