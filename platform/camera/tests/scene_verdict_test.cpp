// The face scenes judged by the real engine (the shipped detector, the stand-in liveness
// classifier) on frames as the simulated front camera delivers them, on both platforms: the
// straight face passes, the turned faces read beyond the 50 that marks a head turn, each to
// the side its name says on that platform.
#include <gtest/gtest.h>

#include <QTest>

#include <cmath>

#include "camera_test_helpers.h"
#include "frame_reader.h"
#include "platform/camera/face_scenes.h"
#include "platform/camera/simulated_camera.h"
#include "verification_engine/src/face_validation.h"
#include "verification_engine/tests/engine_fixture.h"

namespace {

using namespace camera_test;
using platform::CameraImage;
using platform::OperatingSystem;
using platform::SimulatedScene;
using verification_engine::FaceValidation;

const QString kPortrait = QStringLiteral(SCENE_TEST_SHARED_DIR "/fixtures/face.png");

struct Verdicts {
    std::string detection;
    double percent = std::nan("");
    std::string liveness;
    QImage window;  // the picture of the capture window that the detection judged
};

// Where the face window of a 390 x 844 screen (0, 173, 390, 498) lies in an upright 720 x 1280
// frame that covers the screen.
const QRect kFaceWindowInFrame(64, 262, 591, 755);

std::string platformName(OperatingSystem os) {
    switch (os) {
        case OperatingSystem::ios:
            return " on iOS";
        case OperatingSystem::android:
            return " on Android";
        case OperatingSystem::other:
            break;
    }
    return " on neither platform";
}

class SceneVerdictTest : public verification_engine::testing::EngineTest {
protected:
    verification_engine::EngineEnvironment realEnvironment(OperatingSystem os) {
        platform->setOperatingSystem(os);
        verification_engine::EngineEnvironment env = environment();
        env.assets = std::make_shared<verification_engine::FolderAssetLoader>(
            QStringLiteral(SCENE_TEST_ASSET_DIR));
        env.interpreters = verification_engine::tfliteInterpreterFactory();
        env.clock = std::make_shared<verification_engine::SteadyClock>();
        return env;
    }

    // One frame of the scene from the simulated front camera of `os`, judged as the face
    // screens judge it on a phone of that screen size.
    Verdicts judge(const SimulatedScene& scene, OperatingSystem os,
                   const QSizeF& screen = QSizeF(390, 844)) {
        platform::SimulatedCameraOptions options;
        options.operatingSystem = os;
        platform::SimulatedCameraService service(std::move(options));
        const platform::CameraDescription front = service.availableCameras().cameras.at(1);
        service.setScene(QString::fromStdString(front.name), scene);
        auto camera = service.createController(front, platform::ResolutionPreset::high, false);
        EXPECT_TRUE(initialise(*camera));
        std::optional<CameraImage> frame;
        camera->startImageStream([&](const CameraImage& image) { frame = image; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return frame.has_value(); }, 5000));
        camera->release();
        if (!frame) {
            return {};
        }

        auto config = std::make_shared<verification_engine::SdkConfig>();
        config->screenSize = {screen.width(), screen.height()};
        config->maskView = {0, 173, screen.width(), screen.height() - 346};
        config->cameraDescription = front;
        Verdicts verdicts;
        FaceValidation controller(
            realEnvironment(os), config,
            [&](const std::vector<verification_engine::Detection>&, const QImage& window, bool,
                const std::string& name, const std::string&, double percent) {
                if (verdicts.detection.empty()) {
                    verdicts.detection = name;
                    verdicts.percent = percent;
                    verdicts.window = window;
                }
            },
            [&](bool, const std::string& name, const std::string&) {
                if (verdicts.liveness.empty()) {
                    verdicts.liveness = name;
                }
            });
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while ((verdicts.detection.empty() || verdicts.liveness.empty()) &&
               std::chrono::steady_clock::now() < deadline) {
            controller.runDetect(*frame);
            dispatcher->waitAndRun(20);
        }
        return verdicts;
    }
};

