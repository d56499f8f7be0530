// Reads a model file's tables into a ModelDef. Only the structure is checked here (every offset
// and index inside the file); what the values mean is checked by the validator.
#pragma once

#include <cstdint>
#include <span>

#include "model_def.h"

namespace tflrt {

// `bytes` must outlive the result: buffers are views into it.
ModelDef readModel(std::span<const uint8_t> bytes);

}  // namespace tflrt
