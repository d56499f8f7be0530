/*
 * Places tensors in one arena, largest first, each at the lowest offset whose aligned range misses
 * every placed tensor alive at the same time. Lifetimes are inclusive step ranges, so a tensor
 * last read at step 5 cannot share bytes with one written at step 5.
 */
#include "memory_planner.h"

#include <algorithm>
#include <numeric>

namespace tflrt {
namespace {

size_t alignUp(size_t v) {
    // Rounds up to the alignment, so 100 becomes 128 and 64 stays 64.
    return (v + kArenaAlignment - 1) / kArenaAlignment * kArenaAlignment;
}

bool livesOverlap(const Allocation& a, const Allocation& b) {
    return a.first <= b.last && b.first <= a.last;
}

}  // namespace

size_t planArena(std::vector<Allocation>& allocations) {
    std::vector<size_t> order(allocations.size());
    std::iota(order.begin(), order.end(), 0);
    // stable_sort keeps the input order among tensors of equal size.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return allocations[a].bytes > allocations[b].bytes;
    });

    std::vector<size_t> placed;
    size_t arena = 0;
    for (size_t i : order) {
        Allocation& a = allocations[i];
        // Zero-byte tensors keep their offset and never block others.
        if (a.bytes == 0) {
            continue;
        }
        size_t size = alignUp(a.bytes);
        // Occupied ranges of the tensors alive at the same time, by offset.
        std::vector<std::pair<size_t, size_t>> busy;
        for (size_t j : placed) {
            const Allocation& b = allocations[j];
            if (livesOverlap(a, b)) {
                busy.emplace_back(b.offset, b.offset + alignUp(b.bytes));
            }
        }
        std::sort(busy.begin(), busy.end());
        size_t candidate = 0;
        // Ranges are scanned by offset, and max keeps candidate from moving back; for example,
        // busy [0,128) and [256,384) with size 128 give offset 128.
        for (const auto& [begin, end] : busy) {
            if (candidate + size <= begin) {
                break;
            }
            candidate = std::max(candidate, end);
        }
        a.offset = candidate;
        arena = std::max(arena, candidate + size);
        placed.push_back(i);
    }
    return arena;
}

}  // namespace tflrt
