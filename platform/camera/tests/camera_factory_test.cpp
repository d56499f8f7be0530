/*
 * Tests how makeCameraService turns a choice of kind, per-lens scene strings, operating system and
 * temporary directory into a camera service, or refuses with a reason. Other cases check that
 * scenes reach the lens they name, that a placement and a card scene lay out as drawn, and that
 * the desktop service without a camera fails clearly. The fixture writes a real quarters picture
 * and a text file with a picture's name into a fresh temporary directory for each test.
 * backPreview opens the first listed camera and returns its preview.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "camera_test_helpers.h"
#include "frame_reader.h"
#include "platform/camera/camera_factory.h"
#include "platform/camera/card_scenes.h"
#include "platform/camera/desktop_camera.h"

namespace {

using namespace camera_test;
using platform::CameraServiceChoice;

// Fills the choice in member order; the system defaults to Android and there is no temporary
// directory.
CameraServiceChoice choose(QString kind, QStringList scenes,
                           platform::OperatingSystem os = platform::OperatingSystem::android,
                           QString temporaryDirectory = {}) {
    return {std::move(kind), std::move(scenes), os, std::move(temporaryDirectory)};
}

class CameraFactoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // 720 x 1280 matches the asserted preview size, so the placement fractions land on whole
        // pixels.
        ASSERT_TRUE(quarters(720, 1280).save(temp.filePath("scene.png")));
        // A file named like a picture that holds no picture, so a read failure can be checked to
        // name it.
        QFile text(temp.filePath("notes.png"));
        ASSERT_TRUE(text.open(QIODevice::WriteOnly));
        text.write("not a picture");
    }
    QString path(const char* name) const { return temp.filePath(name); }
    // What the back camera of the service so chosen shows once open; null where it cannot open.
    static QImage backPreview(const CameraServiceChoice& choice) {
        QString error;
        auto service = platform::makeCameraService(choice, &error);
        if (!service) {
            ADD_FAILURE() << error.toStdString();
            return {};
        }
        // Index 0 is the lens these tests treat as back; the front lens is at index 1.
        auto back = service->createController(service->availableCameras().cameras.at(0),
                                              platform::ResolutionPreset::high, false);
        if (!initialise(*back)) {
            ADD_FAILURE() << "the back camera did not open";
            return {};
        }
        return back->previewImage();
    }
    QTemporaryDir temp;
};

TEST_F(CameraFactoryTest, RefusesWhatItCannotBuildWithTheReason) {
    // Each refused choice is paired with a substring its error must hold, either the rule it broke
    // or the file it could not read.
    const struct {
        CameraServiceChoice choice;
        const char* reason;
    } cases[] = {
        {choose("phone", {}), "desktop or simulated"},
        {choose("desktop", {"back=" + path("scene.png")}), "simulated camera only"},
        {choose("simulated", {"side=" + path("scene.png")}), "back or front"},
        {choose("simulated", {"back"}), "LENS=WHAT"},
        {choose("simulated", {"back=" + path("missing.png")}), "missing.png"},
        {choose("simulated", {"back=" + path("notes.png")}), "notes.png"},
        {choose("simulated", {"front=face:" + path("missing.png")}), "missing.png"},
        {choose("simulated", {"back=card:" + path("missing.png")}), "missing.png"},
        {choose("simulated", {"back=" + path("scene.png") + "@0.1,0.2"}), "@x,y,w,h"},
        {choose("simulated", {"back=colour:#12"}), "not a colour"},
        {choose("simulated", {"cameras=some"}), "cameras=none"},
    };
    for (const auto& c : cases) {
        QString error;
        // A refusal must both return no service and explain itself in the error.
        EXPECT_FALSE(platform::makeCameraService(c.choice, &error)) << c.reason;
        EXPECT_TRUE(error.contains(c.reason)) << error.toStdString();
    }
}

TEST_F(CameraFactoryTest, ScenesReachTheCamerasOfTheirLens) {
    QString error;
    // With cameras=fail the listing itself reports the error, so the cameras are exercised on a
    // second service that leaves it out.
    auto service = platform::makeCameraService(
        choose("simulated",
               {"front=colour:#ff0000;fail-photo:shutter stuck",
                "back=" + path("scene.png") + "@0,0,1,0.5~0.1,0", "cameras=fail:busy"},
               platform::OperatingSystem::ios, temp.path()),
        &error);
    ASSERT_TRUE(service) << error.toStdString();
    EXPECT_EQ(service->availableCameras().error->text(), "busy");

    // cameras=none lists no camera at all, yet the service is still built.
    auto none = platform::makeCameraService(choose("simulated", {"cameras=none"}), &error);
    EXPECT_TRUE(none->availableCameras().cameras.empty());

    auto healthy = platform::makeCameraService(
        choose("simulated", {"front=colour:#ff0000;fail-photo:shutter stuck"},
               platform::OperatingSystem::ios, temp.path()),
        &error);
    const auto cameras = healthy->availableCameras().cameras;
    auto front = healthy->createController(cameras.at(1), platform::ResolutionPreset::high, false);
    ASSERT_TRUE(initialise(*front));
    // A colour scene fills the whole frame, so any pixel shows it.
    EXPECT_EQ(front->previewImage().pixel(10, 10), qRgb(255, 0, 0));
    CaughtFile picture;
    front->takePicture(picture.callback());
    ASSERT_TRUE(picture.wait());
    // The preview works while the photo fails with the scripted text.
    EXPECT_EQ(picture.value->error->text(), "shutter stuck");
}

TEST_F(CameraFactoryTest, PlacementFitsThePictureInsideItsRectangle) {
    // The placement area is (180, 320, 360, 640), where the 720 x 1280 picture fits at half scale:
    // its top-left quarter spans x 180-360 and y 320-640, its bottom-right quarter x 360-540 and y
    // 640-960, and the nothing background is black.
    const QImage shown = backPreview(
        choose("simulated", {"back=nothing;" + path("scene.png") + "@0.25,0.25,0.5,0.5"}));
    ASSERT_EQ(shown.size(), QSize(720, 1280));
    EXPECT_EQ(shown.pixel(100, 100), qRgb(0, 0, 0));       // outside: the black background
    EXPECT_EQ(shown.pixel(200, 340), qRgb(220, 40, 40));   // the picture's top-left quarter
    EXPECT_EQ(shown.pixel(520, 940), qRgb(240, 220, 30));  // its bottom-right quarter
}

// A card drawn for the card window of a 390 x 844 screen is seen by the window of every phone
// screen as that one sees it: the same part of the picture, scaled to the window.
TEST_F(CameraFactoryTest, ACardSceneIsLaidOutForTheCardWindowOfTheChosenScreen) {
    const QImage drawn(path("scene.png"));
    // The window on the screen the card picture was drawn for, which serves as the reference.
    const QRect drawnWindow = platform::cardWindowInFrame(platform::kSceneScreen).toRect();
    for (const QSizeF screen : {QSizeF(320, 568), QSizeF(390, 844), QSizeF(430, 932)}) {
        SCOPED_TRACE(
            QStringLiteral("%1 x %2").arg(screen.width()).arg(screen.height()).toStdString());
        CameraServiceChoice choice = choose("simulated", {"back=card:" + path("scene.png")});
        choice.screen = screen;
        const QImage shown = backPreview(choice);
        ASSERT_EQ(shown.size(), QSize(720, 1280));
        // Crops the window of the screen under test and scales it to the reference window; a mean
        // difference below 4 leaves room for the smoothing of two scalings.
        const QImage seen =
            shown.copy(platform::cardWindowInFrame(screen).toRect())
                .scaled(drawnWindow.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        EXPECT_LT(
            meanDifference(seen, drawn.copy(drawnWindow).convertToFormat(QImage::Format_RGB32)),
            4.0);
    }
}

TEST(DesktopCamera, WithoutACameraTheListIsEmptyAndOpeningFailsClearly) {
    platform::DesktopCameraService service;
    const auto list = service.availableCameras();
    EXPECT_FALSE(list.error);
    if (!list.cameras.empty()) {
        // With a real camera present the missing-camera path cannot be observed.
        GTEST_SKIP() << "this machine has a camera";
    }
    auto camera =
        service.createController({"no-such-camera", platform::CameraLensDirection::back, 0},
                                 platform::ResolutionPreset::high, false);
    CaughtStatus init;
    camera->initialize(init.callback());
    // No answer may arrive inside initialize itself; it comes later through the event loop.
    EXPECT_EQ(init.calls, 0);
    ASSERT_TRUE(init.wait());
    EXPECT_EQ(errorCode(*init.value), "cameraNotFound");
    EXPECT_TRUE((*init.value)->text().contains("no-such-camera"));

    CaughtFile picture;
    camera->takePicture(picture.callback());
    ASSERT_TRUE(picture.wait());
    // Taking a picture after a failed initialise is refused rather than ignored.
    EXPECT_EQ(errorCode(picture.value->error), "cameraNotInitialized");

    bool released = false;
    camera->release([&] { released = true; });
    // The release callback comes asynchronously, so the test waits on the event loop for it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return released; }));
}

}  // namespace
