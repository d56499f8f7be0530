// The engine over the real runtime: the shipped face-detection model and the stand-in
// classifiers, whose colour rules decide their classes (a mainly green picture is a hand, a
// mainly blue card the front of a CCCD, and so on).
#include <QPainter>

#include "verification_engine/src/ai_service/detector.h"
#include "verification_engine/src/ai_service/face_liveness.h"
#include "verification_engine/src/card_validation.h"
#include "verification_engine/src/face_validation.h"
#include "verification_engine/src/utils/util_face.h"
#include "verification_engine/tests/engine_fixture.h"
#include "verification_engine/tests/test_frames.h"

namespace verification_engine {
namespace {

// Converted to RGBA8888 so the byte loops in tinted and the frame builders can assume four bytes
// per pixel in R, G, B, A order.
QImage facePicture() {
    QImage picture(QStringLiteral(ENGINE_TEST_SHARED_DIR "/fixtures/face.png"));
    return picture.convertToFormat(QImage::Format_RGBA8888);
}

QImage plain(QColor colour, int width = 320, int height = 240) {
    QImage picture(width, height, QImage::Format_RGBA8888);
    picture.fill(colour);
    return picture;
}

// Every pixel's channels scaled (and shifted), as a tinted or darkened photo.
QImage tinted(const QImage& source, double r, double g, double b, int shiftG = 0) {
    // Works on a copy, and assumes a 4-byte RGBA source such as facePicture gives; alpha (byte 3)
    // is left alone.
    QImage out = source.copy();
    for (int y = 0; y < out.height(); ++y) {
        auto* px = out.scanLine(y);
        for (int x = 0; x < out.width(); ++x, px += 4) {
            // Each channel is capped at 255 before narrowing. Example with tinted(face, 0.3, 1.0,
            // 0.3, 60): a pixel (200, 150, 120) becomes (60, 210, 36).
            px[0] = static_cast<std::uint8_t>(std::min(255.0, px[0] * r));
            px[1] = static_cast<std::uint8_t>(std::min(255.0, px[1] * g + shiftG));
            px[2] = static_cast<std::uint8_t>(std::min(255.0, px[2] * b));
        }
    }
    return out;
}

// The engine fixture's loop, clock and console, with the build's assets and the real runtime.
class ModelTest : public testing::EngineTest {
protected:
    // Every test here runs with the platform set to iOS, which matches the BGRA frames that
    // bgraFrame builds.
    ModelTest() { platform->setOperatingSystem(platform::OperatingSystem::ios); }

