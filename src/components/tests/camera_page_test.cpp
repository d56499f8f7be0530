/*
 * Tests how CameraPage opens, delays, releases, switches and fails its camera, using the scripted
 * camera service from the fixture. CameraTestPage owns a CameraPage and records what that page
 * reports: the cameras handed to the engine handler, the frames delivered, and the error codes
 * sent through the failed signal. CameraPageTest pushes such a page on the module's navigator and
 * builds its options from the service's camera list. Each test steers the service's script (held
 * or failing initialization) and then checks the controllers that the service made. An entry in
 * that list reads as false once its controller has been destroyed.
 */
#include "capture_page_fixture.h"
#include "helpers/manual_clock.h"

namespace onboarding::capture_test {
namespace {

using platform::CameraDescription;
using platform::CameraLensDirection;

// A page that owns a camera page and records what the camera page told it.
class CameraTestPage : public QWidget {
public:
    // The camera page is a child of this widget, so it goes away with the pushed page; both
    // handlers and the slot write into this object's fields.
    CameraTestPage(QWidget* parent, CameraPage::Options options) : QWidget(parent) {
        camera = new CameraPage(this, std::move(options));
        camera->setCameraHandler(
            [this](const CameraDescription& c) { engineCameras.push_back(c); });
        camera->setFrameHandler([this](const platform::CameraImage&) { ++frames; });
        connect(camera, &CameraPage::failed, this,
                [this](const platform::CameraError& error) { failures.push_back(error.code); });
    }

