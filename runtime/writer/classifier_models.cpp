// The stand-in classifiers: small hand-weighted networks over simple colour statistics, so
// that tests and the demo can bring about each verdict on purpose with a plain coloured picture.
//
// Both take one input "input", float32 [1, 224, 224, 3], RGB values 0..255 (no normalisation),
// and give one output "scores", float32 [1, N], the softmax of the class logits. "Mean" below is
// the mean of a channel over the picture as the model sees it (after the caller's resize to
// 224 x 224), on the 0..255 scale. Every threshold has a ramp one unit wide below it: a picture
// of one uniform integer colour is always clearly on one side.
//
// Face model (N = 6; positions as the face controller reads them):
//   Tb, Bb = mean brightness (R + G + B) / 3 of the top half and of the bottom half (rows 0-111
//   and 112-223); R, G, B = means over the whole picture. The first rule that holds wins:
//     4 COVER       Tb < 60 and Bb < 60              (a dark picture)
//     2 MASK        Bb < 60 only                     (the lower half dark)
//     3 SUNGLASSES  Tb < 60 only                     (the upper half dark)
//     1 HAND        G - R >= 40 and G - B >= 40       (a mainly green picture)
//     5 (other)     R, G and B all >= 220            (a nearly white picture; read as NO_FACE)
//     0 VALID       anything else                    (ordinary picture colours, a face photo)
//
// Card model (N = 26; positions are the card classes in the card controller's order):
//   R, G, B = means over the whole picture. The first rule that holds wins:
//     9  invalid_spotlight_CCCD_front   R, G and B all >= 200        (nearly white: glare)
//     1  valid_front_CCCD               B - R >= 40 and B - G >= 40  (mainly blue)
//     2  valid_back_CCCD                R - G >= 40 and R - B >= 40  (mainly red)
//     25 valid_PASSPORT                 G - R >= 40 and G - B >= 40  (mainly green)
//     7  invalid_cut_edge_CCCD_front    R - B >= 40 and G - B >= 40  (mainly yellow: a card
//                                                                     cut by the window)
//     5  invalid_hand_cover_CCCD_front  R - G >= 40 and B - G >= 40  (mainly magenta: a card
//                                                                     covered by a hand)
//     0  invalid_background             anything else                (no card)
//   Where two colour rules hold at once (a strong red is also yellow), the one listed first wins:
//   its logit is the larger.
//   Every other class scores lowest.
//
// Layout of both networks: pooling to the colour statistics (AVERAGE_POOL_2D over the two
// halves, or MEAN over the picture), FULLY_CONNECTED with RELU6 giving 0..6 threshold ramps,
// FULLY_CONNECTED with RELU6 combining them ("and" of k ramps = relu6(sum - 6(k - 1))), a last
// FULLY_CONNECTED giving the logits, then SOFTMAX.
#include "classifier_models.h"

#include <tuple>

#include "model_builder.h"

