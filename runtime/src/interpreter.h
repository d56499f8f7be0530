// The interpreter: builds the graph of one model, folds its constant dequantizations, checks and
// prepares every operator, folds plain activations into the operator before them, plans the
// activations into one arena and binds the XNNPACK operators to it.
#pragma once

#include <pthreadpool.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "kernels/kernel.h"
#include "model_def.h"
#include "tensor.h"

namespace tflrt {

class Interpreter {
public:
    Interpreter(const ModelDef& model, int threads);
    ~Interpreter();
    Interpreter(const Interpreter&) = delete;
    Interpreter& operator=(const Interpreter&) = delete;

    void invoke();
    // One run that times each operator, in milliseconds, for the benchmark's profile.
    std::vector<double> invokeTimed();
    std::string operatorLabel(size_t i) const;

    TfLiteTensor* inputTensor(size_t i) { return &_graph.tensors[_inputs[i]]; }
    TfLiteTensor* outputTensor(size_t i) { return &_graph.tensors[_outputs[i]]; }
    size_t inputCount() const { return _inputs.size(); }
    size_t outputCount() const { return _outputs.size(); }

    const Graph& graph() const { return _graph; }
    size_t arenaBytes() const { return _arenaBytes; }
    size_t operatorCount() const { return _kernels.size(); }
    // The operators in run order, fused blocks among them, as the tests read them.
    const std::vector<std::unique_ptr<Kernel>>& kernels() const { return _kernels; }
    double multiplyAdds() const;

private:
    void buildTensors(const ModelDef& model);
    void checkDataFlow(const ModelDef& model) const;
    void prepareKernels(const ModelDef& model);
    void fuseActivations();
    void planMemory();

    struct FreeDeleter {
        void operator()(void* p) const { std::free(p); }
    };

    Graph _graph;
    std::vector<size_t> _inputs;
    std::vector<size_t> _outputs;
    std::vector<std::unique_ptr<Kernel>> _kernels;
    std::unique_ptr<uint8_t, FreeDeleter> _arena;
    size_t _arenaBytes = 0;
    pthreadpool_t _pool = nullptr;
};

// Holds constant data with the slack past the end that XNNPACK may read.
std::shared_ptr<uint8_t[]> allocateConstant(size_t bytes);

}  // namespace tflrt
