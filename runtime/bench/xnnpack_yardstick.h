// The face detector built as an XNNPACK subgraph and run by XNNPACK's own runtime: the
// yardstick that the benchmark measures this runtime against, in the same process.
#pragma once

#include <xnnpack.h>

#include <cstddef>
#include <memory>
#include <vector>

#include "model_def.h"

namespace tflrt_bench {

class XnnpackYardstick {
public:
    // Supports what the face detectors use; fails (throws) on anything else.
    explicit XnnpackYardstick(const tflrt::ModelDef& model);
    ~XnnpackYardstick();
    XnnpackYardstick(const XnnpackYardstick&) = delete;
    XnnpackYardstick& operator=(const XnnpackYardstick&) = delete;

    float* input() { return _input.data(); }
    // Runs and gathers the concatenated outputs, in the model's output order.
    void invoke();
    const std::vector<float>& output(size_t i) const { return _outputs[i]; }

private:
    xnn_subgraph_t _subgraph = nullptr;
    xnn_runtime_t _runtime = nullptr;
    std::vector<std::vector<float>> _constants;
    std::vector<float> _input;
    // Each final output is the concatenation of these external buffers.
    std::vector<std::vector<std::vector<float>>> _parts;
    std::vector<std::vector<float>> _outputs;
};

}  // namespace tflrt_bench
