#include <QPainter>

#include <QTemporaryDir>
#include "capture_page_fixture.h"
#include "helpers/manual_clock.h"
#include "platform/camera/frame_layout.h"
#include "platform/camera/simulated_camera.h"
#include "test_support/screenshot.h"
#include "test_support/test_paths.h"
#include "verification_engine/src/ai_service/detector.h"

namespace onboarding::capture_test {
namespace {

// The shared face fixture in a portrait camera frame.
platform::CameraImage faceFrame() {
    QImage frame(720, 1280, QImage::Format_RGB32);
    frame.fill(Qt::darkGray);
    const QImage face(test_support::fixture("face.png"));
    EXPECT_FALSE(face.isNull());
    QPainter painter(&frame);
    painter.drawImage(QRect(0, 280, 720, 720), face);
    painter.end();
    return platform::makeCameraImage(frame, {});
}

TEST(EngineEnvironment, FindsTheModelsInTheAssetFolderAndTakesTheModulesPlatform) {
    EXPECT_EQ(QDir(modelAssetFolder()).canonicalPath(),
              QDir(test_support::assetDir()).canonicalPath());
    // Without the variable, beside the program as the build lays it out.
    const QByteArray saved = qgetenv("ONBOARDING_ASSET_DIR");
    qunsetenv("ONBOARDING_ASSET_DIR");
    EXPECT_EQ(QDir(modelAssetFolder()).canonicalPath(),
              QDir(test_support::assetDir()).canonicalPath());
    qputenv("ONBOARDING_ASSET_DIR", saved);
    EXPECT_TRUE(QFile::exists(modelAssetFolder() + "/" + verification_engine::Detector::modelPath));

    platform::FixedPlatform android(platform::OperatingSystem::android);
    PlatformServices::Scope scope({nullptr, &android, nullptr});
    const verification_engine::EngineEnvironment env = engineEnvironment();
    EXPECT_TRUE(env.platform->isAndroid());
    EXPECT_EQ(env.dispatcher, engineEnvironment().dispatcher) << "one dispatcher for the run";
    {
        ManualClock clock;
        clock.advance(Milliseconds(1234));
        EXPECT_EQ(env.clock->now().time_since_epoch(), Milliseconds(1234));
    }
}

TEST_F(CapturePageTest, AFacePageOpenedAndLeftTwentyTimesLeavesNoWorkerControllerOrCamera) {
    ManualClock clock;
    const platform::CameraImage frame = faceFrame();
    const int threadsBefore = threadCount();
    auto reports = std::make_shared<EngineReports>();

    for (int visit = 0; visit < 20; ++visit) {
        SCOPED_TRACE(visit);
        auto* page = push<FacePage>(
            [&](QWidget* parent) { return new FacePage(parent, cameraService.cameras, reports); });
        ASSERT_TRUE(page);
        ASSERT_TRUE(test_support::waitUntil([&] { return page->camera->isCameraInitialized(); }));
        EXPECT_EQ(threadCount("InferenceIsolate"), 2);
        platform::TestCameraController* camera = cameraService.lastController();
        ASSERT_TRUE(camera);

        // The page's frames reach its engine and come back judged.
        const int judged = reports->detections;
        ASSERT_TRUE(test_support::waitUntil(
            [&] {
                clock.advance(Milliseconds(300));
                camera->pushFrame(frame);
                return reports->detections > judged;
            },
            30000));

        // A frame is in flight when the page leaves.
        clock.advance(Milliseconds(300));
        camera->pushFrame(frame);
        leave();

        EXPECT_EQ(threadCount("InferenceIsolate"), 0);
        for (const auto& controller : cameraService.controllers) {
            EXPECT_FALSE(controller) << "a camera controller outlived its page";
        }
    }
    // Nothing delivers into a page that has gone, and no engine keeps the page's callbacks.
    const int detections = reports->detections;
    test_support::settle();
    EXPECT_EQ(reports->detections, detections);
    EXPECT_EQ(reports.use_count(), 1);
    EXPECT_EQ(threadCount(), threadsBefore);
}

}  // namespace
}  // namespace onboarding::capture_test

