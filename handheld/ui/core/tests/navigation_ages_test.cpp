#include "navigation_ages.h"

#include <gtest/gtest.h>

#include <vector>

// Which rows read as old: each row by its own last write, a row never written never, and the
// bound holds across the tick counter's wrap.
TEST(NavigationAges, RowsGoStaleByTheirOwnAge)
{
    struct Write {
        uint32_t rows;
        uint32_t atMs;
    };
    struct Case {
        const char* name;
        std::vector<Write> writes;
        uint32_t askedAtMs;
        uint32_t stale;
    };
    const uint32_t wrapStart = 0xFFFFFF00u;
    const Case cases[] = {
        {"nothing written", {}, 50000, 0},
        {"just under the bound", {{RowTime | RowPosition, 1000}}, 1000 + kStaleAfterMs - 1, 0},
        {"at the bound",
         {{RowTime | RowPosition, 1000}},
         1000 + kStaleAfterMs,
         RowTime | RowPosition},
        {"the time goes on, the position stops",
         {{RowTime | RowPosition, 1000}, {RowTime, 3500}},
         1000 + kStaleAfterMs,
         RowPosition},
        {"a speed no sentence updates",
         {{RowSpeed | RowHeading | RowTime, 0}, {RowTime, 2000}, {RowTime, 4000}},
         4000,
         RowSpeed | RowHeading},
        {"across the wrap", {{RowDate, wrapStart}}, wrapStart + kStaleAfterMs, RowDate},
        {"across the wrap, still young", {{RowDate, wrapStart}}, wrapStart + 500, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NavigationAges ages;
        for (const Write& w : c.writes)
            ages.written(w.rows, w.atMs);
        EXPECT_EQ(ages.staleRows(c.askedAtMs), c.stale);
        ages.forget();
        EXPECT_EQ(ages.staleRows(c.askedAtMs), 0u) << "forgotten rows are not old";
    }
}
