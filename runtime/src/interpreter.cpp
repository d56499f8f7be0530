/*
 * Turns a parsed model into a list of kernels over one shared graph of tensors. The constructor
 * works in a fixed order: it builds tensors and copies constants, checks operator order, creates
 * kernels while folding constant dequantizations, folds plain activations into their producers,
 * fuses blocks when single-threaded, and plans the arena. Only after that are the kernels bound to
 * tensor data. invoke and invokeTimed then run the kernels in that list order.
 */
#include "interpreter.h"

#include <xnnpack.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <mutex>
#include <string>

#include "block_fusion.h"
#include "error.h"
#include "memory_planner.h"

namespace tflrt {
namespace {

// Limits checked while tensors are built: the rank of each shape and the number of tensors in the
// model.
constexpr size_t kMaxRank = 8;
constexpr size_t kMaxTensors = size_t{1} << 20;

void initializeXnnpack() {
    // XNNPACK is initialized once per process, even when interpreters are built on several
    // threads. The status is kept, so a failed initialization also fails every later constructor.
    static std::once_flag once;
    static xnn_status status = xnn_status_uninitialized;
    std::call_once(once, [] { status = xnn_initialize(nullptr); });
    check(status == xnn_status_success, "XNNPACK could not be initialized on this processor");
}

// Only these three standalone operators can be folded into the operator that produced their input.
bool isPlainActivation(const Kernel& k) {
    auto op = static_cast<Op>(k.node.opcode);
    return op == Op::kRelu || op == Op::kRelu6 || op == Op::kReluN1To1;
}

// Called only with opcodes that isPlainActivation accepts, so any other case maps to kReluN1To1.
Activation activationOf(Op op) {
    switch (op) {
        case Op::kRelu:
            return Activation::kRelu;
        case Op::kRelu6:
            return Activation::kRelu6;
        default:
            return Activation::kReluN1To1;
    }
}

std::string tensorLabel(size_t index, const TfLiteTensor& t) {
    return "tensor " + std::to_string(index) + " \"" + t.name + "\"";
}

}  // namespace

std::shared_ptr<uint8_t[]> allocateConstant(size_t bytes) {
    // The zeroed tail of XNN_EXTRA_BYTES lets XNNPACK kernels read past the last element while
    // staying inside the allocation.
    std::shared_ptr<uint8_t[]> data(new uint8_t[bytes + XNN_EXTRA_BYTES]);
    std::memset(data.get() + bytes, 0, XNN_EXTRA_BYTES);
    return data;
}

Interpreter::Interpreter(const ModelDef& model, int threads) {
    initializeXnnpack();
    buildTensors(model);
    checkDataFlow(model);
    prepareKernels(model);
    fuseActivations();
    // The fused blocks run on one thread; with a pool, XNNPACK's operators share the work.
    if (threads <= 1) {
        fuseBlocks(_graph, _kernels, _outputs);
    }
    planMemory();
    // A pool is created only for more than one thread. Otherwise _pool stays null, and kernels are
    // bound and run without one.
    if (threads > 1) {
        _pool = pthreadpool_create(static_cast<size_t>(threads));
        check(_pool != nullptr, "could not start the thread pool");
    }
    // Binding comes last because the tensor data pointers are final only after planMemory.
    for (auto& k : _kernels) {
        k->bind(_graph, _pool);
    }
}

Interpreter::~Interpreter() {
    _kernels.clear();  // operators go before the memory they point into
    if (_pool != nullptr) {
        pthreadpool_destroy(_pool);
    }
}

void Interpreter::buildTensors(const ModelDef& model) {
    check(model.tensors.size() <= kMaxTensors, "too many tensors");
    _graph.tensors.resize(model.tensors.size());
    for (size_t i = 0; i < model.tensors.size(); ++i) {
        const TensorDef& def = model.tensors[i];
        TfLiteTensor& t = _graph.tensors[i];
        t.name = def.name;
        t.fileType = def.type;
        t.type = toApiType(def.type);
        t.dims = def.shape;
        t.quantization = def.quantization;
        size_t elementSize = fileTypeSize(def.type);
        check(elementSize != 0,
              tensorLabel(i, t) + " has the unsupported type " + fileTypeName(def.type));
        check(def.shape.size() <= kMaxRank, tensorLabel(i, t) + " has too many dimensions");
        check(!def.isVariable, tensorLabel(i, t) + " is a variable tensor, which is not supported");
        size_t count = elementCount(def.shape);
        // Dividing the byte limit, instead of multiplying count by elementSize, keeps this test
        // free of overflow.
        check(count <= resourceLimits().maxTensorBytes / elementSize,
              tensorLabel(i, t) + " is too large");
        t.bytes = count * elementSize;
        check(def.buffer < model.buffers.size(), tensorLabel(i, t) + " names buffer " +
                                                     std::to_string(def.buffer) +
                                                     ", which does not exist");
        std::span<const uint8_t> data = model.buffers[def.buffer];
        // An empty buffer means the tensor is computed at run time. A non-empty one must match the
        // tensor's size exactly and is copied into memory the tensor owns.
        if (!data.empty()) {
            check(data.size() == t.bytes, tensorLabel(i, t) + " has " +
                                              std::to_string(data.size()) + " bytes of data, " +
                                              std::to_string(t.bytes) + " expected");
            t.constant = true;
            t.constantData = allocateConstant(t.bytes);
            std::memcpy(t.constantData.get(), data.data(), t.bytes);
            t.data = t.constantData.get();
        }
    }
    auto readIndices = [&](const std::vector<int32_t>& list, const char* what) {
        std::vector<size_t> out;
        for (int32_t index : list) {
            check(index >= 0 && static_cast<size_t>(index) < _graph.tensors.size(),
                  std::string("model ") + what + " names a tensor that does not exist");
            out.push_back(static_cast<size_t>(index));
        }
        return out;
    };
    _inputs = readIndices(model.inputs, "input");
    _outputs = readIndices(model.outputs, "output");
    check(!_outputs.empty(), "model has no output");
    for (size_t i : _inputs) {
        check(!_graph.tensors[i].constant,
              "model input " + tensorLabel(i, _graph.tensors[i]) + " is constant");
    }
}

// Operators run in file order; each may read only what exists by then, and each tensor is
// written once. That also rules out cycles.
void Interpreter::checkDataFlow(const ModelDef& model) const {
    // A tensor becomes available once it is constant, a model input, or written by an earlier
    // operator.
    std::vector<bool> available(_graph.tensors.size(), false);
    for (size_t i = 0; i < _graph.tensors.size(); ++i) {
        available[i] = _graph.tensors[i].constant;
    }
    for (size_t i : _inputs) {
        available[i] = true;
    }
    for (size_t n = 0; n < model.operators.size(); ++n) {
        const OperatorDef& op = model.operators[n];
        std::string where = "operator " + std::to_string(n);
        for (int32_t in : op.inputs) {
            check(in >= -1 && in < static_cast<int64_t>(_graph.tensors.size()),
                  where + " reads a tensor that does not exist");
            // An input of -1 is let through without an availability check.
            check(in == -1 || available[static_cast<size_t>(in)],
                  where + " reads tensor " + std::to_string(in) + " before it is written");
        }
        check(!op.outputs.empty(), where + " has no output");
        for (int32_t out : op.outputs) {
            check(out >= 0 && out < static_cast<int64_t>(_graph.tensors.size()),
                  where + " writes a tensor that does not exist");
            // available is set as each output is marked written, so one operator listing the same
            // output twice is rejected too.
            check(!available[static_cast<size_t>(out)],
                  where + " writes tensor " + std::to_string(out) +
                      ", which is constant, a model input or already written");
            available[static_cast<size_t>(out)] = true;
        }
    }
    for (size_t i : _outputs) {
        check(available[i],
              "model output " + tensorLabel(i, _graph.tensors[i]) + " is never written");
    }
}

void Interpreter::prepareKernels(const ModelDef& model) {
    for (size_t n = 0; n < model.operators.size(); ++n) {
        std::unique_ptr<Kernel> k = createKernel(model.operators[n], static_cast<int>(n));
        k->prepare(_graph);
        // Only a DEQUANTIZE with a constant input folds. Its output becomes a float constant
        // filled at load time, and that operator never reaches _kernels.
        bool foldable = static_cast<Op>(k->node.opcode) == Op::kDequantize &&
                        _graph.tensors[static_cast<size_t>(k->node.inputs[0])].constant;
        if (foldable) {
            // Constant weights are dequantized once, here, and the operator is dropped.
            TfLiteTensor& out = _graph.tensors[static_cast<size_t>(k->node.outputs[0])];
            out.constantData = allocateConstant(out.bytes);
            out.data = out.constantData.get();
            dequantizeInto(_graph.tensors[static_cast<size_t>(k->node.inputs[0])],
                           static_cast<float*>(out.data));
            out.constant = true;
            continue;
        }
        _kernels.push_back(std::move(k));
    }
    // The quantized originals are no longer needed once nothing reads them.
    std::vector<bool> read(_graph.tensors.size(), false);
    for (const auto& k : _kernels) {
        for (int32_t in : k->node.inputs) {
            if (in >= 0)
                read[static_cast<size_t>(in)] = true;
        }
    }
    for (size_t i : _outputs)
        read[i] = true;
    for (size_t i = 0; i < _graph.tensors.size(); ++i) {
        TfLiteTensor& t = _graph.tensors[i];
        if (t.constant && !read[i] && t.fileType != FileType::kFloat32) {
            t.constantData.reset();
            t.data = nullptr;
        }
    }
}

void Interpreter::fuseActivations() {
    // Readers are counted over the kernels that survived dequantize folding.
    std::vector<int> readers(_graph.tensors.size(), 0);
    for (const auto& k : _kernels) {
        for (int32_t in : k->node.inputs) {
            if (in >= 0)
                ++readers[static_cast<size_t>(in)];
        }
    }
    for (size_t i : _outputs)
        readers[i] += 2;  // a model output is never folded away

    std::vector<std::unique_ptr<Kernel>> kept;
    std::vector<Kernel*> producer(_graph.tensors.size(), nullptr);
    for (auto& k : _kernels) {
        // An activation folds only when its input has exactly one reader and comes from a kernel
        // that accepts an activation, has none yet, and writes one tensor. That kernel then writes
        // the activation's output directly. The intermediate tensor is left with no writer, so
        // planMemory gives it no arena space.
        if (isPlainActivation(*k)) {
            size_t in = static_cast<size_t>(k->node.inputs[0]);
            Kernel* p = producer[in];
            if (p != nullptr && readers[in] == 1 && p->fusesActivation() &&
                p->node.options.activation == Activation::kNone && p->node.outputs.size() == 1) {
                p->node.options.activation = activationOf(static_cast<Op>(k->node.opcode));
                p->node.outputs[0] = k->node.outputs[0];
                producer[static_cast<size_t>(k->node.outputs[0])] = p;
                producer[in] = nullptr;
                continue;
            }
        }
        for (int32_t out : k->node.outputs)
            producer[static_cast<size_t>(out)] = k.get();
        kept.push_back(std::move(k));
    }
    _kernels = std::move(kept);
}

void Interpreter::planMemory() {
    // Each allocation records the first kernel position that writes the tensor and the last
    // position that reads it; model inputs start at -1, before any kernel.
    const int32_t end = static_cast<int32_t>(_kernels.size());
    std::vector<Allocation> alloc(_graph.tensors.size());
    std::vector<bool> used(_graph.tensors.size(), false);
    for (size_t i : _inputs) {
        alloc[i].first = -1;
        alloc[i].last = -1;
        used[i] = true;
    }
    for (int32_t s = 0; s < end; ++s) {
        const Kernel& k = *_kernels[static_cast<size_t>(s)];
        for (int32_t in : k.node.inputs) {
            if (in >= 0)
                alloc[static_cast<size_t>(in)].last = s;
        }
        for (int32_t out : k.node.outputs) {
            alloc[static_cast<size_t>(out)].first = s;
            alloc[static_cast<size_t>(out)].last = s;
            used[static_cast<size_t>(out)] = true;
        }
    }
    // Inputs and outputs live through the whole run: a caller may invoke again on the same
    // input, or read the outputs at any time after.
    for (size_t i : _inputs)
        alloc[i].last = end;
    for (size_t i : _outputs)
        alloc[i].last = end;
    // Constants, empty tensors, and tensors that are neither written by a kernel nor a model input
    // get no arena bytes. Every other tensor gets XNN_EXTRA_BYTES of slack past its end.
    for (size_t i = 0; i < alloc.size(); ++i) {
        const TfLiteTensor& t = _graph.tensors[i];
        alloc[i].bytes = (used[i] && !t.constant && t.bytes > 0) ? t.bytes + XNN_EXTRA_BYTES : 0;
    }
    _arenaBytes = planArena(alloc);
    check(_arenaBytes <= resourceLimits().maxArenaBytes, "the model needs too much memory");
    void* arena = nullptr;
    // At least kArenaAlignment bytes are requested, so even a model that needs no arena gets a
    // real allocation. The planned bytes are then zeroed, so every arena tensor starts at zero.
    if (posix_memalign(&arena, kArenaAlignment, std::max<size_t>(_arenaBytes, kArenaAlignment)) !=
        0) {
        fail("out of memory for the tensor arena");
    }
    _arena.reset(static_cast<uint8_t*>(arena));
    std::memset(arena, 0, _arenaBytes);
    for (size_t i = 0; i < alloc.size(); ++i) {
        if (alloc[i].bytes > 0) {
            _graph.tensors[i].data = _arena.get() + alloc[i].offset;
        }
    }
}

void Interpreter::invoke() {
    for (auto& k : _kernels) {
        k->run(_graph, _pool);
    }
}

std::vector<double> Interpreter::invokeTimed() {
    // One timing per kernel after fusion, in run order, so entry i matches operatorLabel(i).
    std::vector<double> ms;
    for (auto& k : _kernels) {
        const auto start = std::chrono::steady_clock::now();
        k->run(_graph, _pool);
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
    }
    return ms;
}

std::string Interpreter::operatorLabel(size_t i) const {
    // at() throws std::out_of_range for an index past the kernel list. The label ends with the
    // dimensions of the kernel's first output.
    const Kernel& k = *_kernels.at(i);
    std::string label = k.label() + " ->";
    for (int32_t d : _graph.tensors[static_cast<size_t>(k.node.outputs[0])].dims)
        label += " " + std::to_string(d);
    return label;
}

double Interpreter::multiplyAdds() const {
    double total = 0;
    // The sum of each kernel's own estimate, fused blocks included.
    for (const auto& k : _kernels)
        total += k->multiplyAdds(_graph);
    return total;
}

}  // namespace tflrt