namespace onboarding::capture_test {
namespace {

// The window that the card pages judge, in logical units of a screen of that size: 10 below the
// top of the card frame they draw from 200 to 428.
verification_engine::MaskView cardWindow(QSize screen) {
    return {16, 210, screen.width() - 32.0, 228};
}

// A card page as the card screens build theirs: the engine's camera follows the camera page,
// the newest frame is kept for the capture, and the page draws its card frame over the preview.
class CardPage : public QWidget {
public:
    CardPage(QWidget* parent, QSize screen, std::vector<platform::CameraDescription> cameras,
             int wrongCamera)
        : QWidget(parent) {
        camera = new CameraPage(this, {CameraPage::Purpose::document, cameras, 0});
        config = std::make_shared<verification_engine::SdkConfig>();
        config->screenSize = {double(screen.width()), double(screen.height())};
        config->maskView = cardWindow(screen);
        // Made with another camera than the one that opens: the camera page puts it right.
        config->cameraDescription = cameras.at(std::size_t(wrongCamera));
        engine = makeCardValidation(config, nullptr);
        camera->setCameraHandler(
            [this](const platform::CameraDescription& shown) { engine->changeCamera(shown); });
        camera->setFrameHandler([this](const platform::CameraImage& frame) { newest = frame; });
        // The drawn card frame in white, the judged window outlined in red.
        camera->preview()->addOverlay([this](QPainter& painter, const QRect& area) {
            const QRect drawn(16, 200, area.width() - 32, 228);
            QRegion white(area);
            painter.setClipRegion(white.subtracted(drawn));
            painter.fillRect(area, Qt::white);
            painter.setClipping(false);
            const auto& m = config->maskView;
            painter.setPen(QPen(Qt::red, 1, Qt::DashLine));
            painter.drawRect(QRectF(m.x, m.y, m.width - 1, m.height - 1));
        });
        camera->open();
    }

    // What the engine judges of the newest frame.
    QImage judgedCrop() const {
        const platform::FixedPlatform platform(
            PlatformServices::current().platformQuery->operatingSystem());
        return verification_engine::CardValidation::windowOfFrame(newest, *config, platform);
    }

    CameraPage* camera = nullptr;
    std::shared_ptr<verification_engine::SdkConfig> config;
    std::unique_ptr<verification_engine::CardValidation> engine;
    platform::CameraImage newest;
};

QRectF maskRect(const verification_engine::MaskView& m) {
    return {m.x, m.y, m.width, m.height};
}

// Every pixel names its own place: red and green the low bytes of x and y, blue their high
// bits. Survives a lossless (BGRA) frame exactly.
QImage positionCoded(QSize size) {
    QImage picture(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            row[x] = qRgb(x & 0xFF, y & 0xFF, ((x >> 8) << 4) | (y >> 8));
        }
    }
    return picture;
}

QPoint placeOf(QRgb colour) {
    return {qRed(colour) | ((qBlue(colour) >> 4) << 8),
            qGreen(colour) | ((qBlue(colour) & 15) << 8)};
}

// Where a judged crop lay in the upright picture, read from its position-coded pixels; fails
// the test when the crop is not one unbroken, upright piece of the picture.
QRect placeOfCrop(const QImage& crop) {
    const QPoint topLeft = placeOf(crop.pixel(0, 0));
    for (const QPoint probe : {QPoint(crop.width() - 1, 0), QPoint(0, crop.height() - 1),
                               QPoint(crop.width() - 1, crop.height() - 1),
                               QPoint(crop.width() / 2, crop.height() / 3)}) {
        EXPECT_EQ(placeOf(crop.pixel(probe)), topLeft + probe);
    }
    return QRect(topLeft, crop.size());
}

void expectNear(const QRectF& actual, const QRectF& expected, double tolerance) {
    EXPECT_NEAR(actual.left(), expected.left(), tolerance) << "left";
    EXPECT_NEAR(actual.top(), expected.top(), tolerance) << "top";
    EXPECT_NEAR(actual.right(), expected.right(), tolerance) << "right";
    EXPECT_NEAR(actual.bottom(), expected.bottom(), tolerance) << "bottom";
}

class JudgedWindowTest : public CapturePageTest {
protected:
    // The phone films a picture with the simulated camera of the given platform.
    void film(platform::OperatingSystem os, const QImage& picture) {
        platformQuery.setOperatingSystem(os);
        platform::SimulatedCameraOptions options;
        options.operatingSystem = os;
        options.temporaryDirectory = temp.path();
        for (auto& camera : options.cameras) {
            camera.scene = platform::SimulatedScene::ofPicture(picture);
        }
        simulated = std::make_unique<platform::SimulatedCameraService>(options);
        scope.emplace(PlatformServices{&bridge, &platformQuery, simulated.get()});
    }
    std::vector<platform::CameraDescription> simulatedCameras() {
        return simulated->availableCameras().cameras;
    }

