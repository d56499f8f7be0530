// The front and back capture pages on the simulated camera: the road from the introduction to
// the liveness instruction on both platform branches, the banner rows by card class, the
// service's refusal and a retry, camera failures, and the back actions.
#include <QApplication>
#include <QBuffer>
#include <QImageWriter>
#include <QPushButton>
#include <QTest>

#include "apis/api_helper.h"
#include "apis/http_exchange.h"
#include "components/camera_page.h"
#include "components/ekyc_button_action.h"
#include "helpers/navigator_helper.h"
#include "platform/camera/tests/frame_reader.h"
#include "step_three/capture_control.h"
#include "step_three/capture_error_banner.h"
#include "step_three/card_capture_frame.h"
#include "step_three/card_capture_page.h"
#include "step_three/card_review_page.h"
#include "step_three/ekyc_step_three.h"
#include "step_three/tests/card_flow_fixture.h"
#include "test_support/layout_check.h"
#include "test_support/screenshot.h"

namespace onboarding::testing {
namespace {

using platform::OperatingSystem;
using platform::SimulatedScene;
using test_support::SandboxFault;

const QString kFrontEvent = QStringLiteral("REGISTER_eKYC_OCR_CMND_FRONT_precheck_fail");
const QString kBackEvent = QStringLiteral("REGISTER_eKYC_OCR_CMND_BACK_precheck_fail");

// Where the card window of a 390 x 844 screen (16, 210, 358, 228) lies in an upright frame of
// the drawn scenes (720 x 1280) that covers the screen.
const QRect kCardWindowInScene(89, 318, 543, 346);

// How far a picture is from what the window saw of the upright scene: small when it shows the
// card as it stands, large when it is turned or mirrored.
double differenceFromScene(const QImage& picture, const QString& demoScene) {
    const QImage scene(QStringLiteral(ONBOARDING_SOURCE_DIR "/demo/scenes/") + demoScene);
    const QImage window =
        scene.copy(kCardWindowInScene)
            .scaled(picture.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
            .convertToFormat(QImage::Format_RGB32);
    return camera_test::meanDifference(picture.convertToFormat(QImage::Format_RGB32), window);
}

QByteArray jpegOf(const QImage& picture) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(100);
    writer.write(picture);
    return bytes;
}

class CapturePages : public CardFlowTest {
protected:
    // Opens that capture route directly for a signed-in customer, with the camera filming.
    void openCapture(const QString& route, OperatingSystem os = OperatingSystem::android,
                     std::vector<platform::SimulatedCamera> cameras = defaultCameras()) {
        start(QStringLiteral("/step_three"), os, std::move(cameras));
        ASSERT_TRUE(waitForTop(QStringLiteral("/step_three")));
        signIn();
        NavigatorHelper::pushNamed(top(), route);
        ASSERT_TRUE(waitForTop(route));
    }
    CardCapturePage* page() const { return topAs<CardCapturePage>(); }
    bool filming() {
        return filmUntil([&] { return page() && page()->hasFrame(); });
    }
    // A scene change, and a frame of the new scene at hand.
    bool film(const SimulatedScene& newScene) {
        cameraService->setScene(kBackCamera, newScene);
        const int seen = page() ? page()->framesSeen() : 0;
        return filmUntil([&] { return page() && page()->framesSeen() >= seen + 2; });
    }
    // A capture of what the camera films; true once its verdict has been handled (a banner, a
    // toast or an upload that ended).
    void capture() {
        ASSERT_TRUE(filming());
        click(page()->captureControl());
    }
    bool judged(bool front) {
        return filmUntil([&] {
            return !model().isLoading() &&
                   (topName() != (front ? QStringLiteral("/step_three_front_camera")
                                        : QStringLiteral("/step_three_back_camera")) ||
                    (front ? model().isCaptureFrontCameraError()
                           : model().isCaptureBackCameraError()) ||
                    !toastText().isEmpty());
        });
    }
};

class CardRoad : public CapturePages, public ::testing::WithParamInterface<OperatingSystem> {};

TEST_P(CardRoad, FromTheIntroductionThroughBothSidesToTheLivenessInstruction) {
    const OperatingSystem os = GetParam();
    start(QStringLiteral("/step_three"), os);
    ASSERT_TRUE(waitForTop(QStringLiteral("/step_three")));
    signIn();
    click(topAs<EKycStepThree>()->startButton());
    ASSERT_TRUE(waitForTop(QStringLiteral("/step_three_front_camera")));
    ASSERT_TRUE(filming());
    // The engine judges the window the page draws, with the camera the preview shows.
    EXPECT_EQ(page()->sdkConfig()->maskView.y, 210);
    EXPECT_EQ(page()->sdkConfig()->maskView.width, 390 - 32);
    EXPECT_EQ(page()->sdkConfig()->cameraDescription, *page()->camera()->selectedCamera());
    if (os == OperatingSystem::android) {
        screenshots(QStringLiteral("step_three_front_camera"));
    }

    click(page()->captureControl());
    ASSERT_TRUE(judged(true));
    ASSERT_TRUE(waitForTop(QStringLiteral("/step_three_front_camera_review")))
        << toastText().toStdString();
    EXPECT_EQ(eventsNamed(QStringLiteral("reg_ekyc_gttt_start")), 1);
    const auto front = sandbox->lastRequest(EKycStepThreeNotifier::kFrontPath);
    ASSERT_TRUE(front.has_value());
    EXPECT_EQ(front->parts.value(0).content, jpegOf(model().frontReviewImage()));
    // The picture covers 640 × 480 and shows the card as the customer held it, on the review
    // page as in the file sent.
    EXPECT_TRUE(model().frontReviewImage().width() >= 640 &&
                model().frontReviewImage().height() >= 480);
    EXPECT_LT(differenceFromScene(QImage::fromData(front->parts.value(0).content),
                                  QStringLiteral("card-front.png")),
              12);
    EXPECT_LT(differenceFromScene(topAs<CardReviewPage>()->shownPicture(),
                                  QStringLiteral("card-front.png")),
              12);

    click(topAs<CardReviewPage>()->continueButton());
    ASSERT_TRUE(waitForTop(QStringLiteral("/step_three_back_camera")));
    ASSERT_TRUE(film(cardScene(QStringLiteral("card-back.png"))));
    if (os == OperatingSystem::android) {
        screenshots(QStringLiteral("step_three_back_camera"));
    }
    click(page()->captureControl());
    ASSERT_TRUE(judged(false));
    ASSERT_TRUE(waitForTop(QStringLiteral("/step_three_back_camera_review")))
        << toastText().toStdString();
    const auto back = sandbox->lastRequest(EKycStepThreeNotifier::kBackPath);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->parts.value(0).fileName, QStringLiteral("back.jpeg"));
    EXPECT_EQ(back->parts.value(0).content, jpegOf(model().backReviewImage()));
    EXPECT_LT(differenceFromScene(QImage::fromData(back->parts.value(0).content),
                                  QStringLiteral("card-back.png")),
              12);
    EXPECT_EQ(eventsNamed(QStringLiteral("reg_ekyc_gttt_start")), 1);