    // Starts from the fixture's environment and replaces the assets, interpreter factory and clock
    // with real ones. Passing a missing folder as assetDir makes every model load fail.
    EngineEnvironment realEnvironment(const QString& assetDir = ENGINE_TEST_ASSET_DIR) {
        EngineEnvironment env = environment();
        env.assets = std::make_shared<FolderAssetLoader>(assetDir);
        env.interpreters = tfliteInterpreterFactory();
        env.clock = std::make_shared<SteadyClock>();
        return env;
    }
};

TEST_F(ModelTest, DetectorFindsTheFixtureFaceAndNothingElse) {
    Detector detector(realEnvironment());
    // Model loading is queued on the fixture's dispatcher, so a prediction made before runPending
    // fails and logs once.
    EXPECT_FALSE(detector.predict(facePicture()));  // not loaded yet
    EXPECT_EQ(logCount("Interpreter not initialized"), 1);
    dispatcher->runPending();

    const auto faces = detector.predict(facePicture());
    ASSERT_TRUE(faces);
    ASSERT_EQ(faces->size(), 1u);
    const Detection& face = faces->front();
    EXPECT_NEAR(face.xMin, 0.335, 0.01);
    EXPECT_NEAR(face.yMin, 0.143, 0.01);
    EXPECT_NEAR(face.width, 0.208, 0.01);
    EXPECT_NEAR(face.height, 0.208, 0.01);
    EXPECT_GT(face.score, 0.8);
    EXPECT_EQ(face.landmarks.size(), 6u);

    // A plain grey picture gives an empty list rather than a failure.
    EXPECT_EQ(detector.predict(plain(QColor(128, 128, 128)))->size(), 0u);
}

TEST_F(ModelTest, LivenessClassesOfTheStandInModel) {
    FaceLiveness liveness(realEnvironment());
    dispatcher->runPending();
    // The mask picture is blackened over its lower half, and the glasses picture below over its
    // upper half.
    QImage mask = plain(QColor(150, 150, 150));
    QPainter(&mask).fillRect(0, 120, 320, 120, Qt::black);
    QImage glasses = plain(QColor(150, 150, 150));
    QPainter(&glasses).fillRect(0, 0, 320, 120, Qt::black);
    struct Case {
        QImage picture;
        int position;
    } cases[] = {
        {facePicture(), 0}, {plain(QColor(40, 200, 40)), 1}, {mask, 2},
        {glasses, 3},       {plain(QColor(20, 20, 20)), 4},  {plain(QColor(240, 240, 240)), 5}};
    for (const auto& c : cases) {
        const auto scores = liveness.predict(c.picture);
        ASSERT_TRUE(scores);
        ASSERT_EQ(scores->size(), 6u);
        // Each case names the position of the highest of the six liveness scores.
        EXPECT_EQ(maxIndex(*scores), c.position);
    }
}

TEST_F(ModelTest, FaceControllerVerdictsOnPictures) {
    // Two copies of the fixture face are drawn side by side, at x 0 and x 512.
    QImage two(1024, 512, QImage::Format_RGBA8888);
    {
        QPainter painter(&two);
        painter.drawImage(0, 0, facePicture());
        painter.drawImage(512, 0, facePicture());
    }
    struct Case {
        const char* label;
        QImage picture;
        MaskView window;
        const char* detection;
        const char* liveness;
    } cases[] = {
        {"face filling the window", facePicture(), {130, 40, 190, 190}, "VALID", "VALID"},
        {"face small in the window", facePicture(), {0, 0, 512, 512}, "VALID", "SMALL_FACE"},
        {"two faces in the frame", two, {130, 40, 190, 190}, "TWO_FACE", "TWO_FACE"},
        {"no face",
         plain(QColor(128, 128, 128), 512, 512),
         {130, 40, 190, 190},
         "NO_FACE",
         "NO_FACE"},
        {"green face",
         tinted(facePicture(), 0.3, 1.0, 0.3, 60),
         {130, 40, 190, 190},
         "VALID",
         "HAND"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto config = std::make_shared<SdkConfig>();
        // Each case gets a fresh config sized to its own picture, using the front lens.
        config->screenSize = {static_cast<double>(c.picture.width()),
                              static_cast<double>(c.picture.height())};
        config->maskView = c.window;
        config->cameraDescription.lensDirection = platform::CameraLensDirection::front;
        std::vector<std::string> detections, liveness;
        FaceValidation controller(
            realEnvironment(), config,
            [&](const std::vector<Detection>&, const QImage&, bool, const std::string& name,
                const std::string&, double) { detections.push_back(name); },
            [&](bool, const std::string& name, const std::string&) { liveness.push_back(name); });
        // The same frame is fed again on every turn until the liveness callback fires or 20
        // seconds pass. Only the first verdict of each callback is compared.
        const auto frame = testing::bgraFrame(c.picture);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (liveness.empty() && std::chrono::steady_clock::now() < deadline) {
            controller.runDetect(frame);
            dispatcher->waitAndRun(20);
        }
        ASSERT_FALSE(detections.empty());
        ASSERT_FALSE(liveness.empty());
        EXPECT_EQ(detections.front(), c.detection);
        EXPECT_EQ(liveness.front(), c.liveness);
    }
}

// Keeps three parallel lists, one entry per takePicture call, so the tests read the latest verdict
// with back().
class RecordingCallBack final : public CardValidationCallBack {
public:
    void takePicture(const QImage& image, std::optional<CardValidationClass> result,
                     bool isValid) override {
        images.push_back(image);
        results.push_back(result);
        accepted.push_back(isValid);
    }
    std::vector<QImage> images;
    std::vector<std::optional<CardValidationClass>> results;
    std::vector<bool> accepted;
};

TEST_F(ModelTest, CardControllerVerdictsOnColouredCards) {
    using C = CardValidationClass;
    struct Case {
        QColor colour;
        ValidationStep step;
        C result;
        bool accepted;
    } cases[] = {
        {QColor(30, 40, 200), ValidationStep::CARDFRONT, C::valid_front_CCCD, true},
        {QColor(30, 40, 200), ValidationStep::CARDBACK, C::invalid_SIDE, false},
        {QColor(200, 40, 30), ValidationStep::CARDBACK, C::valid_back_CCCD, true},
        {QColor(200, 40, 30), ValidationStep::CARDFRONT, C::invalid_SIDE, false},
        {QColor(40, 200, 30), ValidationStep::CARDFRONT, C::valid_PASSPORT, true},
        {QColor(40, 200, 30), ValidationStep::CARDBACK, C::valid_PASSPORT, true},
        {QColor(240, 240, 240), ValidationStep::CARDFRONT, C::invalid_spotlight_CCCD_front, false},
        {QColor(120, 120, 120), ValidationStep::CARDFRONT, C::invalid_background, false},
    };
    auto config = std::make_shared<SdkConfig>();
    config->screenSize = {390, 844};
    config->maskView = {16, 210, 358, 228};
    auto callBack = std::make_shared<RecordingCallBack>();
    CardValidation controller(realEnvironment(), config, callBack);
    // This first frame arrives before the loop has run, so it is still reported, but with no
    // class.
    controller.detect(testing::bgraFrame(plain(Qt::blue, 720, 1280)));
    ASSERT_EQ(callBack->results.size(), 1u);
    EXPECT_FALSE(callBack->results[0]);  // the model loads once the loop turns
    dispatcher->runPending();

    for (const auto& c : cases) {
        // The controller holds the shared config, so changing the step between frames takes effect
        // on the next detect.
        config->validationStep = c.step;
        controller.detect(testing::bgraFrame(plain(c.colour, 720, 1280)));
        ASSERT_TRUE(callBack->results.back());
        EXPECT_EQ(*callBack->results.back(), c.result) << toString(c.result);
        EXPECT_EQ(callBack->accepted.back(), c.accepted) << toString(c.result);
        // The card window of 543 × 346 pixels, covering 640 × 480.
        EXPECT_EQ(callBack->images.back().size(), QSize(753, 480)) << toString(c.result);
    }
}

// With no models present, every frame is dropped without a callback.
TEST_F(ModelTest, MissingModelsAreLoggedOnceAndDropFrames) {
    auto config = std::make_shared<SdkConfig>();
    config->screenSize = {512, 512};
    config->maskView = {0, 0, 512, 512};
    int callbacks = 0;
    FaceValidation controller(
        realEnvironment("/nonexistent"), config, [&](auto&&...) { ++callbacks; },
        [&](auto&&...) { ++callbacks; });
    const auto frame = testing::bgraFrame(facePicture());
    for (int i = 0; i < 5; ++i) {
        controller.runDetect(frame);
        dispatcher->waitAndRun(20);
    }
    EXPECT_EQ(callbacks, 0);
    // Two interpreter errors are logged in all, not one per frame.
    EXPECT_EQ(logCount("Error while creating interpreter: "), 2);
}

}  // namespace
}  // namespace verification_engine
