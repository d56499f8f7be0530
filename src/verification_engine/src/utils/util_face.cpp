/*
 * Turns a face detector's raw outputs into face boxes and reads values from them. getAnchors lays
 * out the anchors, and process squashes each proposal's class scores before handing every proposal
 * to convertToDetections. convertToDetections keeps those at or above the minimum and decodes each
 * one against its anchor through decodeBox. origNms then keeps the strongest of overlapping faces,
 * removeFixedBox drops one known spurious box, and headTurnPercent reads a turn value from
 * landmark triangles. Proposal n is decoded against anchor n, so the anchors must come from
 * options that match the model's outputs.
 */
#include "verification_engine/src/utils/util_face.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace verification_engine {

std::vector<Anchor> getAnchors(const AnchorOption& option) {
    std::vector<Anchor> anchors;
    const int strideCount = static_cast<int>(option.strides.size());
    // A stride is needed for each layer. On a mismatch no anchors are made, and any proposal that
    // then passes the minimum score makes decodeBox throw.
    if (strideCount != option.layerCount) {
        return anchors;
    }
    int layer = 0;
    // Consecutive layers that share a stride are merged into one grid. For strides 8, 16, 16, 16
    // the outer loop runs twice: once for layer 0, then once for layers 1 to 3 together.
    while (layer < strideCount) {
        int entries = 0;
        int last = layer;
        while (last < strideCount && option.strides[last] == option.strides[layer]) {
            // With fixed-size anchors the scales never reach the boxes; only the number of
            // entries per cell matters: one per aspect ratio, plus the interpolated one.
            entries += static_cast<int>(option.aspectRatios.size());
            if (option.interpolatedRatio > 0) {
                ++entries;
            }
            ++last;
        }
        int rows, columns;
        // Explicit feature map sizes take precedence over sizes computed from the stride.
        if (option.featureMapHeightSize() > 0 &&
            layer < static_cast<int>(option.featureMapWidth.size())) {
            rows = option.featureMapHeight[layer];
            columns = option.featureMapWidth[layer];
        } else {
            const int stride = option.strides[layer];
            if (stride <= 0) {
                return {};
            }
            // This is ceiling division: an input of 128 with stride 16 gives 8 rows, while 130
            // gives 9.
            rows = (option.inputHeight + stride - 1) / stride;
            columns = (option.inputWidth + stride - 1) / stride;
        }
        for (int y = 0; y < rows; ++y) {
            for (int x = 0; x < columns; ++x) {
                // The center is the cell position plus the offset, as a fraction of the grid.
                // Width and height stay 1, so decodeBox scales by the options alone.
                const Anchor anchor{(x + option.offsetX) / columns, (y + option.offsetY) / rows,
                                    1.0, 1.0};
                // Each cell repeats its anchor once per entry, so the anchors of one cell sit next
                // to each other in the output order.
                anchors.insert(anchors.end(), static_cast<std::size_t>(entries), anchor);
            }
        }
        layer = last;
    }
    return anchors;
}

std::vector<Detection> process(const OptionsFace& options, std::span<const double> rawScores,
                               std::span<const double> rawBoxes,
                               const std::vector<Anchor>& anchors) {
    const auto boxes = static_cast<std::size_t>(options.boxCount);
    // Both length checks run before any value is read, so a short output fails as a whole rather
    // than partway through.
    if (rawScores.size() < boxes * options.classCount) {
        throw std::invalid_argument("the model gave fewer scores than boxes");
    }
    if (rawBoxes.size() < boxes * options.coordsPerBox) {
        throw std::invalid_argument("the model gave fewer box values than boxes");
    }
    std::vector<double> scores(boxes);
    std::vector<int> classes(boxes);
    for (std::size_t n = 0; n < boxes; ++n) {
        // This is the smallest positive double, not the lowest one. A class replaces it only when
        // its sigmoid is greater, so bestClass stays -1 if none is.
        double best = std::numeric_limits<double>::min();
        int bestClass = -1;
        for (int c = 0; c < options.classCount; ++c) {
            // Clipping bounds the exponent below. With a clip of 100, a raw 250 is read as 100.
            double s = std::clamp(rawScores[n * options.classCount + c], -options.scoreClip,
                                  options.scoreClip);
            // The logistic function maps a raw 0 to 0.5 and large positive values toward 1.
            s = 1.0 / (1.0 + std::exp(-s));
            if (best < s) {
                best = s;
                bestClass = c;
            }
        }
        scores[n] = best;
        classes[n] = bestClass;
    }
    // Every proposal is passed on here; the minimum score is applied in convertToDetections.
    return convertToDetections(rawBoxes, anchors, scores, classes, options);
}

