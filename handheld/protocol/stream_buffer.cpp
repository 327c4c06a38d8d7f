#include "stream_buffer.h"

#include <cstring>

void StreamBuffer::append(const uint8_t* bytes, size_t length, uint8_t unitStart)
{
    if (length == 0) {
        return;
    }
    if (length > static_cast<size_t>(kStreamBufferLimit)) {
        return;  // could never be held, whatever we give up
    }
    const int32_t incoming = static_cast<int32_t>(length);
    // The held unit can only be completed by bytes that do not fit, so it is lost anyway; give
    // up its start and keep whatever later unit start is held behind it.
    while (count > 0 && count + incoming > kStreamBufferLimit) {
        const void* next = std::memchr(data + 1, unitStart, static_cast<size_t>(count - 1));
        if (next == nullptr) {
            discard();
            break;
        }
        const int32_t from = static_cast<int32_t>(static_cast<const uint8_t*>(next) - data);
        std::memmove(data, data + from, static_cast<size_t>(count - from));
        count -= from;
        scanPos = 0;
    }
    std::memcpy(data + count, bytes, length);
    count += incoming;
}

void StreamBuffer::compact()
{
    if (scanPos <= 0) {
        return;
    }
    if (scanPos >= count) {
        count = 0;
    } else {
        std::memmove(data, data + scanPos, static_cast<size_t>(count - scanPos));
        count -= scanPos;
    }
    scanPos = 0;
}

void StreamBuffer::discard()
{
    count = 0;
    scanPos = 0;
    unitFound = false;
}
