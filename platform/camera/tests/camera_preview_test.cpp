#include <gtest/gtest.h>

#include <QPainter>
#include <QTemporaryDir>

#include "camera_test_helpers.h"
#include "frame_reader.h"
#include "platform/camera/camera_preview.h"
#include "platform/camera/camera_test_double.h"
#include "platform/camera/simulated_camera.h"
#include "test_support/widget_helpers.h"

namespace {

using namespace camera_test;
using platform::CameraPreview;

TEST(CameraPreviewCover, CoversTheWidgetCentredWithTheOverflowCutEqually) {
    struct Case {
        QSizeF picture, widget;
        QRectF expected;
    };
    const Case cases[] = {
        // A portrait frame on a narrower phone: fills the height, overflows left and right.
        {{720, 1280}, {390, 844}, {-42.375, 0, 474.75, 844}},
        // A wider screen than the frame: fills the width, overflows above and below.
        {{720, 1280}, {800, 1000}, {0, -211.1111, 800, 1422.2222}},
        // A landscape desktop frame on a portrait screen.
        {{1280, 720}, {390, 844}, {-555.2222, 0, 1500.4444, 844}},
        {{720, 1280}, {360, 640}, {0, 0, 360, 640}},
    };
    for (const Case& c : cases) {
        const QRectF r = CameraPreview::coverRect(c.picture, c.widget);
        EXPECT_NEAR(r.x(), c.expected.x(), 1e-3);
        EXPECT_NEAR(r.y(), c.expected.y(), 1e-3);
        EXPECT_NEAR(r.width(), c.expected.width(), 1e-3);
        EXPECT_NEAR(r.height(), c.expected.height(), 1e-3);
    }
}

TEST(CameraPreviewCover, MapsAScreenWindowOntoThePictureAndBack) {
    struct Case {
        QSizeF picture, widget;
        QRectF window, onPicture;
    };
    const Case cases[] = {
        // The card window of a 390 x 844 phone on a 720 x 1280 frame: the frame is scaled by
        // 844 / 1280 and its overflow of 84.75 cut equally left and right.
        {{720, 1280}, {390, 844}, {16, 210, 358, 228}, {88.5308, 318.4834, 542.9384, 345.7820}},
        // The face window of a 320 x 568 phone on the same frame.
        {{720, 1280}, {320, 568}, {0, 173, 320, 222}, {0, 390.2500, 720, 499.5000}},
        // A landscape desktop frame: the screen shows its middle part.
        {{1280, 720}, {390, 844}, {0, 0, 390, 844}, {473.6493, 0, 332.7014, 720}},
    };
    for (const Case& c : cases) {
        const QRectF onPicture = CameraPreview::pictureRectUnder(c.window, c.picture, c.widget);
        EXPECT_NEAR(onPicture.x(), c.onPicture.x(), 1e-3);
        EXPECT_NEAR(onPicture.y(), c.onPicture.y(), 1e-3);
        EXPECT_NEAR(onPicture.width(), c.onPicture.width(), 1e-3);
        EXPECT_NEAR(onPicture.height(), c.onPicture.height(), 1e-3);
        const QRectF back = CameraPreview::widgetRectOf(onPicture, c.picture, c.widget);
        EXPECT_NEAR(back.x(), c.window.x(), 1e-9);
        EXPECT_NEAR(back.y(), c.window.y(), 1e-9);
        EXPECT_NEAR(back.width(), c.window.width(), 1e-9);
        EXPECT_NEAR(back.height(), c.window.height(), 1e-9);
    }
    EXPECT_TRUE(CameraPreview::pictureRectUnder({0, 0, 10, 10}, {}, {390, 844}).isEmpty());
}

TEST(CameraPreviewWidget, PaintsItsOverlaysOverTheNewestFrameInOnePaint) {
    platform::TestCameraService service;
    auto camera =
        service.createController(service.cameras.at(0), platform::ResolutionPreset::high, false);
    platform::TestCameraController* fake = service.lastController();
    CameraPreview preview(camera.get());
    preview.resize(390, 844);
    preview.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));

    // A capture frame and a banner partly over it; the later overlay paints over the earlier.
    int framePaints = 0;
    auto banner = std::make_unique<QObject>();
    const int frameId = preview.addOverlay([&](QPainter& painter, const QRect& area) {
        ++framePaints;
        EXPECT_EQ(painter.device(), &preview);
        EXPECT_EQ(area, preview.rect());
        painter.fillRect(QRect(16, 200, 358, 228), Qt::white);
    });
    const int bannerId = preview.addOverlay(
        [](QPainter& painter, const QRect&) { painter.fillRect(QRect(16, 400, 358, 60), Qt::red); },
        banner.get());

    auto shown = [&] { return preview.grab().toImage().convertToFormat(QImage::Format_RGB32); };
    // Over the black of a camera not yet open.
    QImage screen = shown();
    EXPECT_EQ(screen.pixel(30, 300), qRgb(255, 255, 255));
    EXPECT_EQ(screen.pixel(30, 420), qRgb(255, 0, 0));
    EXPECT_EQ(screen.pixel(30, 600), qRgb(0, 0, 0));

    ASSERT_TRUE(initialise(*camera));
    fake->setPreviewImage(quarters(720, 1280));
    const int paintsBefore = framePaints;
    screen = shown();
    EXPECT_EQ(framePaints, paintsBefore + 1);
    EXPECT_EQ(screen.pixel(30, 300), qRgb(255, 255, 255));
    EXPECT_EQ(screen.pixel(30, 420), qRgb(255, 0, 0));
    EXPECT_EQ(screen.pixel(60, 640), qRgb(40, 60, 210));
    EXPECT_EQ(screen.pixel(60, 100), qRgb(220, 40, 40));

    // An overlay goes with its owner, or when removed.
    banner.reset();
    EXPECT_EQ(shown().pixel(30, 420), qRgb(255, 255, 255));
    preview.removeOverlay(bannerId);
    preview.removeOverlay(frameId);
    EXPECT_EQ(shown().pixel(30, 300), qRgb(220, 40, 40));
}

