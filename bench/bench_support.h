// What the decode benchmarks share: a count of every heap allocation the program makes (so
// allocations while decoding are seen whoever makes them), and the median of several runs.
// Include in one source file of a benchmark only: it replaces the global operator new.
#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

static std::atomic<uint64_t> benchAllocations{0};

// Kept out of line: inlined, GCC would pair malloc with operator delete and warn.
[[gnu::noinline]] void* operator new(std::size_t size)
{
    benchAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new[](std::size_t size)
{
    return operator new(size);
}
[[gnu::noinline]] void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    benchAllocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
[[gnu::noinline]] void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept
{
    return operator new(size, tag);
}
[[gnu::noinline]] void operator delete(void* p) noexcept
{
    std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p) noexcept
{
    std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}

namespace bench {

constexpr int kRuns = 7;

struct Figure {
    double megabytesPerSecond;  // median of kRuns
    double lowest, highest;
    uint64_t allocations;  // over all runs
};

// Runs `pass` (one pass over `bytes` of input) kRuns times.
template <typename Pass>
Figure measure(size_t bytes, Pass pass)
{
    std::vector<double> rates;
    rates.reserve(kRuns);
    const uint64_t before = benchAllocations.load();
    for (int run = 0; run < kRuns; ++run) {
        const auto start = std::chrono::steady_clock::now();
        pass();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        rates.push_back(static_cast<double>(bytes) / (1024.0 * 1024.0) / took.count());
    }
    std::sort(rates.begin(), rates.end());
    return Figure{rates[rates.size() / 2], rates.front(), rates.back(),
                  benchAllocations.load() - before};
}

}  // namespace bench