std::vector<Detection> convertToDetections(std::span<const double> rawBoxes,
                                           const std::vector<Anchor>& anchors,
                                           std::span<const double> scores,
                                           std::span<const int> classes,
                                           const OptionsFace& options) {
    std::vector<Detection> detections;
    // Only as many proposals are read as both the options and the score list allow.
    const int count = std::min<int>(options.boxCount, static_cast<int>(scores.size()));
    for (int n = 0; n < count; ++n) {
        // Proposals below minScore never reach decodeBox, so their anchors and box values are
        // never touched.
        if (scores[n] < options.minScore) {
            continue;
        }
        const std::vector<double> b = decodeBox(rawBoxes, n, anchors, options);
        Detection detection;
        detection.score = scores[n];
        // decodeBox returns top, left, bottom, right, so the left edge is b[1] and the top is
        // b[0]. Width is right minus left.
        detection.xMin = b[1];
        detection.yMin = b[0];
        detection.width = b[3] - b[1];
        detection.height = b[2] - b[0];
        for (int k = 0; k < options.keypointCount; ++k) {
            // Keypoint k sits at positions 4 + 2k and 5 + 2k, with x before y.
            detection.landmarks.push_back({b[4 + 2 * k], b[5 + 2 * k]});
        }
        detections.push_back(std::move(detection));
    }
    return detections;
}

std::vector<double> decodeBox(std::span<const double> rawBoxes, int index,
                              const std::vector<Anchor>& anchors, const OptionsFace& options) {
    // A proposal's values start at coordsPerBox × index + boxOffset. With 16 values per box,
    // proposal 3 starts at 48 plus the offset.
    const std::size_t o = static_cast<std::size_t>(options.coordsPerBox) * index +
                          static_cast<std::size_t>(options.boxOffset);
    // The check covers both the four box values and the last keypoint, whichever ends later, so no
    // read below passes the end of rawBoxes.
    const std::size_t needed = std::max<std::size_t>(
        o + 4, o + options.keypointOffset +
                   static_cast<std::size_t>(options.keypointCount) * options.valuesPerKeypoint);
    if (index < 0 || static_cast<std::size_t>(index) >= anchors.size() ||
        rawBoxes.size() < needed) {
        throw std::invalid_argument("the model gave fewer box values than proposals");
    }
    const Anchor& a = anchors[static_cast<std::size_t>(index)];
    // Each value is divided by its scale and multiplied by the anchor size, and centers are then
    // shifted by the anchor center. With a scale of 128 and anchors of size 1, a raw x of 64 moves
    // the center right by 0.5.
    const double xCenter = rawBoxes[o] / options.xScale * a.w + a.xCenter;
    const double yCenter = rawBoxes[o + 1] / options.yScale * a.h + a.yCenter;
    const double w = rawBoxes[o + 2] / options.wScale * a.w;
    const double h = rawBoxes[o + 3] / options.hScale * a.h;

    std::vector<double> b(4 + 2 * static_cast<std::size_t>(options.keypointCount));
    // Center and size become corners: a center of 0.5 with a height of 0.2 gives a top of 0.4 and
    // a bottom of 0.6.
    b[0] = yCenter - h / 2;
    b[1] = xCenter - w / 2;
    b[2] = yCenter + h / 2;
    b[3] = xCenter + w / 2;
    for (int k = 0; k < options.keypointCount; ++k) {
        // Keypoints lie valuesPerKeypoint apart, starting at keypointOffset, and only their first
        // two values are used.
        const std::size_t p =
            o + options.keypointOffset + static_cast<std::size_t>(k) * options.valuesPerKeypoint;
        // Keypoints are decoded like the center, scaled and shifted, but have no size.
        b[4 + 2 * k] = rawBoxes[p] / options.xScale * a.w + a.xCenter;
        b[5 + 2 * k] = rawBoxes[p + 1] / options.yScale * a.h + a.yCenter;
    }
    return b;
}

namespace {

// Three-way quicksort with the first element as pivot: smaller scores first, then those equal
// to the pivot in their order, then the greater ones. A NaN score counts as equal, so every
// position comes out exactly once.
std::vector<int> quickSort(const std::vector<int>& positions, const std::vector<double>& scores) {
    // Zero or one position is already sorted, and this ends the recursion.
    if (positions.size() <= 1) {
        return positions;
    }
    const double pivot = scores[positions.front()];
    std::vector<int> smaller, equal, greater;
    for (int p : positions) {
        if (scores[p] < pivot) {
            smaller.push_back(p);
        } else if (scores[p] > pivot) {
            greater.push_back(p);
        } else {
            equal.push_back(p);
        }
    }
    // Only the strictly smaller and greater parts recurse, so duplicates are placed once. Scores
    // 0.7, 0.9, 0.7 give smaller {}, equal {0, 2}, greater {1}, so the order is 0, 2, 1.
    std::vector<int> sorted = quickSort(smaller, scores);
    sorted.insert(sorted.end(), equal.begin(), equal.end());
    const std::vector<int> tail = quickSort(greater, scores);
    sorted.insert(sorted.end(), tail.begin(), tail.end());
    return sorted;
}

}  // namespace