TEST(CameraPreviewWidget, BlackUntilInitialisedThenTheFrameThenBlackAfterRelease) {
    QTemporaryDir temp;
    platform::SimulatedCameraOptions options;
    options.temporaryDirectory = temp.path();
    options.cameras[0].scene = platform::SimulatedScene::ofPicture(quarters(720, 1280));
    platform::SimulatedCameraService service(options);
    auto camera = service.createController(service.availableCameras().cameras[0],
                                           platform::ResolutionPreset::high, false);
    CameraPreview preview(camera.get());
    preview.resize(390, 844);
    preview.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));

    auto colourAt = [&](int x, int y) { return preview.grab().toImage().pixel(x, y); };
    EXPECT_EQ(colourAt(195, 422), qRgb(0, 0, 0));

    ASSERT_TRUE(initialise(*camera));
    // The first frame is painted once the loop has turned.
    ASSERT_TRUE(QTest::qWaitFor([&] { return colourAt(60, 200) != qRgb(0, 0, 0); }));
    const QImage shown = preview.grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shown.size(), QSize(390, 844));
    // Each quarter of the scene lands in its quarter of the widget.
    EXPECT_EQ(shown.pixel(60, 200), qRgb(220, 40, 40));
    EXPECT_EQ(shown.pixel(330, 200), qRgb(30, 200, 60));
    EXPECT_EQ(shown.pixel(60, 640), qRgb(40, 60, 210));
    EXPECT_EQ(shown.pixel(330, 640), qRgb(240, 220, 30));

    bool released = false;
    camera->release([&] { released = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return released; }));
    EXPECT_EQ(colourAt(60, 200), qRgb(0, 0, 0));

    // A controller that is destroyed while shown leaves the widget black, not dangling.
    preview.setController(nullptr);
    camera.reset();
    EXPECT_EQ(colourAt(60, 200), qRgb(0, 0, 0));
}

TEST(TestCameraDouble, AnswersWhatTheTestScriptedAndNothingAfterRelease) {
    platform::TestCameraService service;
    service.script.pictureError = platform::CameraError{"captureFailed", "no film"};
    service.script.holdInitialize = true;
    auto camera = service.createController(service.availableCameras().cameras.at(0),
                                           platform::ResolutionPreset::veryHigh, false);
    platform::TestCameraController* fake = service.lastController();
    ASSERT_EQ(fake, camera.get());

    CaughtStatus init;
    camera->initialize(init.callback());
    // The double answers through the event loop: once it has run dry, a held answer has not come.
    test_support::settle();
    EXPECT_EQ(init.calls, 0);
    fake->finishInitialize();
    ASSERT_TRUE(init.value);
    EXPECT_TRUE(camera->value().isInitialized);

    CaughtFile picture;
    camera->takePicture(picture.callback());
    ASSERT_TRUE(picture.wait());
    EXPECT_EQ(picture.value->error->text(), "no film");

    int frames = 0;
    camera->startImageStream([&](const platform::CameraImage&) { ++frames; });
    fake->pushFrame({});
    EXPECT_EQ(frames, 1);

    CaughtFile late;
    camera->takePicture(late.callback());
    camera->release();
    fake->pushFrame({});
    test_support::settle();
    EXPECT_EQ(frames, 1);
    EXPECT_EQ(late.calls, 0);
    EXPECT_TRUE(fake->isReleased());
}

}  // namespace
