// The anchor grid of the face detector's single-shot model, and one anchor of it.
#pragma once

#include <vector>

namespace verification_engine {

struct AnchorOption {
    int inputWidth = 0;
    int inputHeight = 0;
    double minScale = 0.0;
    double maxScale = 0.0;
    double offsetX = 0.0;
    double offsetY = 0.0;
    int layerCount = 0;
    std::vector<int> featureMapWidth;
    std::vector<int> featureMapHeight;
    std::vector<int> strides;
    std::vector<double> aspectRatios;
    bool reduceLowestLayer = false;
    double interpolatedRatio = 0.0;
    bool fixedSize = false;

    int featureMapHeightSize() const { return static_cast<int>(featureMapHeight.size()); }
};

// Fractions of the model input: 0 at the left or top edge, 1 at the right or bottom edge.
struct Anchor {
    double xCenter = 0.0;
    double yCenter = 0.0;
    double h = 0.0;
    double w = 0.0;

    bool operator==(const Anchor&) const = default;
};

}  // namespace verification_engine
