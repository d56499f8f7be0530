// One facial keypoint, as fractions of the searched picture's width and height.
#pragma once

namespace verification_engine {

struct Landmark {
    double x = 0.0;
    double y = 0.0;

    bool operator==(const Landmark&) const = default;
};

}  // namespace verification_engine