// On every platform setting the window picture, which the capture mode hands the host, is the
// scene as it stands, whatever layout the camera delivers its frames in.
TEST_F(SceneVerdictTest, StraightFacePassesAndTurnedFacesReadAsTurnsOnEveryPlatform) {
    struct Case {
        const char* label;
        SimulatedScene (*make)(OperatingSystem);
        int side;  // -1 a left turn (below -50), 1 a right turn (above 50), 0 neither
    } cases[] = {
        {"straight", [](OperatingSystem) { return platform::straightFaceScene(kPortrait); }, 0},
        {"turned left",
         [](OperatingSystem os) { return platform::faceTurnedLeftScene(kPortrait, os); }, -1},
        {"turned right",
         [](OperatingSystem os) { return platform::faceTurnedRightScene(kPortrait, os); }, 1},
    };
    for (OperatingSystem os :
         {OperatingSystem::ios, OperatingSystem::android, OperatingSystem::other}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.label) + platformName(os));
            const SimulatedScene scene = c.make(os);
            ASSERT_TRUE(scene.loadError.isEmpty()) << scene.loadError.toStdString();
            const Verdicts verdicts = judge(scene, os);
            EXPECT_EQ(verdicts.detection, "VALID");
            EXPECT_EQ(verdicts.liveness, "VALID");
            const QImage expected =
                scene.picture.copy(kFaceWindowInFrame).convertToFormat(QImage::Format_RGB32);
            EXPECT_LT(
                meanDifference(verdicts.window.convertToFormat(QImage::Format_RGB32), expected),
                6.0);
            // Compared strictly, as the recording page compares.
            switch (c.side) {
                case -1:
                    EXPECT_LT(verdicts.percent, -50);
                    break;
                case 1:
                    EXPECT_GT(verdicts.percent, 50);
                    break;
                default:
                    EXPECT_LT(std::abs(verdicts.percent), 50);
            }
        }
    }
}

// Made for the screen they are filmed on, the faces pass and turn on the smallest, the largest
// and common phone screens, narrow and wide, short and tall.
TEST_F(SceneVerdictTest, OnEveryPhoneScreenTheStraightFacePassesAndTheTurnedFacesTurn) {
    const QSizeF screens[] = {{320, 568}, {320, 640}, {320, 844}, {320, 932},
                              {375, 667}, {430, 568}, {430, 932}};
    const OperatingSystem os = OperatingSystem::android;
    for (const QSizeF& screen : screens) {
        SCOPED_TRACE(
            QStringLiteral("%1 x %2").arg(screen.width()).arg(screen.height()).toStdString());
        const Verdicts straight =
            judge(platform::straightFaceScene(kPortrait, {}, screen), os, screen);
        EXPECT_EQ(straight.detection, "VALID");
        EXPECT_EQ(straight.liveness, "VALID");
        EXPECT_LT(std::abs(straight.percent), 50);
        const Verdicts left =
            judge(platform::faceTurnedLeftScene(kPortrait, os, {}, screen), os, screen);
        EXPECT_EQ(left.detection, "VALID");
        EXPECT_LT(left.percent, -50);
        const Verdicts right =
            judge(platform::faceTurnedRightScene(kPortrait, os, {}, screen), os, screen);
        EXPECT_EQ(right.detection, "VALID");
        EXPECT_GT(right.percent, 50);
    }
}

TEST(FaceScenesTest, AnUnreadablePortraitGivesASceneThatSaysWhy) {
    const SimulatedScene scene = platform::straightFaceScene(QStringLiteral("/nonexistent.png"));
    EXPECT_TRUE(scene.loadError.contains("/nonexistent.png")) << scene.loadError.toStdString();
    EXPECT_TRUE(
        platform::faceScenePicture({}, platform::HeadTurn::left, OperatingSystem::ios).isNull());
}

}  // namespace
