#include "line_pacer.h"

bool LinePacer::push(const uint8_t* data, size_t length, int64_t nowNs)
{
    if (length > kCapacity - count_)
        return false;
    if (count_ == 0 && nextByteNs_ < nowNs)
        nextByteNs_ = nowNs;  // an idle line starts sending at once
    for (size_t i = 0; i < length; ++i)
        queue_[(head_ + count_ + i) % kCapacity] = data[i];
    count_ += length;
    return true;
}

size_t LinePacer::take(int64_t nowNs, uint32_t baud, uint8_t* out, size_t capacity)
{
    if (baud == 0)
        return 0;
    const int64_t byteNs = 10 * 1000000000LL / baud;
    size_t n = 0;
    while (count_ > 0 && n < capacity && nextByteNs_ <= nowNs) {
        out[n++] = queue_[head_];
        head_ = (head_ + 1) % kCapacity;
        --count_;
        nextByteNs_ += byteNs;
    }
    return n;
}
