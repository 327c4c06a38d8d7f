// Small pieces every fuzz target uses: a check that stops the run like a crash, and a
// repeatable chunking of one input, so a finding replays with the same chunk sizes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// A broken promise of the code under test is as much a finding as a memory error: abort so
// libFuzzer keeps the input.
#define FUZZ_CHECK(condition)                                                                      \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition);     \
            std::abort();                                                                          \
        }                                                                                          \
    } while (0)

// Values taken from the front of the input, big-endian; past its end they read as 0.
class ByteReader {
public:
    ByteReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    uint32_t take(int bytes)
    {
        uint32_t value = 0;
        for (int i = 0; i < bytes; ++i) {
            value <<= 8;
            if (at_ < size_)
                value |= data_[at_++];
        }
        return value;
    }
    // 0 ... count - 1.
    int below(int bytes, int count)
    {
        return static_cast<int>(take(bytes) % static_cast<uint32_t>(count));
    }
    bool done() const
    {
        return at_ >= size_;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

// Chunk sizes drawn from the input's own hash: each input always gets the same cut, while
// the fuzzer's mutations keep producing new cuts. The stream bytes themselves are all
// data, so seed sentences and frames stay intact.
class ChunkCutter {
public:
    ChunkCutter(const uint8_t* data, size_t size, uint64_t salt)
    {
        uint64_t hash = 1469598103934665603ull ^ salt;
        for (size_t i = 0; i < size; ++i) {
            hash = (hash ^ data[i]) * 1099511628211ull;
        }
        state_ = hash | 1;
    }

    uint64_t next()
    {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 7;
        state_ ^= state_ << 17;
        return state_;
    }

    // 1 .. limit, mostly small, sometimes up to the limit.
    size_t chunkSize(size_t limit)
    {
        const uint64_t r = next();
        const size_t bound = (r & 3) == 0 ? limit : (r & 3) == 1 ? 64 : 8;
        const size_t cap = bound < limit ? bound : limit;
        return 1 + static_cast<size_t>((r >> 8) % cap);
    }

private:
    uint64_t state_;
};

// True when text is terminated within capacity.
inline bool terminatedWithin(const char* text, size_t capacity)
{
    return std::memchr(text, '\0', capacity) != nullptr;
}

template <typename Char>
bool terminatedWithin(const Char* text, size_t capacity)
{
    for (size_t i = 0; i < capacity; ++i) {
        if (text[i] == 0) {
            return true;
        }
    }
    return false;
}
