/*
 * Implements the checked helpers that kernels call while preparing and binding: looking up tensors
 * by an operator's input and output slots, checking counts, types, ranks, constness and options,
 * fixing output shapes, reading integer constants, and the padding and activation arithmetic.
 * Every check goes through check or fail with a message that starts with Kernel::where, so a bad
 * model stops with the offending operator named. Input and output slots hold ids into
 * graph.tensors, and a negative input id marks an absent optional input. setOutput is where an
 * output receives its dims and byte size, after its type and any declared shape have been checked.
 */
#include "kernel_util.h"

#include <limits>
#include <string>

#include "../error.h"

namespace tflrt {

// When opName has no name for the opcode the prefix falls back to "operator", e.g. "operator
// (operator 3)".
std::string Kernel::where() const {
    const char* name = opName(node.opcode);
    return std::string(name != nullptr ? name : "operator") + " (operator " +
           std::to_string(index) + ")";
}

// Any status other than success throws, and the status is printed as its integer value.
void checkXnn(const Kernel& k, xnn_status status, const char* what) {
    check(status == xnn_status_success,
          k.where() + ": " + what + " failed (status " + std::to_string(status) + ")");
}

int inputCount(const Kernel& k) {
    return static_cast<int>(k.node.inputs.size());
}

// An index past the end of inputs and a negative id both count as absent, so optional trailing
// inputs may be left out or marked -1.
bool hasInput(const Kernel& k, int i) {
    return i < inputCount(k) && k.node.inputs[static_cast<size_t>(i)] >= 0;
}

// Throws for an absent input, so the id used to index graph.tensors is never negative here.
TfLiteTensor& input(Graph& g, const Kernel& k, int i) {
    check(hasInput(k, i), k.where() + ": input " + std::to_string(i) + " is missing");
    return g.tensors[static_cast<size_t>(k.node.inputs[static_cast<size_t>(i)])];
}

// The const overload reuses the non-const one and only reads through it.
const TfLiteTensor& input(const Graph& g, const Kernel& k, int i) {
    return input(const_cast<Graph&>(g), k, i);
}

// Unlike input, there is no presence check: the slot and its id are used as given, so callers must
// have checked the output count with requireCounts first.
TfLiteTensor& output(Graph& g, const Kernel& k, int i) {
    return g.tensors[static_cast<size_t>(k.node.outputs[static_cast<size_t>(i)])];
}

void requireCounts(const Kernel& k, int minInputs, int maxInputs, int outputs) {
    int n = inputCount(k);
    check(n >= minInputs && n <= maxInputs,
          k.where() + ": wrong number of inputs (" + std::to_string(n) + ")");
    check(static_cast<int>(k.node.outputs.size()) == outputs,
          k.where() + ": wrong number of outputs (" + std::to_string(k.node.outputs.size()) + ")");
    // Only the first minInputs slots must be present; slots from minInputs up to maxInputs may be
    // absent.
    for (int i = 0; i < minInputs; ++i) {
        check(hasInput(k, i), k.where() + ": input " + std::to_string(i) + " is missing");
    }
}

void requireFloat(const Kernel& k, const TfLiteTensor& t, const char* role) {
    check(t.fileType == FileType::kFloat32, k.where() + ": " + role + " \"" + t.name + "\" is " +
                                                fileTypeName(t.fileType) + ", FLOAT32 expected");
}

void requireRank(const Kernel& k, const TfLiteTensor& t, size_t rank, const char* role) {
    check(t.dims.size() == rank, k.where() + ": " + role + " \"" + t.name + "\" has rank " +
                                     std::to_string(t.dims.size()) + ", " + std::to_string(rank) +
                                     " expected");
}

void requireConstant(const Kernel& k, const TfLiteTensor& t, const char* role) {
    check(t.constant, k.where() + ": " + role + " \"" + t.name + "\" must be constant");
}

void requireOptions(const Kernel& k, OptionsType expected) {
    // An operator carrying no options passes for any expected kind.
    check(k.node.optionsType == expected || k.node.optionsType == OptionsType::kNone,
          k.where() + ": options of the wrong kind (" +
              std::to_string(static_cast<int>(k.node.optionsType)) + ")");
}

void checkOptionalBias(const Graph& g, const Kernel& k, int i, size_t outputs) {
    if (!hasInput(k, i)) {
        return;
    }
    const TfLiteTensor& b = input(g, k, i);
    requireFloat(k, b, "bias");
    requireConstant(k, b, "bias");
    // The bias must hold exactly one value per output, whatever its rank.
    check(elementCount(b.dims) == outputs, k.where() + ": bias size does not match the outputs");
}

void setOutput(Graph& g, const Kernel& k, int i, const std::vector<int32_t>& dims, FileType type) {
    TfLiteTensor& out = output(g, k, i);
    check(out.fileType == type, k.where() + ": output \"" + out.name + "\" is " +
                                    fileTypeName(out.fileType) + ", " + fileTypeName(type) +
                                    " expected");
    // Only an empty declared shape takes the computed one; a declared non-empty shape is kept and
    // must then equal it.
    if (out.dims.empty() && !dims.empty()) {
        out.dims = dims;
    }
    if (out.dims != dims) {
        std::string got, want;
        for (int32_t d : out.dims)
            got += " " + std::to_string(d);
        for (int32_t d : dims)
            want += " " + std::to_string(d);
        fail(k.where() + ": output \"" + out.name + "\" has shape [" + got +
             " ], the inputs give [" + want + " ]");
    }
    // The byte size is checked against the resource limit before it is stored in the tensor.
    size_t bytes = elementCount(dims) * fileTypeSize(type);
    check(bytes <= resourceLimits().maxTensorBytes,
          k.where() + ": output \"" + out.name + "\" is too large");
    out.bytes = bytes;
}

std::vector<int64_t> constantInts(const Kernel& k, const TfLiteTensor& t, const char* role) {
    requireConstant(k, t, role);
    size_t n = elementCount(t.dims);
    std::vector<int64_t> values(n);
    // INT32 values are widened to int64, so callers treat both element types alike.
    if (t.fileType == FileType::kInt32) {
        const auto* p = static_cast<const int32_t*>(t.data);
        for (size_t i = 0; i < n; ++i)
            values[i] = p[i];
    } else if (t.fileType == FileType::kInt64) {
        const auto* p = static_cast<const int64_t*>(t.data);
        for (size_t i = 0; i < n; ++i)
            values[i] = p[i];
    } else {
        fail(k.where() + ": " + role + " must be INT32 or INT64");
    }
    return values;
}

Padding1D padAxis(const Kernel& k, Padding padding, int32_t in, int32_t filter, int32_t stride,
                  int32_t dilation) {
    check(stride >= 1 && dilation >= 1 && filter >= 1 && in >= 1,
          k.where() + ": stride, dilation, filter and input sizes must be positive");
    // Bounds far above any real model, so that the padding arithmetic below stays in range.
    check(stride <= (1 << 16) && dilation <= (1 << 16) && filter <= (1 << 16),
          k.where() + ": stride, dilation or filter size out of range");
    // Span of the dilated filter: a filter of 3 with dilation 2 covers 5 inputs.
    int64_t effective = (static_cast<int64_t>(filter) - 1) * dilation + 1;
    Padding1D p;
    if (padding == Padding::kSame) {
        // SAME: out is in divided by stride, rounded up. For in 6, filter 3, stride 2: out 3,
        // total (3-1)*2+3-6 = 1, so before 0 and after 1. For in 7 the total is 2, split 1 and 1.
        int64_t out = (static_cast<int64_t>(in) + stride - 1) / stride;
        int64_t total = std::max<int64_t>(0, (out - 1) * stride + effective - in);
        p.out = static_cast<int32_t>(out);
        p.before = static_cast<int32_t>(total / 2);
        p.after = static_cast<int32_t>(total - total / 2);
    } else if (padding == Padding::kValid) {
        check(effective <= in, k.where() + ": filter larger than the input with VALID padding");
        // VALID: for in 7, filter 3, stride 2 this gives (7-3)/2+1 = 3 with no padding.
        p.out = static_cast<int32_t>((in - effective) / stride + 1);
    } else {
        fail(k.where() + ": unknown padding " + std::to_string(static_cast<int>(padding)));
    }
    return p;
}

// Clamp bounds for a fused activation; kNone uses infinities, so the clamp passes every value
// through.
std::pair<float, float> activationRange(const Kernel& k, Activation activation) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    switch (activation) {
        case Activation::kNone:
            return {-inf, inf};
        case Activation::kRelu:
            return {0.0f, inf};
        case Activation::kReluN1To1:
            return {-1.0f, 1.0f};
        case Activation::kRelu6:
            return {0.0f, 6.0f};
        default:
            fail(k.where() + ": fused activation " + std::to_string(static_cast<int>(activation)) +
                 " is not supported");
    }
}

std::vector<size_t> sizeDims(const std::vector<int32_t>& dims) {
    // Element-by-element conversion to size_t, the type the shape arrays of XNNPACK setup calls
    // take.
    return std::vector<size_t>(dims.begin(), dims.end());
}

}  // namespace tflrt
