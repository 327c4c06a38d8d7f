#include "shown_texts.h"

#include <cstring>

bool ShownTexts::change(int row, const char* text, size_t size)
{
    if (row < 0 || row >= kRows)
        return false;
    char* shown = texts_[row];
    if (std::strncmp(shown, text, size) == 0)
        return false;
    const size_t room = kUsedListTextSize - 1;
    const size_t length = strnlen(text, size < room ? size : room);
    std::memcpy(shown, text, length);
    shown[length] = '\0';
    return true;
}

void ShownTexts::forget()
{
    std::memset(texts_, 0, sizeof texts_);
}
