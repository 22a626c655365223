#pragma once
// The death tests' table: each row breaks one invariant that a BF_ASSERT guards and names the
// message it must stop with.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

struct BrokenInvariant {
    const char* broken;             // what the row breaks, printed when it does not stop
    std::function<void()> breakIt;  // runs in a child process that must die
    const char* message;            // part of the assertion's message
};

inline void ExpectEachStops(const std::vector<BrokenInvariant>& rows) {
    for (const BrokenInvariant& row : rows) {
        SCOPED_TRACE(row.broken);
        EXPECT_DEATH(row.breakIt(), row.message);
    }
}