    QTemporaryDir temp;
    std::unique_ptr<platform::SimulatedCameraService> simulated;
    std::optional<PlatformServices::Scope> scope;
};

TEST_F(JudgedWindowTest, TheCardEnginesCropIsTheWindowMappedOntoTheScreen) {
    // Documents on iOS use the very-high preset: upright frames of 1080 x 1920, lossless.
    film(platform::OperatingSystem::ios, positionCoded({1080, 1920}));
    for (const QSize screen : {QSize(390, 844), QSize(320, 568)}) {
        SCOPED_TRACE(screen.width());
        module->view()->resize(screen);
        auto* page = push<CardPage>(
            [&](QWidget* parent) { return new CardPage(parent, screen, simulatedCameras(), 1); });
        ASSERT_EQ(page->size(), screen);
        ASSERT_TRUE(test_support::waitUntil([&] { return !page->newest.planes.empty(); }));

        const QImage crop = page->judgedCrop();
        ASSERT_FALSE(crop.isNull());
        const QRect inPicture = placeOfCrop(crop);
        const QSizeF picture(1080, 1920);
        const QRectF window = maskRect(cardWindow(screen));
        // Through the preview's cover rule the crop lands on the window, and the window on
        // the crop.
        expectNear(platform::CameraPreview::widgetRectOf(inPicture, picture, page->size()), window,
                   1.0);
        expectNear(page->camera->preview()->pictureRectUnder(window), inPicture, 1.0);
        test_support::saveScreenshot(module->view(),
                                     QStringLiteral("card_window_%1").arg(screen.width()));
        leave();
    }
}

TEST_F(JudgedWindowTest, TheFaceEnginesWindowPictureIsTheWindowMappedOntoTheScreen) {
    film(platform::OperatingSystem::ios, positionCoded({720, 1280}));
    QImage judged;
    auto* page = push<FacePage>([&](QWidget* parent) {
        auto* face = new FacePage(parent, simulatedCameras(), std::make_shared<EngineReports>());
        face->engine = makeFaceValidation(
            std::make_shared<verification_engine::SdkConfig>(verification_engine::SdkConfig{
                {390, 844}, {0, 173, 390, 844 - 346}, {}, face->camera->selectedCamera().value()}),
            [&judged](const std::vector<verification_engine::Detection>&, const QImage& window,
                      bool, const std::string&, const std::string&, double) { judged = window; },
            {});
        return face;
    });
    ASSERT_TRUE(test_support::waitUntil([&] { return !judged.isNull(); }, 30000));

    const QRect inPicture = placeOfCrop(judged);
    expectNear(platform::CameraPreview::widgetRectOf(inPicture, QSizeF(720, 1280), page->size()),
               QRectF(0, 173, 390, 844 - 346), 1.0);
}

// Blocks of 90 x 160 with colours far apart, so that YUV frames keep them apart.
QImage blocks(QSize size) {
    QImage picture(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            const int column = x * 8 / size.width();
            const int row = y * 8 / size.height();
            picture.setPixel(x, y, qRgb(column * 32 + 16, row * 32 + 16, 128));
        }
    }
    return picture;
}

QPoint blockOf(QRgb colour) {
    return {qRed(colour) / 32, qGreen(colour) / 32};
}

TEST_F(JudgedWindowTest, OnAndroidTheEngineTurnsFramesByTheCameraThePreviewShows) {
    // Frames come in each sensor's orientation (back 90, front 270); a crop turned by the other
    // camera's orientation would show the picture upside down.
    film(platform::OperatingSystem::android, blocks({720, 1280}));
    auto* page = push<CardPage>([&](QWidget* parent) {
        return new CardPage(parent, QSize(390, 844), simulatedCameras(), 1);
    });
    for (int visit = 0; visit < 2; ++visit) {
        SCOPED_TRACE(visit);
        page->newest = {};
        ASSERT_TRUE(test_support::waitUntil([&] { return !page->newest.planes.empty(); }));
        EXPECT_EQ(page->config->cameraDescription, page->camera->controller()->description());

        const QImage crop = page->judgedCrop();
        ASSERT_FALSE(crop.isNull());
        const QImage screen = page->camera->preview()->grab().toImage();
        // Points of the window: what the screen shows there is what the crop holds there.
        for (const QPointF at :
             {QPointF(0.1, 0.1), QPointF(0.9, 0.2), QPointF(0.2, 0.9), QPointF(0.8, 0.8)}) {
            const QRectF window = maskRect(cardWindow(QSize(390, 844)));
            const QPoint onScreen(int(window.x() + at.x() * window.width()),
                                  int(window.y() + at.y() * window.height()));
            const QPoint inCrop(int(at.x() * crop.width()), int(at.y() * crop.height()));
            EXPECT_EQ(blockOf(crop.pixel(inCrop)), blockOf(screen.pixel(onScreen)))
                << at.x() << "," << at.y();
        }
        page->camera->switchCamera();
    }
}

}  // namespace
}  // namespace onboarding::capture_test
