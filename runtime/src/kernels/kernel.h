// The two-step kernel shape: prepare checks the inputs once and fixes the output shapes, then
// bind (after memory planning) creates and sets up the operator over the planned memory, and run
// computes. Kernels report bad models by throwing RuntimeError with a message naming themselves.
#pragma once

#include <pthreadpool.h>

#include <memory>
#include <string>

#include "../model_def.h"
#include "../tensor.h"

namespace tflrt {

class Kernel {
public:
    Kernel(OperatorDef def, int index) : node(std::move(def)), index(index) {}
    virtual ~Kernel() = default;
    Kernel(const Kernel&) = delete;
    Kernel& operator=(const Kernel&) = delete;

    virtual void prepare(Graph& graph) = 0;
    // Whether a following RELU, RELU_N1_TO_1 or RELU6 may be folded into this operator's
    // output clamp (node.options.activation).
    virtual bool fusesActivation() const { return false; }
    virtual void bind(Graph& graph, pthreadpool_t pool) {}
    virtual void run(Graph& graph, pthreadpool_t pool) = 0;
    // Multiply-adds of one run, for the benchmark's throughput figure.
    virtual double multiplyAdds(const Graph& graph) const { return 0.0; }

    // "CONV_2D (operator 3)": the prefix of every message about this operator.
    std::string where() const;
    // What the benchmark's per-operator figures call it.
    virtual std::string label() const { return where(); }

    OperatorDef node;
    int index;
};

// Fails with a message naming the operator when it is not supported.
std::unique_ptr<Kernel> createKernel(const OperatorDef& def, int index);

// Writes `in` (FLOAT16, INT8 or UINT8) as floats; used at run time and to fold constants.
void dequantizeInto(const TfLiteTensor& in, float* out);

}  // namespace tflrt