namespace tflrt::writer {
namespace {

// One fully connected layer: rows of weights (one per output) and their biases.
struct Layer {
    std::vector<std::vector<float>> weights;
    std::vector<float> bias;
};

int32_t addFullyConnected(ModelBuilder& b, const std::string& name, int32_t input,
                          const Layer& layer, bool relu6) {
    int32_t outputs = static_cast<int32_t>(layer.weights.size());
    int32_t depth = static_cast<int32_t>(layer.weights[0].size());
    std::vector<float> flat;
    for (const auto& row : layer.weights)
        flat.insert(flat.end(), row.begin(), row.end());
    int32_t w = b.addConstant(name + "/weights", {outputs, depth}, flat);
    int32_t bias = b.addConstant(name + "/bias", {outputs}, layer.bias);
    int32_t out = b.addActivation(name, {1, outputs});
    b.addOperator({op::kFullyConnected,
                   {input, w, bias},
                   {out},
                   options::kFullyConnected,
                   {OptionField::i8(0, relu6 ? 3 : 0)}});
    return out;
}

int32_t addSoftmax(ModelBuilder& b, int32_t logits, int32_t classes) {
    int32_t scores = b.addActivation("scores", {1, classes});
    b.addOperator(
        {op::kSoftmax, {logits}, {scores}, options::kSoftmax, {OptionField::f32(0, 1.0f)}});
    return scores;
}

// Logit rows: `bias` for the fallback class, and for each (class, feature, logit) a weight that
// gives `logit` when the 0..6 feature is fully on.
Layer logitLayer(int32_t classes, int32_t features, int32_t fallback, float fallbackLogit,
                 const std::vector<std::tuple<int32_t, int32_t, float>>& rules) {
    Layer l;
    l.weights.assign(static_cast<size_t>(classes),
                     std::vector<float>(static_cast<size_t>(features), 0.0f));
    l.bias.assign(static_cast<size_t>(classes), 0.0f);
    l.bias[static_cast<size_t>(fallback)] = fallbackLogit;
    for (const auto& [cls, feature, logit] : rules) {
        l.weights[static_cast<size_t>(cls)][static_cast<size_t>(feature)] = logit / 6.0f;
    }
    return l;
}

}  // namespace

std::vector<uint8_t> buildFaceClassifier() {
    const int32_t n = kClassifierInputSize;
    ModelBuilder b;
    b.setDescription("Stand-in face classifier from colour statistics");
    int32_t input = b.addActivation("input", {1, n, n, 3});
    int32_t halves = b.addActivation("half_means", {1, 2, 1, 3});
    b.addOperator({op::kAveragePool2D,
                   {input},
                   {halves},
                   options::kPool2D,
                   {OptionField::i8(0, 1), OptionField::i32(1, n), OptionField::i32(2, n / 2),
                    OptionField::i32(3, n), OptionField::i32(4, n / 2), OptionField::i8(5, 0)}});
    int32_t flatShape = b.addInt32Constant("half_means/shape", {2}, {1, 6});
    int32_t flat = b.addActivation("half_means/flat", {1, 6});
    b.addOperator({op::kReshape,
                   {halves, flatShape},
                   {flat},
                   options::kReshape,
                   {OptionField::intVector(0, {1, 6})}});

    // Inputs: top R, G, B, bottom R, G, B. Each unit is 6 * (margin past its threshold).
    const float t = 2.0f, h = 3.0f;  // 6/3 for a three-channel mean, 6/2 for a two-half mean
    Layer ramps{{
                    {-t, -t, -t, 0, 0, 0},  // top brightness < 60
                    {0, 0, 0, -t, -t, -t},  // bottom brightness < 60
                    {-h, h, 0, -h, h, 0},   // G - R >= 40
                    {0, h, -h, 0, h, -h},   // G - B >= 40
                    {h, 0, 0, h, 0, 0},     // R >= 220
                    {0, h, 0, 0, h, 0},     // G >= 220
                    {0, 0, h, 0, 0, h},     // B >= 220
                },
                {360, 360, -234, -234, -6 * 219.0f, -6 * 219.0f, -6 * 219.0f}};
    int32_t u = addFullyConnected(b, "ramps", flat, ramps, true);
    Layer combined{{
                       {1, 1, 0, 0, 0, 0, 0},  // dark top and bottom
                       {1, 0, 0, 0, 0, 0, 0},  // dark top
                       {0, 1, 0, 0, 0, 0, 0},  // dark bottom
                       {0, 0, 1, 1, 0, 0, 0},  // green
                       {0, 0, 0, 0, 1, 1, 1},  // white
                   },
                   {-6, 0, 0, -6, -12}};
    int32_t f = addFullyConnected(b, "features", u, combined, true);
    Layer logits =
        logitLayer(kFaceClassCount, 5, 0, 4.0f,
                   {{4, 0, 24.0f}, {3, 1, 16.0f}, {2, 2, 16.0f}, {1, 3, 12.0f}, {5, 4, 12.0f}});
    int32_t l = addFullyConnected(b, "logits", f, logits, false);
    int32_t scores = addSoftmax(b, l, kFaceClassCount);
    b.setInputs({input});
    b.setOutputs({scores});
    return b.finish();
}

std::vector<uint8_t> buildCardClassifier() {
    const int32_t n = kClassifierInputSize;
    ModelBuilder b;
    b.setDescription("Stand-in card classifier from colour statistics");
    int32_t input = b.addActivation("input", {1, n, n, 3});
    int32_t axes = b.addInt32Constant("mean/axes", {2}, {1, 2});
    int32_t mean = b.addActivation("mean_rgb", {1, 3});
    b.addOperator({op::kMean, {input, axes}, {mean}, options::kReducer, {OptionField::i8(0, 0)}});

    const float s = 6.0f;
    Layer ramps{{
                    {s, 0, 0},   // R >= 200
                    {0, s, 0},   // G >= 200
                    {0, 0, s},   // B >= 200
                    {-s, 0, s},  // B - R >= 40
                    {0, -s, s},  // B - G >= 40
                    {s, -s, 0},  // R - G >= 40
                    {s, 0, -s},  // R - B >= 40
                    {-s, s, 0},  // G - R >= 40
                    {0, s, -s},  // G - B >= 40
                },
                {-6 * 199.0f, -6 * 199.0f, -6 * 199.0f, -6 * 39.0f, -6 * 39.0f, -6 * 39.0f,
                 -6 * 39.0f, -6 * 39.0f, -6 * 39.0f}};
    int32_t u = addFullyConnected(b, "ramps", mean, ramps, true);
    Layer combined{{
                       {1, 1, 1, 0, 0, 0, 0, 0, 0},  // white
                       {0, 0, 0, 1, 1, 0, 0, 0, 0},  // blue
                       {0, 0, 0, 0, 0, 1, 1, 0, 0},  // red
                       {0, 0, 0, 0, 0, 0, 0, 1, 1},  // green
                       {0, 0, 0, 0, 0, 0, 1, 0, 1},  // yellow
                       {0, 0, 0, 0, 1, 1, 0, 0, 0},  // magenta
                   },
                   {-12, -6, -6, -6, -6, -6}};
    int32_t f = addFullyConnected(b, "features", u, combined, true);
    Layer logits = logitLayer(
        kCardClassCount, 6, 0, 5.0f,
        {{9, 0, 20.0f}, {1, 1, 10.0f}, {2, 2, 10.0f}, {25, 3, 10.0f}, {7, 4, 8.0f}, {5, 5, 8.0f}});
    int32_t l = addFullyConnected(b, "logits", f, logits, false);
    int32_t scores = addSoftmax(b, l, kCardClassCount);
    b.setInputs({input});
    b.setOutputs({scores});
    return b.finish();
}

}  // namespace tflrt::writer
