#include "message_batch.h"

#include <cstring>

void MessageBatch::add(const char* text, int length)
{
    if (length < 0)
        length = 0;
    if (length > kMessageLineChars)
        length = kMessageLineChars;
    int at = slot(count_);
    if (count_ == kMessageListLines) {
        at = first_;
        first_ = (first_ + 1) % kMessageListLines;
    } else {
        ++count_;
    }
    std::memcpy(lines_[at], text, static_cast<size_t>(length));
    lines_[at][length] = '\0';
    length_[at] = static_cast<uint8_t>(length);
}
