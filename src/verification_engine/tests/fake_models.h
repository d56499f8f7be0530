// Models of the tests' own in place of the runtime: each answers from a script or a rule, and
// the factory counts what lives, so that tests can see interpreters freed.
#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <stdexcept>
#include <vector>

#include "verification_engine/src/ai_service/detector.h"
#include "verification_engine/src/ai_service/model_interpreter.h"
#include "verification_engine/src/utils/util_face.h"

namespace verification_engine::testing {

// Given the input values, the outputs of one run.
using ModelRule = std::function<std::vector<std::vector<float>>(const std::vector<float>& input)>;

struct FakeModelSpec {
    std::vector<int> inputShape;
    std::vector<std::vector<int>> outputShapes;
    ModelRule rule;
};

class FakeModel final : public ModelInterpreter {
public:
    FakeModel(FakeModelSpec spec, std::atomic<int>& live) : _spec(std::move(spec)), _live(live) {
        ++_live;
    }
    ~FakeModel() override { --_live; }

    int inputCount() const override { return 1; }
    int outputCount() const override { return static_cast<int>(_spec.outputShapes.size()); }
    TensorInfo input(int) const override { return info(_spec.inputShape); }
    TensorInfo output(int index) const override {
        return info(_spec.outputShapes.at(static_cast<std::size_t>(index)));
    }
    void copyToInput(int, const void* data, std::size_t bytes) override {
        if (bytes != info(_spec.inputShape).byteSize) {
            throw std::runtime_error("input size mismatch");
        }
        _input.resize(bytes / sizeof(float));
        std::memcpy(_input.data(), data, bytes);
    }
    void invoke() override { _outputs = _spec.rule(_input); }
    void copyFromOutput(int index, void* data, std::size_t bytes) const override {
        const auto& values = _outputs.at(static_cast<std::size_t>(index));
        if (bytes != values.size() * sizeof(float)) {
            throw std::runtime_error("output size mismatch");
        }
        std::memcpy(data, values.data(), bytes);
    }

private:
    static TensorInfo info(const std::vector<int>& shape) {
        TensorInfo t{shape, TensorElement::float32, 0};
        t.byteSize = t.elementCount() * sizeof(float);
        return t;
    }

    FakeModelSpec _spec;
    std::atomic<int>& _live;
    std::vector<float> _input;
    std::vector<std::vector<float>> _outputs;
};

// Serves models by the first bytes of the asset ("detector", "liveness", "card"), which the
// tests' asset loader hands out in place of model files.
class FakeModelFactory final : public InterpreterFactory {
public:
    std::unique_ptr<ModelInterpreter> create(const QByteArray& model,
                                             const InterpreterOptions& options) override {
        std::lock_guard lock(_mutex);
        lastOptions[model.toStdString()] = options;
        if (refuseGpuDelegate && options.gpuDelegate) {
            throw std::runtime_error("the interpreter could not be created");
        }
        const auto it = specs.find(model.toStdString());
        if (it == specs.end()) {
            throw std::runtime_error("not a model: " + model.toStdString());
        }
        return std::make_unique<FakeModel>(it->second, live);
    }

    std::map<std::string, FakeModelSpec> specs;
    std::map<std::string, InterpreterOptions> lastOptions;
    std::atomic<int> live{0};
    // As a GPU whose delegate is made but fails when the interpreter applies it.
    std::atomic<bool> refuseGpuDelegate{false};

private:
    std::mutex _mutex;
};

// A face for the detector's raw outputs: a box and six landmarks as fractions of the searched
// picture, put on anchor `anchor`.
struct FakeFace {
    double xMin, yMin, width, height;
    std::vector<Landmark> landmarks;
    int anchor = 0;
};

inline std::vector<std::vector<float>> detectorOutputs(const std::vector<FakeFace>& faces) {
    static const std::vector<Anchor> anchors = getAnchors(Detector::anchors());
    std::vector<float> boxes(896 * 16, 0.0f), scores(896, -20.0f);
    for (const FakeFace& f : faces) {
        const Anchor& a = anchors[static_cast<std::size_t>(f.anchor)];
        float* b = boxes.data() + 16 * f.anchor;
        b[0] = static_cast<float>((f.xMin + f.width / 2 - a.xCenter) * 256);
        b[1] = static_cast<float>((f.yMin + f.height / 2 - a.yCenter) * 256);
        b[2] = static_cast<float>(f.width * 256);
        b[3] = static_cast<float>(f.height * 256);
        for (std::size_t k = 0; k < 6 && k < f.landmarks.size(); ++k) {
            b[4 + 2 * k] = static_cast<float>((f.landmarks[k].x - a.xCenter) * 256);
            b[5 + 2 * k] = static_cast<float>((f.landmarks[k].y - a.yCenter) * 256);
        }
        scores[static_cast<std::size_t>(f.anchor)] = 10.0f;
    }
    return {boxes, scores};
}

// Landmarks whose left triangle has `share` of the two areas.
inline std::vector<Landmark> turnedLandmarks(double share) {
    return {{0.3 + 0.4 * share, 0.3},
            {0.3 + 0.4 * (1 - share), 0.3},
            {0.5, 0.5},
            {0.3, 0.7},
            {0.3, 0.3},
            {0.3, 0.3}};
}

}  // namespace verification_engine::testing
