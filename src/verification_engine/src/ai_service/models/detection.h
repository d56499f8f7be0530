// One face found by the detector. The box and the landmarks are fractions of the searched
// picture and are not clamped: a face at the border may reach past 0 or 1.
#pragma once

#include <vector>

#include "verification_engine/src/ai_service/models/landmark.h"

namespace verification_engine {

struct Detection {
    double score = 0.0;
    double xMin = 0.0;
    double yMin = 0.0;
    double width = 0.0;
    double height = 0.0;
    // Six points in the model's keypoint order; the head-turn value reads them by position.
    std::vector<Landmark> landmarks;

    bool operator==(const Detection&) const = default;
};

}  // namespace verification_engine
