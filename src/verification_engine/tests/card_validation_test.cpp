/*
 * Tests the card classifier. cardVerdict is checked directly on score lists, and a CardValidation
 * controller is driven with a fake card model whose output the test sets through `scores` and can
 * make throw through `failing`. Every result reaches a recording callback, so each test asserts
 * how many calls arrived and what each carried. Detections give a result only after the pending UI
 * tasks have run, which loaded() does. Picture sizes follow from cropping to the mask view, then
 * resizing to cover 640 × 480.
 */
#include <QImageWriter>
#include <QTemporaryDir>

#include "verification_engine/src/card_validation.h"
#include "verification_engine/tests/engine_fixture.h"
#include "verification_engine/tests/test_frames.h"

namespace verification_engine {
namespace {

using C = CardValidationClass;

// The given position gets `value` and the other 25 get 0.01, so it is the single highest score
// unless `value` is lower.
std::vector<float> peakAt(int position, float value = 0.9f) {
    std::vector<float> scores(26, 0.01f);
    scores[static_cast<std::size_t>(position)] = value;
    return scores;
}

// Each case sets one peak, and the expected class follows its position. A class meant for the
// other side is refused as invalid_SIDE.
TEST(CardVerdict, SideRuleOnTheHighestScore) {
    struct Case {
        std::vector<float> scores;
        ValidationStep step;
        C result;
        bool isValid;
    } cases[] = {
        {peakAt(25), ValidationStep::CARDFRONT, C::valid_PASSPORT, true},
        {peakAt(25), ValidationStep::CARDBACK, C::valid_PASSPORT, true},
        {peakAt(4), ValidationStep::CARDFRONT, C::invalid_SIDE, false},
        {peakAt(1), ValidationStep::CARDBACK, C::invalid_SIDE, false},
        {peakAt(18), ValidationStep::CARDBACK, C::valid_back_chip, true},
        {peakAt(7), ValidationStep::CARDFRONT, C::invalid_cut_edge_CCCD_front, false},
        {peakAt(0, 0.02f), ValidationStep::CARDFRONT, C::invalid_background, false},
    };
    for (const auto& c : cases) {
        const auto verdict = cardVerdict(c.scores, c.step);
        ASSERT_TRUE(verdict);
        EXPECT_EQ(verdict->result, c.result) << toString(c.result);
        EXPECT_EQ(verdict->isValid, c.isValid) << toString(c.result);
    }
    // Positions 1 and 3 share the highest score, and the expected verdict is the class of the
    // earlier position, 1.
    auto tie = peakAt(1);
    tie[3] = tie[1];
    EXPECT_EQ(cardVerdict(tie, ValidationStep::CARDFRONT)->result, C::valid_front_CCCD);
    // An empty score list gives no verdict at all.
    EXPECT_FALSE(cardVerdict({}, ValidationStep::CARDFRONT));
}

struct Picture {
    QImage image;
    std::optional<CardValidationClass> result;
    bool isValid;
};

// Keeps every callback call, with its picture, class and validity, in arrival order.
class RecordingCallBack final : public CardValidationCallBack {
public:
    void takePicture(const QImage& image, std::optional<CardValidationClass> result,
                     bool isValid) override {
        calls.push_back({image, result, isValid});
    }
    std::vector<Picture> calls;
};

class CardValidationTest : public testing::EngineTest {
protected:
    CardValidationTest() {
        // The fake card model takes a 1 × 32 × 32 × 3 input and returns one row of 26 scores. It
        // reads the fixture's `scores` and `failing` on each run, so a test can change them
        // between detections.
        factory->specs["card"] = {{1, 32, 32, 3}, {{1, 26}}, [this](const std::vector<float>&) {
                                      if (failing) {
                                          throw std::runtime_error("model run failed");
                                      }
                                      return std::vector<std::vector<float>>{scores};
                                  }};
        // The mask covers the whole 400 × 300 screen, so the crop is the full frame.
        config->screenSize = {400, 300};
        config->maskView = {0, 0, 400, 300};
        config->validationStep = ValidationStep::CARDFRONT;
    }

