#include "canvas.h"

namespace skingen {

Canvas::Canvas(int width, int height, int scale, Surface surface)
    : width_(width), height_(height), scale_(scale), withAlpha_(surface == Surface::WithAlpha),
      surface_(cairo_image_surface_create(withAlpha_ ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24,
                                          width * scale, height * scale)),
      context_(cairo_create(surface_))
{
    // Text is hinted lightly and grey-antialiased: the pictures end up in palettes and on
    // displays without subpixel order, so colour fringes would only look dirty.
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
    cairo_set_font_options(context_, options);
    cairo_font_options_destroy(options);
    // Left alone at 1x, so the 1x pictures come out exactly as they always have.
    if (scale_ != 1)
        cairo_scale(context_, scale_, scale_);
    if (withAlpha_) {
        cairo_set_operator(context_, CAIRO_OPERATOR_CLEAR);
        cairo_paint(context_);
        cairo_set_operator(context_, CAIRO_OPERATOR_OVER);
    } else {
        cairo_set_source_rgb(context_, 0, 0, 0);
        cairo_paint(context_);
    }
}

Canvas::~Canvas()
{
    cairo_destroy(context_);
    cairo_surface_destroy(surface_);
}

void Canvas::paste(const Image& image, int x, int y)
{
    cairo_surface_flush(surface_);
    unsigned char* data = cairo_image_surface_get_data(surface_);
    const int stride = cairo_image_surface_get_stride(surface_);
    const int pixelsWide = width_ * scale_, pixelsHigh = height_ * scale_;
    for (int row = 0; row < image.height; ++row) {
        const int ty = y * scale_ + row;
        if (ty < 0 || ty >= pixelsHigh)
            continue;
        auto* line = reinterpret_cast<uint32_t*>(data + static_cast<std::size_t>(ty) * stride);
        for (int col = 0; col < image.width; ++col) {
            const int tx = x * scale_ + col;
            if (tx < 0 || tx >= pixelsWide)
                continue;
            line[tx] = withAlpha_ ? image.at(col, row) : (image.at(col, row) | 0xFF000000u);
        }
    }
    cairo_surface_mark_dirty(surface_);
}

Image Canvas::snapshot() const
{
    cairo_surface_flush(surface_);
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    const int stride = cairo_image_surface_get_stride(surface_);
    Image out(width_ * scale_, height_ * scale_);
    for (int y = 0; y < out.height; ++y) {
        const auto* line =
            reinterpret_cast<const uint32_t*>(data + static_cast<std::size_t>(y) * stride);
        for (int x = 0; x < out.width; ++x) {
            const uint32_t p = line[x];
            if (!withAlpha_) {
                out.at(x, y) = 0xFF000000u | (p & 0x00FFFFFFu);
                continue;
            }
            const uint32_t a = p >> 24;
            if (a == 0) {
                out.at(x, y) = 0;
                continue;
            }
            // cairo keeps premultiplied colour; icons want it straight.
            auto unpremultiply = [a](uint32_t c) {
                return (c * 255u + a / 2u) / a;
            };
            const uint32_t r = unpremultiply((p >> 16) & 0xFFu);
            const uint32_t g = unpremultiply((p >> 8) & 0xFFu);
            const uint32_t b = unpremultiply(p & 0xFFu);
            out.at(x, y) = (a << 24) | (r << 16) | (g << 8) | b;
        }
    }
    return out;
}

}  // namespace skingen
