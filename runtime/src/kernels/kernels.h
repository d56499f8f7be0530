// Factories of the kernel families, one source file each.
#pragma once

#include <memory>

#include "kernel.h"

namespace tflrt {

// Each factory takes the operator's definition and its index in the graph; the kernel keeps both,
// and the index is what where() prints in every message about that operator.
std::unique_ptr<Kernel> makeConv2D(const OperatorDef& def, int index);
std::unique_ptr<Kernel> makeDepthwiseConv2D(const OperatorDef& def, int index);
std::unique_ptr<Kernel> makeFullyConnected(const OperatorDef& def, int index);
std::unique_ptr<Kernel> makeAveragePool2D(const OperatorDef& def, int index);
std::unique_ptr<Kernel> makeMaxPool2D(const OperatorDef& def, int index);
std::unique_ptr<Kernel> makeAdd(const OperatorDef& def, int index);
std::unique_ptr<Kernel> makeMul(const OperatorDef& def, int index);
std::unique_ptr<Kernel> makeActivation(const OperatorDef& def, int index);
std::unique_ptr<Kernel> makePad(const OperatorDef& def, int index);
std::unique_ptr<Kernel> makeReshape(const OperatorDef& def, int index);
std::unique_ptr<Kernel> makeConcatenation(const OperatorDef& def, int index);
std::unique_ptr<Kernel> makeMean(const OperatorDef& def, int index);
std::unique_ptr<Kernel> makeSoftmax(const OperatorDef& def, int index);
std::unique_ptr<Kernel> makeDequantize(const OperatorDef& def, int index);

}  // namespace tflrt
