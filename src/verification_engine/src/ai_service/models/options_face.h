// How the face detector reads its model's raw outputs.
#pragma once

namespace verification_engine {

struct OptionsFace {
    int classCount = 0;
    int boxCount = 0;
    int coordsPerBox = 0;
    int keypointOffset = 0;
    double scoreClip = 0.0;
    double minScore = 0.0;
    int keypointCount = 0;
    int valuesPerKeypoint = 0;
    int boxOffset = 0;
    double xScale = 0.0;
    double yScale = 0.0;
    double wScale = 0.0;
    double hScale = 0.0;
    bool exponentialSize = false;
    bool xFirst = false;
    bool sigmoidScores = false;
    bool flipVertical = false;
};

}  // namespace verification_engine
