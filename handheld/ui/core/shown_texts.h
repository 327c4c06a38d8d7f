// What each value row of a view shows, so a text that did not change costs no widening, no
// window message and no repaint (most rows stay the same from one epoch to the next).
#pragma once

#include <cstddef>

#include "navigation_texts.h"

class ShownTexts {
public:
    static constexpr int kRows = 32;

    // True, and kept as what the row shows, when `text` (of at most `size` bytes) differs
    // from it; false for a row out of range.
    bool change(int row, const char* text, size_t size);
    void forget();

private:
    char texts_[kRows][kUsedListTextSize] = {};
};
