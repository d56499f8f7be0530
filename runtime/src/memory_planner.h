// Places the activation tensors in one arena by lifetime: two tensors share bytes only when no
// operator sees both alive. Greedy by size, largest first, each at the lowest offset that fits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tflrt {

struct Allocation {
    size_t bytes = 0;   // 0: the tensor needs no memory
    int32_t first = 0;  // step that writes it (-1 for graph inputs)
    int32_t last = 0;   // last step that reads it
    size_t offset = 0;  // filled in by planArena
};

constexpr size_t kArenaAlignment = 64;

// Returns the arena size; every allocation gets its offset, aligned to kArenaAlignment.
size_t planArena(std::vector<Allocation>& allocations);

}  // namespace tflrt