    CameraPage* camera = nullptr;
    std::vector<CameraDescription> engineCameras;
    std::vector<QString> failures;
    // Counts delivered frames; a frame pushed on a released controller must leave it unchanged.
    int frames = 0;
};

class CameraPageTest : public CapturePageTest {
protected:
    CameraTestPage* pushPage(CameraPage::Options options) {
        return push<CameraTestPage>(
            [&](QWidget* parent) { return new CameraTestPage(parent, options); });
    }
    // Document purpose, every camera of the service, and index 0 selected.
    CameraPage::Options cardOptions() {
        return {CameraPage::Purpose::document, cameraService.cameras, 0};
    }
    // False if initialization does not finish within waitUntil's limit; callers assert on it.
    bool openAndWait(CameraTestPage* page) {
        page->camera->open();
        return test_support::waitUntil([&] { return page->camera->isCameraInitialized(); });
    }
};

TEST_F(CameraPageTest, AnOpeningThatCompletesAfterThePageLeftReleasesWhatItOpened) {
    // Initialization stays pending until finishInitialize, so the pop below lands while the camera
    // is still opening.
    cameraService.script.holdInitialize = true;
    CameraTestPage* page = pushPage(cardOptions());
    page->camera->open();
    platform::TestCameraController* camera = cameraService.lastController();
    ASSERT_TRUE(camera);

    // The page leaves while the camera is still opening; the opening then completes.
    navigator()->pop();
    // Completion after the page is gone must release the controller and reach neither the engine
    // handler nor the frame handler.
    camera->finishInitialize();
    EXPECT_TRUE(camera->isReleased());
    EXPECT_TRUE(page->engineCameras.empty());
    camera->pushFrame({});
    EXPECT_EQ(page->frames, 0);
    // Nor does a page that is leaving open another camera (a late reopen of a page removed
    // together with the one above it).
    page->camera->open();
    // Still the single controller made above: the late open created none.
    EXPECT_EQ(cameraService.controllers.size(), 1u);

    test_support::settle();
    EXPECT_FALSE(cameraService.controllers.back()) << "the camera outlived its page";
}

TEST_F(CameraPageTest, APendingDelayedOpeningIsCancelledWithItsPage) {
    // Timers follow this clock, so the 600 ms delay elapses only when it is advanced.
    ManualClock clock;
    CameraTestPage* page = pushPage(cardOptions());
    page->camera->openAfter(Milliseconds(600));
    leave();
    // 1000 ms is past the delay, but the popped page must have cancelled its opening.
    clock.advance(Milliseconds(1000));
    test_support::settle();
    EXPECT_TRUE(cameraService.controllers.empty());

    // While the page stays, the opening comes when its time is up, not before.
    page = pushPage(cardOptions());
    page->camera->openAfter(Milliseconds(600));
    // 599 ms then 1 ms shows that the opening fires exactly at 600 ms and not earlier.
    clock.advance(Milliseconds(599));
    EXPECT_TRUE(cameraService.controllers.empty());
    clock.advance(Milliseconds(1));
    EXPECT_EQ(cameraService.controllers.size(), 1u);
}

TEST_F(CameraPageTest, ReleasingTwiceOrWithNothingOpenIsHarmlessAndAnswersEveryCall) {
    CameraTestPage* page = pushPage(cardOptions());
    int answers = 0;
    // A release with nothing open still answers, making the first of the three answers counted
    // below.
    page->camera->release([&] { ++answers; });
    ASSERT_TRUE(openAndWait(page));
    platform::TestCameraController* camera = cameraService.lastController();
    page->camera->release([&] { ++answers; });
    page->camera->release([&] { ++answers; });
    // Two releases of the same controller reach it once, yet each of the three callbacks runs.
    EXPECT_EQ(camera->releaseCalls, 1);
    EXPECT_TRUE(camera->isReleased());
    EXPECT_TRUE(test_support::waitUntil([&] { return answers == 3; }));
    EXPECT_FALSE(page->camera->controller());
    EXPECT_FALSE(page->camera->isCameraInitialized());
    test_support::settle();
    EXPECT_FALSE(cameraService.controllers.back()) << "a released camera is dropped";
    EXPECT_TRUE(page->failures.empty());
}

TEST_F(CameraPageTest, TheEngineHearsOfExactlyTheCameraThePreviewShows) {
    // The face pages open the second camera; a switch alternates 0 and 1 and waits for the
    // release of the camera in use.
    CameraTestPage* page =
        pushPage({CameraPage::Purpose::liveness, cameraService.cameras, /*selected*/ 1});
    ASSERT_TRUE(openAndWait(page));
    EXPECT_EQ(cameraService.lastController()->prepareCalls, 1);
    // Starting from index 1, each switch flips the index, giving 0, 1, 0 in turn.
    for (int expected : {0, 1, 0}) {
        QPointer<platform::TestCameraController> before = cameraService.lastController();
        EXPECT_TRUE(page->camera->switchCamera());
        // A second switch while the first one opens is dropped: the preview stays on the
        // camera being opened and so does the engine.
        EXPECT_FALSE(page->camera->switchCamera());
        ASSERT_TRUE(test_support::waitUntil([&] { return page->camera->isCameraInitialized(); }));
        // The previous controller may already be destroyed; if it still exists it must have been
        // released.
        EXPECT_TRUE(!before || before->isReleased());
        EXPECT_EQ(page->camera->selectedCameraIndex(), expected);
        EXPECT_EQ(page->camera->controller()->description(), cameraService.cameras[expected]);
        EXPECT_EQ(page->camera->preview()->controller(), page->camera->controller());
    }
    std::vector<CameraDescription> opened;
    // The initial open on 1 plus three switches gives 1, 0, 1, 0 and four controllers in all.
    for (int index : {1, 0, 1, 0}) {
        opened.push_back(cameraService.cameras[index]);
    }
    EXPECT_EQ(page->engineCameras, opened);
    EXPECT_EQ(cameraService.controllers.size(), 4u);
}

TEST_F(CameraPageTest, ShortCameraListsNeverIndexOutOfRange) {
    struct Case {
        const char* name;
        std::vector<CameraDescription> cameras;
        int selected;
        bool opens;
    };
    const CameraDescription front{"front", CameraLensDirection::front, 270};
    const Case cases[] = {
        {"one camera, the face page asks for the second", {front}, 1, true},
        {"one camera, a card page", {front}, 0, true},
        {"no camera", {}, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cases share the fixture's service, so the count is compared against its value before
        // each case.
        const std::size_t made = cameraService.controllers.size();
        CameraTestPage* page = pushPage({CameraPage::Purpose::liveness, c.cameras, c.selected});
        page->camera->open();
        test_support::settle();
        EXPECT_EQ(page->camera->isCameraInitialized(), c.opens);
        // The index falls back to 0 whether 1 was asked for with a single camera or the list is
        // empty.
        EXPECT_EQ(page->camera->selectedCameraIndex(), 0);
        // The switch has nothing to switch to, and says so.
        EXPECT_FALSE(page->camera->switchCamera());
        test_support::settle();
        EXPECT_EQ(page->camera->selectedCameraIndex(), 0);
        EXPECT_EQ(cameraService.controllers.size(), made + (c.opens ? 1 : 0));
        if (c.opens) {
            EXPECT_EQ(page->engineCameras, std::vector<CameraDescription>{front});
            EXPECT_TRUE(page->failures.empty());
        } else {
            // With no camera the page reports "noCamera", has no selected camera, and its preview
            // centre is black.
            EXPECT_EQ(page->failures, std::vector<QString>{"noCamera"});
            EXPECT_FALSE(page->camera->selectedCamera());
            const QImage shown = page->camera->preview()->grab().toImage();
            EXPECT_EQ(shown.pixel(shown.rect().center()), qRgb(0, 0, 0));
        }
        // Pops each case's page before the next one is pushed.
        leave();
    }
}

TEST_F(CameraPageTest, AFailedOpeningIsReportedAndTheNextOneIsAccepted) {
    // The next initialization fails with this code instead of completing.
    cameraService.script.initializeError = platform::CameraError{"CameraAccessDenied", "denied"};
    CameraTestPage* page = pushPage(cardOptions());
    page->camera->open();
    ASSERT_TRUE(test_support::waitUntil([&] { return !page->failures.empty(); }));
    EXPECT_EQ(page->failures, std::vector<QString>{"CameraAccessDenied"});
    EXPECT_FALSE(page->camera->isOpening());
    // The camera that did not open is closed and dropped at once.
    EXPECT_FALSE(page->camera->controller());
    test_support::settle();
    EXPECT_FALSE(cameraService.controllers.back());
    EXPECT_TRUE(page->engineCameras.empty());

    // With the error cleared, a second open on the same page succeeds and the engine hears of
    // exactly one camera.
    cameraService.script.initializeError.reset();
    EXPECT_TRUE(openAndWait(page));
    EXPECT_EQ(page->engineCameras.size(), 1u);
}

}  // namespace
}  // namespace onboarding::capture_test
