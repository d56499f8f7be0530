/*
 * Serialises the builder's tensors, constant buffers and operators into TensorFlow Lite
 * FlatBuffers bytes by writing table slots directly, with no generated schema code. finish()
 * writes the buffer tables first (an empty sentinel at 0, then one per tensor that has data), then
 * the operator codes, tensor tables pointing at their buffer numbers, operator tables naming codes
 * by first-use index, a single subgraph named "main", and the root table finished with the "TFL3"
 * identifier. A FlatBufferBuilder cannot have two tables open at once, so every writer creates its
 * vectors, strings and child tables before it calls StartTable.
 */
#include "model_builder.h"

#include <flatbuffers/flatbuffers.h>

#include <algorithm>
#include <cstring>
#include <map>

namespace tflrt::writer {
namespace {

using flatbuffers::FlatBufferBuilder;
using flatbuffers::Offset;

// Converts a schema field index to its vtable offset: the first two vtable entries hold the vtable
// and table sizes, so field 0 sits at 4 and field 3 at 10.
flatbuffers::voffset_t slot(int index) {
    return static_cast<flatbuffers::voffset_t>(4 + 2 * index);
}

// Wraps a raw EndTable result as an untyped offset so tables of any kind can share one vector
// type.
Offset<void> table(uint32_t offset) {
    return Offset<void>(offset);
}

// The slot numbers and kinds come from the caller and are not checked against the options type; an
// integer is cast to the chosen width, so a value out of range for int8 wraps.
Offset<void> writeOptions(FlatBufferBuilder& fb, const std::vector<OptionField>& fields) {
    // Vectors go first: a table cannot be open while they are written.
    std::map<int, Offset<flatbuffers::Vector<int32_t>>> vectors;
    for (const OptionField& f : fields) {
        if (f.kind == OptionField::Kind::kIntVector) {
            vectors[f.slot] = fb.CreateVector(f.ints);
        }
    }
    auto start = fb.StartTable();
    for (const OptionField& f : fields) {
        switch (f.kind) {
            case OptionField::Kind::kInt8:
                fb.AddElement<int8_t>(slot(f.slot), static_cast<int8_t>(f.integer));
                break;
            case OptionField::Kind::kInt32:
                fb.AddElement<int32_t>(slot(f.slot), static_cast<int32_t>(f.integer));
                break;
            case OptionField::Kind::kFloat:
                fb.AddElement<float>(slot(f.slot), f.real);
                break;
            case OptionField::Kind::kIntVector:
                // Uses the vector offset created before the table was opened.
                fb.AddOffset(slot(f.slot), vectors[f.slot]);
                break;
        }
    }
    return table(fb.EndTable(start));
}

// The position of each entry in tables is its buffer number in the model's buffer vector.
struct Buffers {
    std::vector<Offset<void>> tables;
    std::vector<uint32_t> bufferOf;  // each tensor's buffer; 0 for one with no data
};

// Buffers: 0 is the empty sentinel, then one per constant tensor.
Buffers writeBuffers(FlatBufferBuilder& fb, const std::vector<TensorSpec>& tensors) {
    Buffers buffers;
    buffers.bufferOf.assign(tensors.size(), 0);
    {
        // Buffer 0 is a table with no data field; every tensor without constant data points at it.
        auto start = fb.StartTable();
        buffers.tables.push_back(table(fb.EndTable(start)));
    }
    for (size_t i = 0; i < tensors.size(); ++i) {
        const TensorSpec& t = tensors[i];
        if (t.data.empty()) {
            continue;
        }
        // Aligns the data to 16 bytes (element size 1, so the count is the byte count) so the
        // runtime can read constants in place with aligned access.
        fb.ForceVectorAlignment(t.data.size(), 1, 16);
        auto data = fb.CreateVector(t.data);
        auto start = fb.StartTable();
        fb.AddOffset(slot(0), data);
        // The index is read before push_back, so it equals the new buffer's number: the first
        // constant gets 1, the next 2.
        buffers.bufferOf[i] = static_cast<uint32_t>(buffers.tables.size());
        buffers.tables.push_back(table(fb.EndTable(start)));
    }
    return buffers;
}

// Operator codes, one per distinct opcode, in first-use order.
std::vector<int32_t> distinctOpcodes(const std::vector<OperatorSpec>& operators) {
    std::vector<int32_t> codes;
    for (const OperatorSpec& op : operators) {
        if (std::find(codes.begin(), codes.end(), op.opcode) == codes.end()) {
            codes.push_back(op.opcode);
        }
    }
    return codes;
}

std::vector<Offset<void>> writeOperatorCodes(FlatBufferBuilder& fb,
                                             const std::vector<int32_t>& codes) {
    std::vector<Offset<void>> codeTables;
    for (int32_t code : codes) {
        auto start = fb.StartTable();
        // Slot 0 holds only one signed byte, so codes above 127 are clamped to 127 there; slot 3
        // carries the full 32-bit code and slot 2 the version, always 1.
        fb.AddElement<int8_t>(slot(0), static_cast<int8_t>(std::min(code, 127)));
        fb.AddElement<int32_t>(slot(2), 1);
        fb.AddElement<int32_t>(slot(3), code);
        codeTables.push_back(table(fb.EndTable(start)));
    }
    return codeTables;
}

// Scale goes in slot 2, zero points in slot 3 and the quantized dimension in slot 6; both vectors
// are built before the table opens.
Offset<void> writeQuantization(FlatBufferBuilder& fb, const QuantizationSpec& quantization) {
    auto scale = fb.CreateVector(quantization.scale);
    auto zero = fb.CreateVector(quantization.zeroPoint);
    auto start = fb.StartTable();
    fb.AddOffset(slot(2), scale);
    fb.AddOffset(slot(3), zero);
    fb.AddElement<int32_t>(slot(6), quantization.quantizedDimension);
    return table(fb.EndTable(start));
}

// `buffer` is the tensor's own constant buffer; an override is written instead, as it is.
Offset<void> writeTensor(FlatBufferBuilder& fb, const TensorSpec& t, uint32_t buffer) {
    auto shape = fb.CreateVector(t.shape);
    auto name = fb.CreateString(t.name);
    Offset<void> quant;
    // Quantization is written only when there is at least one scale; zero points given without
    // scales are dropped.
    const bool hasQuant = !t.quantization.scale.empty();
    if (hasQuant) {
        quant = writeQuantization(fb, t.quantization);
    }
    auto start = fb.StartTable();
    fb.AddOffset(slot(0), shape);
    fb.AddElement<int8_t>(slot(1), t.type);
    // A non-negative override is written unchanged even if no such buffer exists; otherwise the
    // tensor's own buffer, or 0 when it has no data.
    fb.AddElement<uint32_t>(
        slot(2), t.bufferOverride >= 0 ? static_cast<uint32_t>(t.bufferOverride) : buffer);
    fb.AddOffset(slot(3), name);
    if (hasQuant) {
        fb.AddOffset(slot(4), quant);
    }
    return table(fb.EndTable(start));
}

// `codes` are the model's operator codes, which the operator names by index.
Offset<void> writeOperator(FlatBufferBuilder& fb, const OperatorSpec& op,
                           const std::vector<int32_t>& codes) {
    auto inputs = fb.CreateVector(op.inputs);
    auto outputs = fb.CreateVector(op.outputs);
    Offset<void> options;
    if (op.optionsType != options::kNone) {
        options = writeOptions(fb, op.fields);
    }
    auto start = fb.StartTable();
    // The opcode is always found because the codes list is built from these same operators in
    // finish().
    auto code = std::find(codes.begin(), codes.end(), op.opcode) - codes.begin();
    fb.AddElement<uint32_t>(slot(0), static_cast<uint32_t>(code));
    fb.AddOffset(slot(1), inputs);
    fb.AddOffset(slot(2), outputs);
    // With kNone the options type and table are both left out and any fields are ignored.
    if (op.optionsType != options::kNone) {
        fb.AddElement<uint8_t>(slot(3), op.optionsType);
        fb.AddOffset(slot(4), options);
    }
    return table(fb.EndTable(start));
}

Offset<void> writeSubgraph(FlatBufferBuilder& fb, const std::vector<Offset<void>>& tensors,
                           const std::vector<int32_t>& inputs, const std::vector<int32_t>& outputs,
                           const std::vector<Offset<void>>& operators) {
    auto tensorsVec = fb.CreateVector(tensors);
    auto inputsVec = fb.CreateVector(inputs);
    auto outputsVec = fb.CreateVector(outputs);
    auto operatorsVec = fb.CreateVector(operators);
    auto subgraphName = fb.CreateString("main");
    auto start = fb.StartTable();
    fb.AddOffset(slot(0), tensorsVec);
    fb.AddOffset(slot(1), inputsVec);
    fb.AddOffset(slot(2), outputsVec);
    fb.AddOffset(slot(3), operatorsVec);
    fb.AddOffset(slot(4), subgraphName);
    return table(fb.EndTable(start));
}

}  // namespace

// Tensor indices are handed out sequentially from 0; operators, setInputs and setOutputs refer to
// tensors by these numbers.
int32_t ModelBuilder::addTensor(TensorSpec spec) {
    _tensors.push_back(std::move(spec));
    return static_cast<int32_t>(_tensors.size() - 1);
}

int32_t ModelBuilder::addActivation(const std::string& name, std::vector<int32_t> shape) {
    TensorSpec t;
    t.name = name;
    t.shape = std::move(shape);
    return addTensor(std::move(t));
}

// The floats are copied byte for byte in host byte order; the shape is not checked against the
// number of values.
int32_t ModelBuilder::addConstant(const std::string& name, std::vector<int32_t> shape,
                                  const std::vector<float>& values) {
    TensorSpec t;
    t.name = name;
    t.shape = std::move(shape);
    t.data.resize(values.size() * sizeof(float));
    std::memcpy(t.data.data(), values.data(), t.data.size());
    return addTensor(std::move(t));
}

int32_t ModelBuilder::addInt32Constant(const std::string& name, std::vector<int32_t> shape,
                                       const std::vector<int32_t>& values) {
    TensorSpec t;
    t.name = name;
    t.shape = std::move(shape);
    t.type = tensor_type::kInt32;
    t.data.resize(values.size() * sizeof(int32_t));
    std::memcpy(t.data.data(), values.data(), t.data.size());
    return addTensor(std::move(t));
}

void ModelBuilder::addOperator(OperatorSpec spec) {
    _operators.push_back(std::move(spec));
}

// Const and rebuilt from scratch each call, so it can run more than once and give the same bytes.
std::vector<uint8_t> ModelBuilder::finish() const {
    FlatBufferBuilder fb(1024);
    // Keeps fields whose value equals a schema default, such as type 0 or buffer 0, in the written
    // tables.
    fb.ForceDefaults(true);

    const Buffers buffers = writeBuffers(fb, _tensors);
    const std::vector<int32_t> codes = distinctOpcodes(_operators);
    const std::vector<Offset<void>> codeTables = writeOperatorCodes(fb, codes);
    std::vector<Offset<void>> tensorTables;
    for (size_t i = 0; i < _tensors.size(); ++i) {
        tensorTables.push_back(writeTensor(fb, _tensors[i], buffers.bufferOf[i]));
    }
    std::vector<Offset<void>> operatorTables;
    for (const OperatorSpec& op : _operators) {
        operatorTables.push_back(writeOperator(fb, op, codes));
    }
    std::vector<Offset<void>> subgraphs{
        writeSubgraph(fb, tensorTables, _inputs, _outputs, operatorTables)};

    auto codesVec = fb.CreateVector(codeTables);
    auto subgraphsVec = fb.CreateVector(subgraphs);
    auto description = fb.CreateString(_description);
    auto buffersVec = fb.CreateVector(buffers.tables);
    auto start = fb.StartTable();
    // Slot 0 is the model's schema version, written as 3.
    fb.AddElement<uint32_t>(slot(0), 3);
    fb.AddOffset(slot(1), codesVec);
    fb.AddOffset(slot(2), subgraphsVec);
    fb.AddOffset(slot(3), description);
    fb.AddOffset(slot(4), buffersVec);
    fb.Finish(table(fb.EndTable(start)), "TFL3");
    // The bytes are copied out because the builder's memory is freed when fb goes out of scope.
    return std::vector<uint8_t>(fb.GetBufferPointer(), fb.GetBufferPointer() + fb.GetSize());
}

}  // namespace tflrt::writer
