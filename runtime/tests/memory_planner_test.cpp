// The arena planner: tensors alive at the same step never share bytes, and tensors that are not
// share them.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "memory_planner.h"

namespace {

using tflrt::Allocation;
using tflrt::kArenaAlignment;
using tflrt::planArena;

TEST(MemoryPlanner, AChainReusesTheMemoryOfFinishedTensors) {
    // a -> b -> c -> d, each 1000 bytes: only two are ever alive together.
    std::vector<Allocation> chain = {{1000, -1, 0}, {1000, 0, 1}, {1000, 1, 2}, {1000, 2, 3}};
    EXPECT_EQ(planArena(chain), 2 * 1024u);
    EXPECT_EQ(chain[0].offset, chain[2].offset);
    EXPECT_EQ(chain[1].offset, chain[3].offset);
    // A skip connection keeps its tensor alive across the steps between.
    std::vector<Allocation> skip = {{1000, -1, 2}, {1000, 0, 1}, {1000, 1, 2}, {1000, 2, 3}};
    EXPECT_EQ(planArena(skip), 3 * 1024u);
}

TEST(MemoryPlanner, RandomLifetimesNeverOverlapInMemory) {
    std::mt19937 rng(7);
    for (int trial = 0; trial < 500; ++trial) {
        std::vector<Allocation> a(24);
        size_t peakSum = 0;
        for (auto& x : a) {
            x.bytes = rng() % 5000;
            x.first = static_cast<int32_t>(rng() % 12) - 1;
            x.last = x.first + static_cast<int32_t>(rng() % 6);
        }
        size_t arena = planArena(a);
        for (size_t i = 0; i < a.size(); ++i) {
            peakSum += a[i].bytes;
            EXPECT_EQ(a[i].offset % kArenaAlignment, 0u);
            EXPECT_LE(a[i].offset + a[i].bytes, arena);
            for (size_t j = i + 1; j < a.size(); ++j) {
                if (a[i].bytes == 0 || a[j].bytes == 0)
                    continue;
                bool together = a[i].first <= a[j].last && a[j].first <= a[i].last;
                bool shared = a[i].offset < a[j].offset + a[j].bytes &&
                              a[j].offset < a[i].offset + a[i].bytes;
                ASSERT_FALSE(together && shared) << "trial " << trial << ": " << i << ", " << j;
            }
        }
        EXPECT_LE(arena, peakSum + a.size() * kArenaAlignment);
    }
}

}  // namespace
