/*
 * Keeps one process-wide set of resource limits, maps the model file's element types onto the C
 * interface's type codes, and counts a shape's elements while refusing negative sizes and
 * overflow.
 */
#include "tensor.h"

#include <limits>

#include "error.h"

namespace tflrt {

// The function-local static is built on first call and shared by every caller, so a change made
// through the returned reference is seen everywhere.
ResourceLimits& resourceLimits() {
    static ResourceLimits limits;
    return limits;
}

TfLiteType toApiType(FileType type) {
    switch (type) {
        case FileType::kFloat32:
            return kTfLiteFloat32;
        case FileType::kFloat16:
            return kTfLiteFloat16;
        case FileType::kInt32:
            return kTfLiteInt32;
        case FileType::kUInt8:
            return kTfLiteUInt8;
        case FileType::kInt64:
            return kTfLiteInt64;
        case FileType::kString:
            return kTfLiteString;
        case FileType::kBool:
            return kTfLiteBool;
        case FileType::kInt16:
            return kTfLiteInt16;
        case FileType::kComplex64:
            return kTfLiteComplex64;
        case FileType::kInt8:
            return kTfLiteInt8;
        case FileType::kFloat64:
            return kTfLiteFloat64;
    }
    // Reached only for a value outside the listed enumerators, which gives kTfLiteNoType.
    return kTfLiteNoType;
}

size_t elementCount(const std::vector<int32_t>& dims) {
    // Every dimension is checked before the zero test, so {0, -1} fails instead of returning 0.
    for (int32_t d : dims) {
        check(d >= 0, "negative or dynamic tensor dimension");
    }
    size_t n = 1;
    for (int32_t d : dims) {
        if (d == 0) {
            // Any zero dimension makes the shape empty: {1, 0, 4} gives 0.
            return 0;
        }
        // n <= max/16/d keeps n*d*16 within size_t, so a later multiply by up to 16 bytes per
        // element cannot overflow either. For {1, 4, 4, 2} n goes 1, 4, 16, 32.
        check(n <= std::numeric_limits<size_t>::max() / 16 / static_cast<size_t>(d),
              "tensor too large");
        n *= static_cast<size_t>(d);
    }
    return n;
}

}  // namespace tflrt