    std::unique_ptr<CardValidation> loaded() {
        auto controller = std::make_unique<CardValidation>(environment(), config, callBack);
        // Running the pending UI tasks lets the model finish loading before the controller is
        // used.
        dispatcher->runPending();
        return controller;
    }

    void expectNoPicture(std::size_t calls) {
        ASSERT_EQ(callBack->calls.size(), calls);
        // An empty call carries a null image, no class and false.
        EXPECT_TRUE(callBack->calls.back().image.isNull());
        EXPECT_FALSE(callBack->calls.back().result);
        EXPECT_FALSE(callBack->calls.back().isValid);
    }

    std::vector<float> scores = peakAt(1);
    std::atomic<bool> failing{false};
    std::shared_ptr<SdkConfig> config = std::make_shared<SdkConfig>();
    std::shared_ptr<RecordingCallBack> callBack = std::make_shared<RecordingCallBack>();
    platform::CameraImage frame = testing::bgraFrame(QImage(400, 300, QImage::Format_RGBA8888));
};

TEST_F(CardValidationTest, ChecksBeforeTheModelHasLoadedReportNoPicture) {
    CardValidation controller(environment(), config, callBack);
    // No pending task has run yet, so this check gets an immediate empty call.
    controller.detect(frame);
    expectNoPicture(1);
    dispatcher->runPending();
    controller.detect(frame);
    ASSERT_EQ(callBack->calls.size(), 2u);
    EXPECT_EQ(callBack->calls[1].result, C::valid_front_CCCD);
    EXPECT_TRUE(callBack->calls[1].isValid);
    // The full 400 × 300 crop, scaled by 1.6, covers 640 × 480 exactly.
    EXPECT_EQ(callBack->calls[1].image.size(), QSize(640, 480));
}

TEST_F(CardValidationTest, RefusedCardsKeepTheirPicture) {
    auto controller = loaded();
    // Position 4 is a back-side class, so on the front step it is refused, yet the picture is
    // still delivered.
    scores = peakAt(4);
    controller->detect(frame);
    ASSERT_EQ(callBack->calls.size(), 1u);
    EXPECT_EQ(callBack->calls[0].result, C::invalid_SIDE);
    EXPECT_FALSE(callBack->calls[0].isValid);
    EXPECT_EQ(callBack->calls[0].image.size(), QSize(640, 480));
    // The controller reads the same config object, so changing the step here applies to the next
    // detection.
    config->validationStep = ValidationStep::CARDBACK;
    controller->detect(frame);
    EXPECT_EQ(callBack->calls[1].result, C::valid_back_CMND);
    EXPECT_TRUE(controller->validation(C::valid_back_CMND));
}

TEST_F(CardValidationTest, EveryFailureEndsInExactlyOneEmptyCall) {
    auto controller = loaded();
    auto jpeg = frame;
    jpeg.format = platform::ImageFormatGroup::jpeg;
    // A camera frame in JPEG format is refused.
    controller->detect(jpeg);
    expectNoPicture(1);

    auto broken = frame;
    // A plane without a width cannot be read.
    broken.planes[0].width.reset();
    controller->detect(broken);
    expectNoPicture(2);

    config->maskView = {0, 0, 0, 0};  // empty crop
    controller->detect(frame);
    expectNoPicture(3);
    config->maskView = {0, 0, 400, 300};

    // A throwing model run still ends in exactly one empty call.
    failing = true;
    controller->detect(frame);
    expectNoPicture(4);
    failing = false;

    // No scores give no verdict, as in the first test.
    scores.clear();  // a model that gives no scores
    controller->detect(frame);
    expectNoPicture(5);

    QTemporaryDir dir;
    // A missing file and a file that is not a picture end the same way.
    controller->detectFromFile(dir.filePath("missing.jpg"));
    expectNoPicture(6);
    QFile text(dir.filePath("notes.jpg"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a picture");
    text.close();
    controller->detectFromFile(text.fileName());
    expectNoPicture(7);
}

TEST_F(CardValidationTest, PhotosStandUprightByTheirOrientation) {
    auto controller = loaded();
    // 300 × 400 pixels stored, tagged to be shown turned a quarter: upright it is 400 × 300.
    QTemporaryDir dir;
    const QString path = dir.filePath("photo.jpg");
    QImage stored(300, 400, QImage::Format_RGB32);
    stored.fill(Qt::gray);
    QImageWriter writer(path, "jpeg");
    writer.setTransformation(QImageIOHandler::TransformationRotate90);
    ASSERT_TRUE(writer.write(stored));

    config->screenSize = {400, 300};
    config->maskView = {0, 0, 200, 300};
    controller->detectFromFile(path);
    ASSERT_EQ(callBack->calls.size(), 1u);
    EXPECT_EQ(callBack->calls[0].result, C::valid_front_CCCD);
    // The left half of the upright picture, 200 × 300, resized to cover 640 × 480.
    EXPECT_EQ(callBack->calls[0].image.size(), QSize(640, 960));
}

TEST_F(CardValidationTest, AndroidUsesTheGpuDelegateAndTurnsFramesByTheCamera) {
    platform->setOperatingSystem(platform::OperatingSystem::android);
    auto controller = loaded();
    // lastOptions keeps the options the factory last received for the card model, so the delegate
    // settings can be checked.
    const auto& options = factory->lastOptions["card"];
    ASSERT_TRUE(options.gpuDelegate);
    EXPECT_EQ(options.gpuDelegate->inferencePriority1, 2);
    EXPECT_EQ(options.gpuDelegate->experimentalFlags, 1);
    EXPECT_EQ(options.gpuDelegate->maxDelegatedPartitions, 1);

    // The portrait screen and mask match the frame once the 90° sensor orientation has turned it.
    config->screenSize = {300, 400};
    config->maskView = {0, 0, 300, 400};
    platform::CameraDescription camera;
    camera.sensorOrientation = 90;
    controller->changeCamera(camera);
    controller->detect(frame);  // 400 × 300 turned to 300 × 400
    ASSERT_EQ(callBack->calls.size(), 1u);
    // The 300 × 400 crop scaled by 640 / 300 ≈ 2.13 covers 640 × 480 with a height of 853.
    EXPECT_EQ(callBack->calls[0].image.size(), QSize(640, 853));

    // A controller built on iOS loads without a GPU delegate.
    platform->setOperatingSystem(platform::OperatingSystem::ios);
    CardValidation onIos(environment(), config, callBack);
    dispatcher->runPending();
    EXPECT_FALSE(factory->lastOptions["card"].gpuDelegate);
}

TEST_F(CardValidationTest, AGpuDelegateThatFailsFallsBackToTheProcessor) {
    platform->setOperatingSystem(platform::OperatingSystem::android);
    // The fake factory refuses the delegate, so loading must retry without one and log the
    // fallback once.
    factory->refuseGpuDelegate = true;
    auto controller = loaded();
    EXPECT_FALSE(factory->lastOptions["card"].gpuDelegate);
    EXPECT_EQ(logCount("GPU delegate failed, running on the processor: "), 1);
    EXPECT_EQ(logCount("Error while creating interpreter: "), 0);
    controller->detect(frame);
    ASSERT_EQ(callBack->calls.size(), 1u);
    EXPECT_EQ(callBack->calls[0].result, C::valid_front_CCCD);
}

TEST_F(CardValidationTest, ModelWithTheWrongNumberOfClassesFailsAtLoad) {
    // The model reports 25 classes instead of 26, so the load is refused.
    factory->specs["card"].outputShapes = {{1, 25}};
    auto controller = loaded();
    EXPECT_EQ(logCount("Error while creating interpreter: "), 1);
    controller->detect(frame);
    expectNoPicture(1);
    // The factory's live count stays 0 after the refused load.
    EXPECT_EQ(factory->live, 0);
}

}  // namespace
}  // namespace verification_engine
