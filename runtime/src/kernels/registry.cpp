/*
 * Maps an operator's builtin code to the factory for its kernel, and the five activation codes
 * share makeActivation. Codes without a case leave the switch and reach the error below. That
 * error names the operator when opName knows the code and gives the number otherwise.
 */
#include "../error.h"
#include "kernels.h"

namespace tflrt {

std::unique_ptr<Kernel> createKernel(const OperatorDef& def, int index) {
    // Any int32 value can be cast here, but only the listed values match a case.
    switch (static_cast<Op>(def.opcode)) {
        case Op::kConv2D:
            return makeConv2D(def, index);
        case Op::kDepthwiseConv2D:
            return makeDepthwiseConv2D(def, index);
        case Op::kFullyConnected:
            return makeFullyConnected(def, index);
        case Op::kAveragePool2D:
            return makeAveragePool2D(def, index);
        case Op::kMaxPool2D:
            return makeMaxPool2D(def, index);
        case Op::kAdd:
            return makeAdd(def, index);
        case Op::kMul:
            return makeMul(def, index);
        case Op::kRelu:
        case Op::kRelu6:
        case Op::kReluN1To1:
        case Op::kLogistic:
        case Op::kHardSwish:
            return makeActivation(def, index);
        case Op::kPad:
            return makePad(def, index);
        case Op::kReshape:
            return makeReshape(def, index);
        case Op::kConcatenation:
            return makeConcatenation(def, index);
        case Op::kMean:
            return makeMean(def, index);
        case Op::kSoftmax:
            return makeSoftmax(def, index);
        case Op::kDequantize:
            return makeDequantize(def, index);
    }
    // For example, code 41 gives "SUB is not supported", while code 200, which opName does not
    // know, gives "builtin code 200 is not supported".
    const char* name = opName(def.opcode);
    fail("operator " + std::to_string(index) + ": " +
         (name != nullptr ? std::string(name) : "builtin code " + std::to_string(def.opcode)) +
         " is not supported");
}

}  // namespace tflrt
