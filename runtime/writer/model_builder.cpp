#include "model_builder.h"

#include <flatbuffers/flatbuffers.h>

#include <algorithm>
#include <cstring>
#include <map>

namespace tflrt::writer {
namespace {

using flatbuffers::FlatBufferBuilder;
using flatbuffers::Offset;

flatbuffers::voffset_t slot(int index) {
    return static_cast<flatbuffers::voffset_t>(4 + 2 * index);
}

Offset<void> table(uint32_t offset) {
    return Offset<void>(offset);
}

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
                fb.AddOffset(slot(f.slot), vectors[f.slot]);
                break;
        }
    }
    return table(fb.EndTable(start));
}

}  // namespace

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

std::vector<uint8_t> ModelBuilder::finish() const {
    FlatBufferBuilder fb(1024);
    fb.ForceDefaults(true);

    // Buffers: 0 is the empty sentinel, then one per constant tensor.
    std::vector<Offset<void>> buffers;
    std::vector<uint32_t> bufferOf(_tensors.size(), 0);
    {
        auto start = fb.StartTable();
        buffers.push_back(table(fb.EndTable(start)));
    }
    for (size_t i = 0; i < _tensors.size(); ++i) {
        const TensorSpec& t = _tensors[i];
        if (t.data.empty()) {
            continue;
        }
        fb.ForceVectorAlignment(t.data.size(), 1, 16);
        auto data = fb.CreateVector(t.data);
        auto start = fb.StartTable();
        fb.AddOffset(slot(0), data);
        bufferOf[i] = static_cast<uint32_t>(buffers.size());
        buffers.push_back(table(fb.EndTable(start)));
    }

    // Operator codes, one per distinct opcode, in first-use order.
    std::vector<int32_t> codes;
    for (const OperatorSpec& op : _operators) {
        if (std::find(codes.begin(), codes.end(), op.opcode) == codes.end()) {
            codes.push_back(op.opcode);
        }
    }
    std::vector<Offset<void>> codeTables;
    for (int32_t code : codes) {
        auto start = fb.StartTable();
        fb.AddElement<int8_t>(slot(0), static_cast<int8_t>(std::min(code, 127)));
        fb.AddElement<int32_t>(slot(2), 1);
        fb.AddElement<int32_t>(slot(3), code);
        codeTables.push_back(table(fb.EndTable(start)));
    }

    std::vector<Offset<void>> tensorTables;
    for (size_t i = 0; i < _tensors.size(); ++i) {
        const TensorSpec& t = _tensors[i];
        auto shape = fb.CreateVector(t.shape);
        auto name = fb.CreateString(t.name);
        Offset<void> quant;
        bool hasQuant = !t.quantization.scale.empty();
        if (hasQuant) {
            auto scale = fb.CreateVector(t.quantization.scale);
            auto zero = fb.CreateVector(t.quantization.zeroPoint);
            auto start = fb.StartTable();
            fb.AddOffset(slot(2), scale);
            fb.AddOffset(slot(3), zero);
            fb.AddElement<int32_t>(slot(6), t.quantization.quantizedDimension);
            quant = table(fb.EndTable(start));
        }
        auto start = fb.StartTable();
        fb.AddOffset(slot(0), shape);
        fb.AddElement<int8_t>(slot(1), t.type);
        uint32_t buffer =
            t.bufferOverride >= 0 ? static_cast<uint32_t>(t.bufferOverride) : bufferOf[i];
        fb.AddElement<uint32_t>(slot(2), buffer);
        fb.AddOffset(slot(3), name);
        if (hasQuant) {
            fb.AddOffset(slot(4), quant);
        }
        tensorTables.push_back(table(fb.EndTable(start)));
    }

    std::vector<Offset<void>> operatorTables;
    for (const OperatorSpec& op : _operators) {
        auto inputs = fb.CreateVector(op.inputs);
        auto outputs = fb.CreateVector(op.outputs);
        Offset<void> options;
        if (op.optionsType != options::kNone) {
            options = writeOptions(fb, op.fields);
        }
        auto start = fb.StartTable();
        auto code = std::find(codes.begin(), codes.end(), op.opcode) - codes.begin();
        fb.AddElement<uint32_t>(slot(0), static_cast<uint32_t>(code));
        fb.AddOffset(slot(1), inputs);
        fb.AddOffset(slot(2), outputs);
        if (op.optionsType != options::kNone) {
            fb.AddElement<uint8_t>(slot(3), op.optionsType);
            fb.AddOffset(slot(4), options);
        }
        operatorTables.push_back(table(fb.EndTable(start)));
    }

    auto tensorsVec = fb.CreateVector(tensorTables);
    auto inputsVec = fb.CreateVector(_inputs);
    auto outputsVec = fb.CreateVector(_outputs);
    auto operatorsVec = fb.CreateVector(operatorTables);
    auto subgraphName = fb.CreateString("main");
    auto sgStart = fb.StartTable();
    fb.AddOffset(slot(0), tensorsVec);
    fb.AddOffset(slot(1), inputsVec);
    fb.AddOffset(slot(2), outputsVec);
    fb.AddOffset(slot(3), operatorsVec);
    fb.AddOffset(slot(4), subgraphName);
    std::vector<Offset<void>> subgraphs{table(fb.EndTable(sgStart))};

    auto codesVec = fb.CreateVector(codeTables);
    auto subgraphsVec = fb.CreateVector(subgraphs);
    auto description = fb.CreateString(_description);
    auto buffersVec = fb.CreateVector(buffers);
    auto start = fb.StartTable();
    fb.AddElement<uint32_t>(slot(0), 3);
    fb.AddOffset(slot(1), codesVec);
    fb.AddOffset(slot(2), subgraphsVec);
    fb.AddOffset(slot(3), description);
    fb.AddOffset(slot(4), buffersVec);
    fb.Finish(table(fb.EndTable(start)), "TFL3");
    return std::vector<uint8_t>(fb.GetBufferPointer(), fb.GetBufferPointer() + fb.GetSize());
}

}  // namespace tflrt::writer
