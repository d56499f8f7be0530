// The face detector's arithmetic: anchors, decoding of the raw outputs, suppression of
// overlapping faces, and the head-turn value read from a face's landmarks.
#pragma once

#include <span>
#include <vector>

#include "verification_engine/src/ai_service/models/anchor_option.h"
#include "verification_engine/src/ai_service/models/detection.h"
#include "verification_engine/src/ai_service/models/options_face.h"

namespace verification_engine {

// Anchors in the model's output order; empty when the strides do not match the layer count.
std::vector<Anchor> getAnchors(const AnchorOption& option);

// Scores every proposal and keeps those that pass the options' minimum, in proposal order.
// Raises std::invalid_argument when the outputs or anchors are shorter than the options say.
std::vector<Detection> process(const OptionsFace& options, std::span<const double> rawScores,
                               std::span<const double> rawBoxes,
                               const std::vector<Anchor>& anchors);

std::vector<Detection> convertToDetections(std::span<const double> rawBoxes,
                                           const std::vector<Anchor>& anchors,
                                           std::span<const double> scores,
                                           std::span<const int> classes,
                                           const OptionsFace& options);

// Top, left, bottom, right, then the keypoints as x, y; fractions of the model input.
std::vector<double> decodeBox(std::span<const double> rawBoxes, int index,
                              const std::vector<Anchor>& anchors, const OptionsFace& options);

// Greedy suppression on pixel boxes of a width × height picture; highest score first.
std::vector<Detection> origNms(const std::vector<Detection>& detections, double width,
                               double height);

// Drops the last detection whose box, in hundredths rounded, is left 89, top 2, 9 × 9:
// a box this model reports near the top-right corner of pictures without a face there.
void removeFixedBox(std::vector<Detection>& detections);

// The bounding box of the three points less three right triangles.
double triangleArea(double x1, double y1, double x2, double y2, double x3, double y3);

// Head turn from −100 to 100 by the areas of the triangles of landmarks 4, 0, 3 and 5, 1, 3;
// 0 when both areas are 0 or the face has fewer than six landmarks. `negate` flips the sign.
double headTurnPercent(const std::vector<Landmark>& landmarks, bool negate);

// The first position of the highest score; ties and NaN keep the earlier position.
// -1 for an empty list.
int maxIndex(std::span<const float> scores);

}  // namespace verification_engine
