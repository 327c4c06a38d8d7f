#include "image.h"

namespace skingen {

Image crop(const Image& src, int sx, int sy, int w, int h)
{
    Image out(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const int px = sx + x;
            const int py = sy + y;
            if (px >= 0 && py >= 0 && px < src.width && py < src.height)
                out.at(x, y) = src.at(px, py);
        }
    }
    return out;
}

}  // namespace skingen
