/*
 * Checks the face-detection helpers on hand-built model outputs. Anchors come from the detector's
 * options, and process() turns raw score and box arrays into detections. origNms suppresses
 * overlapping detections, and removeFixedBox drops a box at one fixed spot. headTurnPercent reads
 * the turn from landmark triangles, and maxIndex picks the top class.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "verification_engine/src/ai_service/detector.h"
#include "verification_engine/src/utils/util_face.h"

namespace verification_engine {
namespace {

TEST(Anchors, GridOfTheDetectorInOutputOrder) {
    // There are 896 anchors in all. The first 512 form a 16 × 16 grid with two anchors per cell,
    // centres (i + 0.5) / 16 (0.03125 to 0.96875). The other 384 form an 8 × 8 grid with six per
    // cell, so 517 shares 512's centre 0.0625 and 518 moves on to 0.1875.
    const auto anchors = getAnchors(Detector::anchors());
    ASSERT_EQ(anchors.size(), 896u);
    struct Case {
        int index;
        double x, y;
    } cases[] = {{0, 0.03125, 0.03125},  {1, 0.03125, 0.03125},  {2, 0.09375, 0.03125},
                 {31, 0.96875, 0.03125}, {32, 0.03125, 0.09375}, {511, 0.96875, 0.96875},
                 {512, 0.0625, 0.0625},  {517, 0.0625, 0.0625},  {518, 0.1875, 0.0625},
                 {895, 0.9375, 0.9375}};
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(anchors[c.index].xCenter, c.x) << c.index;
        EXPECT_DOUBLE_EQ(anchors[c.index].yCenter, c.y) << c.index;
    }
    for (const auto& a : anchors) {
        ASSERT_EQ(a.w, 1.0);
        ASSERT_EQ(a.h, 1.0);
    }
    AnchorOption threeStrides = Detector::anchors();
    // Changing the strides list to three entries makes getAnchors return no anchors.
    threeStrides.strides = {16, 32, 32};
    EXPECT_TRUE(getAnchors(threeStrides).empty());
}

struct RawOutputs {
    std::vector<double> boxes = std::vector<double>(896 * 16, 0.0);
    // A raw score of -50 sits far below the minimum, so only the scores a test sets can survive.
    std::vector<double> scores = std::vector<double>(896, -50.0);
};

TEST(Decoding, ScoresPassTheMinimumThroughTheSigmoid) {
    const auto anchors = getAnchors(Detector::anchors());
    RawOutputs raw;
    // sigmoid(log 4) = 4 / 5 = 0.8 is kept, so the minimum is inclusive. 1.386 lies just under log
    // 4 (1.38629…) and is dropped.
    raw.scores[3] = std::log(4.0);  // exactly 0.8
    raw.scores[4] = 1.386;
    raw.scores[5] = 37;
    raw.scores[6] = 500;
    const auto detections = process(Detector::options(), raw.scores, raw.boxes, anchors);
    ASSERT_EQ(detections.size(), 3u);
    EXPECT_DOUBLE_EQ(detections[0].score, 0.8);
    // At 37 and 500 the sigmoid rounds to exactly 1.0 in double precision.
    EXPECT_EQ(detections[1].score, 1.0);
    EXPECT_EQ(detections[2].score, 1.0);

    OptionsFace everything = Detector::options();
    everything.minScore = 0;
    raw.scores[0] = -200;
    const auto all = process(everything, raw.scores, raw.boxes, anchors);
    // The -200 logit comes out as sigmoid(-100), so raw scores are clipped to ±100 before the
    // sigmoid.
    EXPECT_DOUBLE_EQ(all[0].score, 1.0 / (1.0 + std::exp(100.0)));
}

TEST(Decoding, BoxesAndKeypointsRelativeToTheirAnchor) {
    const auto anchors = getAnchors(Detector::anchors());
    const auto& options = Detector::options();
    RawOutputs raw;
    // Each anchor has 16 raw values: centre offset, width, height, then six keypoint x,y pairs.
    // When all are zero, every keypoint lands on the anchor centre and the box collapses.
    const auto zero = decodeBox(raw.boxes, 600, anchors, options);
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(zero[4 + 2 * k], anchors[600].xCenter);
        EXPECT_EQ(zero[5 + 2 * k], anchors[600].yCenter);
    }
    EXPECT_EQ(zero[0], zero[2]);

    // Width 51.2 and height 25.6 decode to 0.2 and 0.1, a division by 256. Around anchor 0's
    // centre 0.03125 this gives xMin 0.03125 − 0.1 and yMin 0.03125 − 0.05, and keypoint x 0.03125
    // + 0.1 = 0.13125.
    raw.boxes[2] = 51.2;
    raw.boxes[3] = 25.6;
    raw.boxes[4] = 25.6;  // keypoint 0, x
    raw.scores[0] = 10;
    const auto detections = process(options, raw.scores, raw.boxes, anchors);
    ASSERT_EQ(detections.size(), 1u);
    EXPECT_NEAR(detections[0].xMin, -0.06875, 1e-15);
    EXPECT_NEAR(detections[0].yMin, -0.01875, 1e-15);
    EXPECT_NEAR(detections[0].width, 0.2, 1e-15);
    EXPECT_NEAR(detections[0].height, 0.1, 1e-15);
    ASSERT_EQ(detections[0].landmarks.size(), 6u);
    EXPECT_DOUBLE_EQ(detections[0].landmarks[0].x, 0.13125);

    // Box or score arrays shorter than the anchors need are rejected with invalid_argument.
    EXPECT_THROW(process(options, raw.scores, std::span(raw.boxes).first(100), anchors),
                 std::invalid_argument);
    EXPECT_THROW(process(options, std::span(raw.scores).first(10), raw.boxes, anchors),
                 std::invalid_argument);
}

// Suppressed on a 1 × 1 picture, so the fractions are the pixel boxes themselves.
Detection pixelBox(double x1, double y1, double x2, double y2, double score) {
    // The fields are score, xMin, yMin, width, height, then landmarks.
    return Detection{score, x1, y1, x2 - x1, y2 - y1, {}};
}

TEST(Suppression, GreedyByScoreWithStrictOverlapThreshold) {
    struct Case {
        std::vector<Detection> input;
        std::vector<double> survivingScores;
    } cases[] = {
        {{}, {}},
        {{pixelBox(0, 0, 100, 100, 0.5)}, {0.5}},
        {{pixelBox(0, 0, 100, 100, 0.95), pixelBox(50, 0, 150, 100, 0.9)}, {0.95}},
        {{pixelBox(0, 0, 100, 100, 0.9), pixelBox(60, 0, 160, 100, 0.95)}, {0.95, 0.9}},
        // Overlap exactly 0.3: 3000 / (10000 + 3000 − 3000).
        {{pixelBox(0, 0, 100, 100, 0.9), pixelBox(0, 0, 100, 30, 0.95)}, {0.95, 0.9}},
        {{pixelBox(0, 0, 10, 10, 0.85), pixelBox(20, 0, 30, 10, 0.99),
          pixelBox(40, 0, 50, 10, 0.9)},
         {0.99, 0.9, 0.85}},
    };
    for (const auto& c : cases) {
        const auto out = origNms(c.input, 1, 1);
        std::vector<double> scores;
        for (const auto& d : out) {
            scores.push_back(d.score);
        }
        EXPECT_EQ(scores, c.survivingScores);
    }

    // Equal scores: the later one in the list is picked first; overlapping, only it survives.
    auto a = pixelBox(0, 0, 10, 10, 1.0), b = pixelBox(50, 0, 60, 10, 1.0);
    EXPECT_EQ(origNms({a, b}, 1, 1), (std::vector<Detection>{b, a}));
    auto c = pixelBox(1, 0, 11, 10, 1.0);
    EXPECT_EQ(origNms({a, c}, 1, 1), (std::vector<Detection>{c}));
    // Zero-size boxes overlap by NaN, which suppresses nothing.
    auto dot = pixelBox(5, 5, 5, 5, 0.9);
    EXPECT_EQ(origNms({dot, dot}, 1, 1).size(), 2u);
}

TEST(Suppression, FixedBoxNearTheTopRightCornerIsDropped) {
    // With a matching box and one 0.0001 further left, only the matching box is removed.
    const Detection fixed{0.9, 0.885, 0.02, 0.09, 0.094, {}};
    Detection kept = fixed;
    kept.xMin = 0.8849;
    std::vector<Detection> list{fixed, kept};
    removeFixedBox(list);
    EXPECT_EQ(list, std::vector<Detection>{kept});

    Detection first = fixed, second = fixed;
    second.score = 0.8;
    list = {first, kept, second};
    removeFixedBox(list);
    // With two matching boxes, the one scored 0.8 is removed and the first stays.
    EXPECT_EQ(list, (std::vector<Detection>{first, kept}));
}

// Landmarks 4 and 5 at the origin, 3 below it, 0 and 1 along the top: the two triangles have
// areas a1 / 2 and a2 / 2.
std::vector<Landmark> faceWithShares(double a1, double a2) {
    // Landmarks 4 and 5 sit at the origin, 3 at (0, 1), and 0 and 1 on the x-axis.
    return {{a1, 0}, {a2, 0}, {0.5, 0.5}, {0, 1}, {0, 0}, {0, 0}};
}

TEST(HeadTurn, ShareOfTheLeftTriangleGivesTheTurn) {
    EXPECT_NEAR(triangleArea(0, 0, 1, 1, 0.2, 0.8), 0.34, 1e-12);
    EXPECT_NEAR(triangleArea(0, 0.5, 0.5, 0, 1, 1), 0.375, 1e-12);

    // A 0.65 share of the left triangle gives 50, and the flag flips the sign; shares of 0.9 and
    // 0.1 reach the ±100 limits.
    EXPECT_NEAR(headTurnPercent(faceWithShares(0.65, 0.35), false), 50, 1e-9);
    EXPECT_NEAR(headTurnPercent(faceWithShares(0.65, 0.35), true), -50, 1e-9);
    EXPECT_EQ(headTurnPercent(faceWithShares(0.9, 0.1), false), 100);
    EXPECT_EQ(headTurnPercent(faceWithShares(0.1, 0.9), false), -100);
    EXPECT_EQ(headTurnPercent(faceWithShares(0.5, 0.5), false), 0);
    // Degenerate landmarks: both areas 0.
    EXPECT_EQ(headTurnPercent(faceWithShares(0, 0), false), 0);
    // An empty landmark list gives 0 instead of failing.
    EXPECT_EQ(headTurnPercent({}, false), 0);
}

TEST(HighestScore, TiesAndNaNKeepTheEarlierPosition) {
    const std::vector<float> tie{0.1f, 0.4f, 0.4f};
    EXPECT_EQ(maxIndex(tie), 1);
    const std::vector<float> nan{0.3f, NAN, 0.2f};
    // A NaN never compares as larger, so it never takes the lead.
    EXPECT_EQ(maxIndex(nan), 0);
    const std::vector<float> late{0, 0, 0, 0, 0, 0.9f};
    EXPECT_EQ(maxIndex(late), 5);
    // An empty list gives -1.
    EXPECT_EQ(maxIndex({}), -1);
}

}  // namespace
}  // namespace verification_engine