    click(topAs<CardReviewPage>()->continueButton());
    EXPECT_TRUE(waitForTop(QStringLiteral("/step_three_liveeness_instruction")));
    EXPECT_EQ(eventsNamed(QStringLiteral("REGISTER_eKYC_OCR_CMND_F")), 1);
    EXPECT_EQ(eventsNamed(QStringLiteral("REGISTER_eKYC_OCR_CMND_B")), 1);
}

// Both branches, and a platform that is neither (the demo's default).
INSTANTIATE_TEST_SUITE_P(EveryPlatform, CardRoad,
                         ::testing::Values(OperatingSystem::android, OperatingSystem::ios,
                                           OperatingSystem::other),
                         [](const auto& info) {
                             switch (info.param) {
                                 case OperatingSystem::ios:
                                     return "ios";
                                 case OperatingSystem::android:
                                     return "android";
                                 case OperatingSystem::other:
                                     break;
                             }
                             return "neither";
                         });

struct BannerRow {
    const char* what;
    bool front;
    SimulatedScene scene;
    QString text;
    QString eventKey;  // empty: no event
};

TEST_F(CapturePages, EachBannerRowByCardClass) {
    const QString outOfFrame = QStringLiteral("Vui lòng đưa giấy tờ tùy thân vào khung");
    const QString covered =
        QStringLiteral("Tránh để giấy tờ bị chói sáng hoặc che khuất thông tin");
    const QString wrongSide = QStringLiteral("Hãy sử dụng đúng mặt giấy tờ tùy thân");
    const BannerRow rows[] = {
        {"the back on the front page", true, cardScene(QStringLiteral("card-back.png")), wrongSide,
         QStringLiteral("Wrong_side")},
        {"a cut card", true, SimulatedScene::ofColour(QColor(0xDC, 0xC8, 0x28)), outOfFrame,
         QStringLiteral("Out_Of_Frame")},
        {"a covered card", true, SimulatedScene::ofColour(QColor(0xC8, 0x28, 0xBE)), covered,
         QStringLiteral("Invalid_ID_Information")},
        {"glare", true, SimulatedScene::ofColour(QColor(0xF8, 0xF8, 0xF8)), covered,
         QStringLiteral("Invalid_ID_Information")},
        {"no card", true, SimulatedScene::ofColour(QColor(0x78, 0x78, 0x78)), outOfFrame, {}},
        {"the front on the back page", false, cardScene(QStringLiteral("card-front.png")),
         wrongSide, QStringLiteral("Wrong_side")},
        {"a cut card on the back page", false, SimulatedScene::ofColour(QColor(0xDC, 0xC8, 0x28)),
         outOfFrame, QStringLiteral("Out_Of_Frame")},
    };
    openCapture(QStringLiteral("/step_three_front_camera"));
    for (const BannerRow& row : rows) {
        SCOPED_TRACE(row.what);
        const QString route = row.front ? QStringLiteral("/step_three_front_camera")
                                        : QStringLiteral("/step_three_back_camera");
        if (topName() != route) {
            NavigatorHelper::pushReplacementNamed(top(), route);
            ASSERT_TRUE(waitForTop(route));
        }
        bridge.clearCalls();
        ASSERT_TRUE(film(row.scene));
        click(page()->captureControl());
        ASSERT_TRUE(judged(row.front));
        EXPECT_TRUE(page()->banner()->isBannerShown());
        EXPECT_EQ(page()->banner()->message(), row.text);
        const QString event = row.front ? kFrontEvent : kBackEvent;
        if (row.eventKey.isEmpty()) {
            EXPECT_EQ(eventsNamed(event), 0);
        } else {
            EXPECT_EQ(eventsNamed(event), 1);
            EXPECT_EQ(lastEventPayload(event),
                      QStringLiteral(R"({"dataArray": [{"%1": ""}]})").arg(row.eventKey));
        }
        EXPECT_FALSE(sandbox->lastRequest(row.front ? EKycStepThreeNotifier::kFrontPath
                                                    : EKycStepThreeNotifier::kBackPath));
        if (QString::fromLatin1(row.what) == QLatin1String("a cut card")) {
            screenshots(QStringLiteral("step_three_front_camera_banner"));
        }
    }
}

TEST_F(CapturePages, AHostThatEndsTheViewOrTheModuleInsideAVerdictsEventIsLeftAlone) {
    struct Case {
        const char* what;
        bool front;
        SimulatedScene scene;
        QString event;
        bool deletesTheModule;
    };
    const QString acceptedEvent = QStringLiteral("reg_ekyc_gttt_start");
    const SimulatedScene frontSide = cardScene(QStringLiteral("card-front.png"));
    const SimulatedScene backSide = cardScene(QStringLiteral("card-back.png"));
    const Case cases[] = {
        {"an accepted front", true, frontSide, acceptedEvent, false},
        {"an accepted front", true, frontSide, acceptedEvent, true},
        {"the back on the front page", true, backSide, kFrontEvent, false},
        {"the back on the front page", true, backSide, kFrontEvent, true},
        {"the front on the back page", false, frontSide, kBackEvent, false},
        {"the front on the back page", false, frontSide, kBackEvent, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.what << ", the host deletes "
                                          << (c.deletesTheModule ? "the module" : "the view"));
        // Each case on a module of its own: the last one may have lost its view.
        module.reset();
        NavigatorHelper::resetForTests();
        bridge.clearCalls();
        const QString route = c.front ? QStringLiteral("/step_three_front_camera")
                                      : QStringLiteral("/step_three_back_camera");
        ASSERT_NO_FATAL_FAILURE(openCapture(route));
        ASSERT_TRUE(film(c.scene));
        const QStringList history = NavigatorHelper::routingHistory();
        hostEndsInsideCall(c.event, c.deletesTheModule);
        click(page()->captureControl());
        ASSERT_TRUE(waitFor([&] { return hostEnded; }));
        test_support::settle();
        bridge.setOnCall({});
        EXPECT_EQ(module == nullptr, c.deletesTheModule);
        EXPECT_EQ(NavigatorHelper::routingHistory(), history);
        if (module) {
            // Nothing was sent for a page that has gone, and nothing waits for it.
            EXPECT_FALSE(model().isLoading());
        }
        EXPECT_FALSE(sandbox->lastRequest(EKycStepThreeNotifier::kFrontPath));
    }
}

TEST_F(CapturePages, APassportIsAcceptedOnTheBackPage) {
    openCapture(QStringLiteral("/step_three_back_camera"));
    ASSERT_TRUE(film(SimulatedScene::ofColour(QColor(40, 180, 60))));
    capture();
    EXPECT_TRUE(waitForTop(QStringLiteral("/step_three_back_camera_review")));
    EXPECT_EQ(eventsNamed(QStringLiteral("reg_ekyc_gttt_start")), 0);
}

TEST_F(CapturePages, ARefusalShowsTheServicesMessageAndARetakeIsAccepted) {
    openCapture(QStringLiteral("/step_three_front_camera"));
    sandbox->setFault(
        EKycStepThreeNotifier::kFrontPath,
        SandboxFault::answer(200, R"({"status":"FAIL","message":"Ảnh bị mờ"})").once());
    capture();
    ASSERT_TRUE(judged(true));
    EXPECT_EQ(topName(), QStringLiteral("/step_three_front_camera"));
    EXPECT_EQ(page()->banner()->message(), QStringLiteral("Ảnh bị mờ"));
    EXPECT_TRUE(page()->frame()->capturedPicture().isNull());
    EXPECT_TRUE(page()->camera()->isCameraInitialized());

    click(page()->captureControl());
    EXPECT_TRUE(waitForTop(QStringLiteral("/step_three_front_camera_review")));
    EXPECT_EQ(eventsNamed(QStringLiteral("reg_ekyc_gttt_start")), 2);
    EXPECT_EQ(sandbox->requests(EKycStepThreeNotifier::kFrontPath).size(), 2);
}

TEST_F(CapturePages, WhileAnUploadRunsTheWindowShowsThePictureAndTapsAreIgnored) {
    openCapture(QStringLiteral("/step_three_front_camera"));
    sandbox->setFault(EKycStepThreeNotifier::kFrontPath,
                      SandboxFault::delayed(std::chrono::milliseconds(800)).once());
    capture();
    ASSERT_TRUE(model().isLoading());
    EXPECT_TRUE(page()->captureControl()->isLoading());
    EXPECT_FALSE(page()->frame()->capturedPicture().isNull());
    click(page()->captureControl());
    click(page()->captureControl());
    EXPECT_EQ(eventsNamed(QStringLiteral("reg_ekyc_gttt_start")), 1);
    EXPECT_TRUE(waitForTop(QStringLiteral("/step_three_front_camera_review")));
    EXPECT_EQ(sandbox->requests(EKycStepThreeNotifier::kFrontPath).size(), 1);
}

TEST_F(CapturePages, ACaptureBeforeTheFirstFrameIsThePagesOwnToast) {
    openCapture(QStringLiteral("/step_three_back_camera"));
    // The camera is open, but the clock has not moved: nothing has been filmed yet.
    ASSERT_TRUE(waitFor([&] { return page()->camera()->isCameraInitialized(); }));
    ASSERT_FALSE(page()->hasFrame());
    click(page()->captureControl());
    EXPECT_EQ(toastText(), QStringLiteral("Lỗi khi chụp ảnh"));
    EXPECT_FALSE(model().isLoading());
    EXPECT_FALSE(page()->banner()->isBannerShown());
}

TEST_F(CapturePages, ACameraThatFailsToOpenLeavesThePageWithoutPreviewAndATapDoesNothing) {
    std::vector<platform::SimulatedCamera> cameras = defaultCameras();
    cameras[0].scene.openError = QStringLiteral("Camera in use");
    openCapture(QStringLiteral("/step_three_front_camera"), OperatingSystem::android, cameras);
    ASSERT_TRUE(waitFor([&] { return log.contains(QStringLiteral("Camera Error Camera in use")); }))
        << log.text().toStdString();
    EXPECT_FALSE(page()->camera()->isCameraInitialized());
    click(page()->captureControl());
    EXPECT_FALSE(model().isLoading());
    EXPECT_FALSE(page()->banner()->isBannerShown());
    // The switch tries the other camera.
    click(page()->switchCameraButton());
    EXPECT_TRUE(filmUntil([&] { return page()->camera()->isCameraInitialized(); }));
    EXPECT_EQ(page()->camera()->selectedCameraIndex(), 1);
}

TEST_F(CapturePages, AStillPhotoThatFailsOnIosIsItsToastAndThePageStaysLive) {
    std::vector<platform::SimulatedCamera> cameras = defaultCameras();
    cameras[0].scene.photoError = QStringLiteral("Shutter failed");
    openCapture(QStringLiteral("/step_three_front_camera"), OperatingSystem::ios, cameras);
    capture();
    ASSERT_TRUE(waitFor([&] { return !toastText().isEmpty(); }));
    EXPECT_EQ(toastText(), QStringLiteral("Error occured while taking picture: Shutter failed"));
    EXPECT_FALSE(model().isLoading());
    EXPECT_FALSE(page()->banner()->isBannerShown());
    EXPECT_TRUE(page()->camera()->isCameraInitialized());
}

TEST_F(CapturePages, WithoutCamerasThePreviewStaysBlackWithAnErrorToast) {
    openCapture(QStringLiteral("/step_three_front_camera"), OperatingSystem::android, {});
    EXPECT_TRUE(waitFor([&] { return !toastText().isEmpty(); }));
    EXPECT_TRUE(toastText().startsWith(QStringLiteral("Camera Error ")));
    click(page()->switchCameraButton());
    click(page()->captureControl());
    EXPECT_FALSE(model().isLoading());
    EXPECT_FALSE(page()->camera()->isCameraInitialized());
}

TEST_F(CapturePages, TheSwitchAlternatesTheCamerasAndTellsTheEngine) {
    openCapture(QStringLiteral("/step_three_front_camera"));
    ASSERT_TRUE(filming());
    click(page()->switchCameraButton());
    ASSERT_TRUE(filmUntil([&] { return page()->camera()->isCameraInitialized(); }));
    EXPECT_EQ(page()->camera()->selectedCameraIndex(), 1);
    EXPECT_EQ(page()->sdkConfig()->cameraDescription.lensDirection,
              platform::CameraLensDirection::front);
    click(page()->switchCameraButton());
    ASSERT_TRUE(filmUntil([&] { return page()->camera()->isCameraInitialized(); }));
    EXPECT_EQ(page()->sdkConfig()->cameraDescription.lensDirection,
              platform::CameraLensDirection::back);
}

TEST_F(CapturePages, BackActionsAndTheBannerFlagThatSurvivesThem) {
    openCapture(QStringLiteral("/step_three_front_camera"));
    ASSERT_TRUE(film(cardScene(QStringLiteral("card-back.png"))));
    capture();
    ASSERT_TRUE(judged(true));
    ASSERT_TRUE(page()->banner()->isBannerShown());
    click(page()->backButton());
    ASSERT_TRUE(waitForTop(QStringLiteral("/step_three")));
    EXPECT_FALSE(NavigatorHelper::contains(QStringLiteral("/step_three_front_camera")));
    // Back on the page: the flag stayed, the text did not.
    click(topAs<EKycStepThree>()->startButton());
    ASSERT_TRUE(waitForTop(QStringLiteral("/step_three_front_camera")));
    EXPECT_TRUE(page()->banner()->isBannerShown());
    EXPECT_EQ(page()->banner()->message(), QString());

    // The back page's back action returns to the page below.
    NavigatorHelper::pushNamed(top(), QStringLiteral("/step_three_back_camera"));
    ASSERT_TRUE(waitForTop(QStringLiteral("/step_three_back_camera")));
    click(page()->backButton());
    EXPECT_TRUE(waitForTop(QStringLiteral("/step_three_front_camera")));
}

// On a small phone and a common one the page shows every text whole and keeps the capture
// control inside the window, with the banner empty, with the longest verdict and with the
// service's time-out text (two lines at 320).
TEST_F(CapturePages, BothPagesKeepEveryTextAndTheControlInsideSmallAndCommonPhones) {
    const QString banners[] = {
        QString(), QStringLiteral("Tránh để giấy tờ bị chói sáng hoặc che khuất thông tin"),
        QStringLiteral("Không thể kết nối được máy chủ, vui lòng thử lại sau")};
    openCapture(QStringLiteral("/step_three_front_camera"));
    for (const bool front : {true, false}) {
        if (!front) {
            NavigatorHelper::pushNamed(top(), QStringLiteral("/step_three_back_camera"));
            ASSERT_TRUE(waitForTop(QStringLiteral("/step_three_back_camera")));
        }
        ASSERT_TRUE(filming());
        for (const QString& banner : banners) {
            if (front) {
                model().setCaptureFrontCameraErrorMessage(banner);
                model().setIsCaptureFrontCameraError(!banner.isEmpty());
            } else {
                model().setCaptureBackCameraErrorMessage(banner);
                model().setIsCaptureBackCameraError(!banner.isEmpty());
            }
            for (const QSize size : {QSize(320, 568), QSize(320, 640), QSize(390, 844)}) {
                SCOPED_TRACE(QStringLiteral("%1 at %2 x %3, banner \"%4\"")
                                 .arg(topName())
                                 .arg(size.width())
                                 .arg(size.height())
                                 .arg(banner)
                                 .toStdString());
                module->view()->resize(size);
                test_support::settle();
                EXPECT_EQ(test_support::layoutFaults(module->view())
                              .join(QLatin1Char('\n'))
                              .toStdString(),
                          "");
                // The window the engine judges stays where the frame is drawn, and the lower
                // part does not cover the frame's bottom, however the page was laid out before.
                EXPECT_EQ(page()->frame()->mapTo(page(), QPoint(0, 0)).y(),
                          CardCameraPage::kHeaderHeight);
                EXPECT_EQ(page()->captureControl()->parentWidget()->y(),
                          CardCameraPage::kHeaderHeight + CardCaptureFrame::kHeight);
                if (!banner.isEmpty() && size.height() == 568) {
                    test_support::saveScreenshot(module->view(), QStringLiteral("%1_%2x%3")
                                                                     .arg(topName().mid(1))
                                                                     .arg(size.width())
                                                                     .arg(size.height()));
                }
            }
        }
    }
}

// The back page leaves the system back action to the navigator: the front review under it
// comes back, and leaving released the camera.
TEST_F(CapturePages, TheSystemBackActionOnTheBackPagePopsItAndReleasesTheCamera) {
    openCapture(QStringLiteral("/step_three_front_camera"));
    capture();
    ASSERT_TRUE(waitForTop(QStringLiteral("/step_three_front_camera_review")));
    click(topAs<CardReviewPage>()->continueButton());
    ASSERT_TRUE(waitForTop(QStringLiteral("/step_three_back_camera")));
    ASSERT_TRUE(filming());
    ASSERT_TRUE(cameraService->isFilming(kBackCamera));

    EXPECT_TRUE(module->handleBackAction());
    ASSERT_TRUE(waitForTop(QStringLiteral("/step_three_front_camera_review")));
    test_support::settle();
    EXPECT_FALSE(cameraService->isFilming(kBackCamera));
    EXPECT_FALSE(routeNames().contains(QStringLiteral("/step_three_back_camera")));
}

// How the back upload that the customer left with the back arrow ends.
enum class LeftBackUpload { accepted, timedOut };

class BackArrowDuringTheBackUpload : public CapturePages,
                                     public ::testing::WithParamInterface<LeftBackUpload> {};

// The back arrow returns to the front review while the back upload runs, and "Chụp lại" starts
// a new front upload; then the back upload's answer comes. The back arrow abandoned it: its
// answer changes nothing, so that the one loading flag stays with the front upload (whose own
// end the upload tests follow) and no toast of the back upload shows on the front page.
TEST_P(BackArrowDuringTheBackUpload, ItsAnswerLeavesTheFrontUploadRunning) {
    const bool accepted = GetParam() == LeftBackUpload::accepted;
    const QString frontPath = EKycStepThreeNotifier::kFrontPath;
    const QString backPath = EKycStepThreeNotifier::kBackPath;
    openCapture(QStringLiteral("/step_three_front_camera"));
    capture();
    ASSERT_TRUE(waitForTop(QStringLiteral("/step_three_front_camera_review")));
    click(topAs<CardReviewPage>()->continueButton());
    ASSERT_TRUE(waitForTop(QStringLiteral("/step_three_back_camera")));
    ASSERT_TRUE(film(cardScene(QStringLiteral("card-back.png"))));
    // The back answer goes out once the new front request is in, or waits for its own
    // time-out; the new front upload waits for its own.
    ASSERT_TRUE(sandbox->setFault(
        backPath, accepted ? SandboxFault::heldUntilRequestOn(frontPath) : SandboxFault::held()));
    ASSERT_TRUE(sandbox->setFault(frontPath, SandboxFault::held()));
    capture();
    ASSERT_TRUE(waitFor([&] { return sandbox->lastRequest(backPath).has_value(); }));
    ASSERT_TRUE(model().isLoading());

    click(page()->backButton());
    ASSERT_TRUE(waitForTop(QStringLiteral("/step_three_front_camera_review")));
    EXPECT_FALSE(model().isLoading());
    // The back upload's time on the clock passes here, where no camera films, and its time-out
    // comes soon after the front upload has started.
    const int onTheReview = static_cast<int>(ApiHelper::kUploadDeadline.count()) - 20'000;
    if (!accepted) {
        advance(onTheReview, 10'000);
    }
    click(topAs<CardReviewPage>()->retakeButton());
    ASSERT_TRUE(waitForTop(QStringLiteral("/step_three_front_camera")));
    ASSERT_TRUE(film(cardScene(QStringLiteral("card-front.png"))));
    capture();
    ASSERT_TRUE(waitFor([&] { return sandbox->requests(frontPath).size() == 2; }));
    ASSERT_TRUE(model().isLoading());
    if (accepted) {
        ASSERT_TRUE(sandbox->waitUntilAnswered(backPath));
    } else {
        advance(static_cast<int>(ApiHelper::kUploadDeadline.count()) - onTheReview + 1000, 1000);
    }
    ASSERT_TRUE(waitFor([] { return HttpExchange::openCount() == 1; }));
    test_support::settle();

    EXPECT_TRUE(log.contains(QStringLiteral("An abandoned back upload's answer is dropped")));
    EXPECT_EQ(topName(), QStringLiteral("/step_three_front_camera"));
    EXPECT_TRUE(model().isLoading());
    EXPECT_TRUE(page()->captureControl()->isLoading());
    EXPECT_FALSE(page()->frame()->capturedPicture().isNull());
    EXPECT_FALSE(model().captureBackResponseModel().has_value());
    EXPECT_FALSE(model().isCaptureBackCameraError());
    EXPECT_TRUE(toasts.isEmpty()) << toasts.join(QStringLiteral(" | ")).toStdString();
    // A tap meanwhile starts nothing.
    click(page()->captureControl());
    test_support::settle();
    EXPECT_EQ(eventsNamed(QStringLiteral("reg_ekyc_gttt_start")), 2);
}

INSTANTIATE_TEST_SUITE_P(BothEnds, BackArrowDuringTheBackUpload,
                         ::testing::Values(LeftBackUpload::accepted, LeftBackUpload::timedOut),
                         [](const auto& info) {
                             return info.param == LeftBackUpload::accepted ? "accepted"
                                                                           : "timedOut";
                         });

TEST_F(CapturePages, ALeaveWhileThePhotoIsTakenOnIosJudgesAndSendsNothing) {
    openCapture(QStringLiteral("/step_three_front_camera"), OperatingSystem::ios);
    ASSERT_TRUE(filming());
    // The customer leaves before the photo comes back: the release answers it.
    QTest::mouseClick(page()->captureControl(), Qt::LeftButton);
    QTest::mouseClick(page()->backButton(), Qt::LeftButton);
    ASSERT_TRUE(waitForTop(QStringLiteral("/step_three")));
    advance(1000);
    // The camera has let go (answering the photo), and whatever that answer started has ended.
    ASSERT_TRUE(waitFor([&] { return !cameraService->isFilming(kBackCamera); }));
    test_support::settle();
    ASSERT_TRUE(waitFor([] { return HttpExchange::openCount() == 0; }));
    EXPECT_FALSE(model().isLoading());
    EXPECT_FALSE(sandbox->lastRequest(EKycStepThreeNotifier::kFrontPath).has_value());
    EXPECT_EQ(topName(), QStringLiteral("/step_three"));
}

}  // namespace
}  // namespace onboarding::testing
