// The demo's F2 key: the filming simulated camera moves to its next scene, round and round; a
// lens the command line gave a scene keeps it.
#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>

#include "demo/scene_keys.h"
#include "platform/camera/card_scenes.h"
#include "platform/camera/face_scenes.h"

namespace {

using platform::OperatingSystem;

const QString kPortrait = QStringLiteral(SCENE_KEYS_SHARED_DIR "/fixtures/face.png");
const QString kCardFront = QStringLiteral(SCENE_KEYS_SCENE_DIR "/card-front.png");
const QString kCardBack = QStringLiteral(SCENE_KEYS_SCENE_DIR "/card-back.png");

bool initialise(platform::CameraController& camera) {
    std::optional<platform::CameraStatus> done;
    camera.initialize([&](platform::CameraStatus status) { done = status; });
    // True only if the callback runs within 5 s and the status it passes holds no value.
    return QTest::qWaitFor([&] { return done.has_value(); }, 5000) && !done->has_value();
}

// On the smallest screen, where every scene is laid out for its window.
TEST(SceneKeysTest, F2MovesTheFilmingCameraThroughItsScenesLaidOutForTheWindow) {
    const QSizeF screen(320, 568);
    platform::SimulatedCameraService service;
    auto cycles = demo::demoSceneCycles(service, {}, OperatingSystem::ios, kCardFront, kCardBack,
                                        kPortrait, screen);
    // One cycle per simulated camera; each starts on the first scene of its cycle.
    ASSERT_EQ(cycles.size(), 2u);
    const auto cameras = service.availableCameras().cameras;
    for (const auto& cycle : cycles) {
        service.setScene(cycle.cameraName, cycle.scenes.front());
    }
    // The cycles are moved out through this factory, so the local vector must not be read after
    // this line.
    demo::SceneKeys keys(&service, [&] { return std::move(cycles); });
    QWidget window;
    // F2 clicks on the window reach the keys only through this event filter.
    window.installEventFilter(&keys);
    window.show();

    // Index 1 is the camera whose cycle holds the face pictures; index 0 holds the cards.
    auto front = service.createController(cameras.at(1), platform::ResolutionPreset::high, false);
    ASSERT_TRUE(initialise(*front));
    const auto face = [&](platform::HeadTurn turn) {
        return platform::faceScenePicture(QImage(kPortrait), turn, OperatingSystem::ios, {},
                                          screen);
    };
    const QImage straight = face(platform::HeadTurn::straight);
    const QImage left = face(platform::HeadTurn::left);
    const QImage right = face(platform::HeadTurn::right);
    const auto shows = [&](const QImage& expected) {
        // Polls for up to 2 s, because a scene change reaches the preview after the key event
        // returns.
        return QTest::qWaitFor([&] { return front->previewImage() == expected; }, 2000);
    };
    EXPECT_TRUE(shows(straight));
    // Three presses run straight, then left, then right, then back to straight: the cycle wraps
    // round.
    for (const QImage* next : {&left, &right, &straight}) {
        QTest::keyClick(&window, Qt::Key_F2);
        EXPECT_TRUE(shows(*next));
    }

    // The back camera is not filming: its cycle stays where it was.
    auto back = service.createController(cameras.at(0), platform::ResolutionPreset::high, false);
    ASSERT_TRUE(initialise(*back));
    // Still the first card scene, because F2 moved only the camera that was filming.
    EXPECT_EQ(back->previewImage(), platform::cardScenePicture(QImage(kCardFront), screen));
}

TEST(SceneKeysTest, ALensGivenOnTheCommandLineKeepsItsScene) {
    platform::SimulatedCameraService service;
    const auto cycles =
        demo::demoSceneCycles(service, {"front=colour:#ff0000"}, OperatingSystem::android,
                              kCardFront, kCardBack, kPortrait, platform::kSceneScreen);
    // The front lens got a scene from the command line, so only the back lens has a cycle: the
    // card's two sides.
    ASSERT_EQ(cycles.size(), 1u);
    EXPECT_EQ(cycles.front().cameraName, "simulated-back");
    EXPECT_EQ(cycles.front().scenes.size(), 2u);
}

}  // namespace