std::vector<Detection> origNms(const std::vector<Detection>& detections, double width,
                               double height) {
    if (detections.empty()) {
        return {};
    }
    const std::size_t n = detections.size();
    // Fractions become pixels so that overlap is measured on the picture's own shape.
    std::vector<double> x1(n), y1(n), x2(n), y2(n), scores(n), area(n);
    std::vector<int> order(n);
    for (std::size_t i = 0; i < n; ++i) {
        const Detection& d = detections[i];
        x1[i] = d.xMin * width;
        x2[i] = (d.xMin + d.width) * width;
        y1[i] = d.yMin * height;
        y2[i] = (d.yMin + d.height) * height;
        scores[i] = d.score;
        area[i] = (x2[i] - x1[i]) * (y2[i] - y1[i]);
        order[i] = static_cast<int>(i);
    }
    // The sort is ascending, so the back of order always holds the highest remaining score.
    order = quickSort(order, scores);

    std::vector<Detection> picked;
    while (!order.empty()) {
        const int p = order.back();
        order.pop_back();
        // The best remaining box is kept before any comparison, so a non-empty input always keeps
        // at least one detection.
        picked.push_back(detections[static_cast<std::size_t>(p)]);
        std::vector<int> kept;
        for (int q : order) {
            // An intersection side clamps at 0 when the boxes do not meet.
            const double w = std::max(0.0, std::min(x2[p], x2[q]) - std::max(x1[p], x1[q]));
            const double h = std::max(0.0, std::min(y2[p], y2[q]) - std::max(y1[p], y1[q]));
            // This is intersection over union. Two 10 × 10 boxes overlapping by 5 × 10 give 50 /
            // 150 ≈ 0.33, which is above 0.3, so the weaker box is dropped.
            const double overlap = w * h / (area[p] + area[q] - w * h);
            // A NaN overlap (zero denominator) compares false and suppresses nothing.
            if (!(overlap > 0.3)) {
                kept.push_back(q);
            }
        }
        // Only boxes that did not overlap the kept one beyond 0.3 remain for the next rounds.
        order = std::move(kept);
    }
    return picked;
}

void removeFixedBox(std::vector<Detection>& detections) {
    // Walking backwards finds the last match first, and only that one is erased.
    for (auto it = detections.rbegin(); it != detections.rend(); ++it) {
        // Rounding to hundredths absorbs small jitter: an xMin of 0.886 rounds to 89.
        if (std::round(100 * it->xMin) == 89 && std::round(100 * it->yMin) == 2 &&
            std::round(100 * it->width) == 9 && std::round(100 * it->height) == 9) {
            // std::next(it).base() is the forward iterator to the element that it refers to.
            detections.erase(std::next(it).base());
            return;
        }
    }
}

double triangleArea(double x1, double y1, double x2, double y2, double x3, double y3) {
    const double minX = std::min({x1, x2, x3});
    const double maxX = std::max({x1, x2, x3});
    const double minY = std::min({y1, y2, y3});
    const double maxY = std::max({y1, y2, y3});
    // Each subtracted term is a right triangle between one side and the box edges. Points (0,0),
    // (2,0), (0,2) give a box of 4 less 2, 0 and 0, which is 2.
    return (maxX - minX) * (maxY - minY) - 0.5 * std::abs((x2 - x3) * (y2 - y3)) -
           0.5 * std::abs((x2 - x1) * (y2 - y1)) - 0.5 * std::abs((x3 - x1) * (y3 - y1));
}

double headTurnPercent(const std::vector<Landmark>& l, bool negate) {
    if (l.size() < 6) {
        return 0.0;
    }
    // Both triangles share landmark 3, so a1 against a2 compares the two sides around that point.
    const double a1 = triangleArea(l[4].x, l[4].y, l[0].x, l[0].y, l[3].x, l[3].y);
    const double a2 = triangleArea(l[5].x, l[5].y, l[1].x, l[1].y, l[3].x, l[3].y);
    // Equal areas give 0. Because of the 0.3 divisor, an a1 share of 0.8 already reaches the cap:
    // (0.8 − 0.5) / 0.3 = 1.
    const double r = (a1 / (a1 + a2) - 0.5) / 0.3;
    double value;
    if (std::isnan(r)) {
        // Both areas 0 (landmarks on one line): no turn can be read, so report none.
        value = 0.0;
    } else if (r > 1) {
        value = 100.0;
    } else if (r < -1) {
        value = -100.0;
    } else {
        value = r * 100;
    }
    // The value != 0 test keeps an unturned head at +0.0 rather than −0.0.
    return negate && value != 0.0 ? -value : value;
}

int maxIndex(std::span<const float> scores) {
    if (scores.empty()) {
        return -1;
    }
    int best = 0;
    for (int i = 1; i < static_cast<int>(scores.size()); ++i) {
        if (scores[i] > scores[best]) {
            best = i;
        }
    }
    return best;
}

}  // namespace verification_engine
