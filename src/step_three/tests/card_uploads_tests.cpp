// The two card uploads of the step-three state model against the sandbox: what is written and
// sent, the service's acceptance and refusal rules on each side, and every way an upload fails.
#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageWriter>

#include "apis/api_helper.h"
#include "apis/http_exchange.h"
#include "helpers/navigator_helper.h"
#include "helpers/private_folder.h"
#include "step_three/tests/card_flow_fixture.h"

namespace onboarding::testing {
namespace {

using test_support::SandboxFault;

const QString kFrontPath = EKycStepThreeNotifier::kFrontPath;
const QString kBackPath = EKycStepThreeNotifier::kBackPath;

QByteArray jpegOf(const QImage& picture) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(100);
    writer.write(picture);
    return bytes;
}

class CardUploads : public CardFlowTest {
protected:
    void SetUp() override {
        CardFlowTest::SetUp();
        start(QStringLiteral("/step_three"));
        ASSERT_TRUE(waitForTop(QStringLiteral("/step_three")));
        signIn();
    }

    // Starts the upload of that side from the page on top, as a capture page does.
    void upload(bool front, const QImage& picture) {
        QWidget* page = top();
        auto released = std::make_shared<bool>(false);
        releasedFlag = released;
        if (front) {
            model().uploadImageFront(page, picture, [released] { *released = true; });
        } else {
            model().uploadImageBack(page, picture, [released] { *released = true; });
        }
    }
    bool uploadEnded() {
        return waitFor([&] { return !model().isLoading(); });
    }

    std::shared_ptr<bool> releasedFlag;
};

TEST_F(CardUploads, AcceptedFrontIsTheJpegOfThePictureUnderItsFixedNameAndOpensTheReview) {
    const QImage card = picture(QStringLiteral("card-front.png"));
    upload(true, card);
    // While it runs the window shows the picture and the review picture is set.
    EXPECT_TRUE(model().isLoading());
    EXPECT_TRUE(model().isCapturedFrontImage());
    EXPECT_EQ(model().capturedFrontImage(), card);
    ASSERT_TRUE(uploadEnded());

    const QString file = PrivateFolder::file(QStringLiteral("/front.jpg"));
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    EXPECT_EQ(bytes, jpegOf(card));
    const auto sent = sandbox->lastRequest(kFrontPath);
    ASSERT_TRUE(sent.has_value());
    ASSERT_EQ(sent->parts.size(), 1);
    EXPECT_EQ(sent->parts[0].name, QStringLiteral("file"));
    EXPECT_EQ(sent->parts[0].fileName, QStringLiteral("front.jpeg"));
    EXPECT_EQ(sent->parts[0].content, bytes);
    EXPECT_TRUE(sent->header("Authorization").startsWith("Bearer "));

    EXPECT_TRUE(*releasedFlag);
    EXPECT_TRUE(waitForTop(QStringLiteral("/step_three_front_camera_review")));
    EXPECT_FALSE(model().isCapturedFrontImage());
    EXPECT_TRUE(model().capturedFrontImage().isNull());
    EXPECT_EQ(model().frontReviewImage(), card);
    EXPECT_FALSE(model().isCaptureFrontCameraError());
    ASSERT_TRUE(model().captureFrontResponseModel().has_value());
    EXPECT_EQ(model().captureFrontResponseModel()->data.pid, QStringLiteral("079123456789"));
    EXPECT_FALSE(model().captureFrontResponseModel()->data.name.isEmpty());
    // Nothing but the fixed name lands in the folder.
    EXPECT_EQ(QDir(PrivateFolder::path()).entryList(QDir::Files | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("front.jpg")});
}

TEST_F(CardUploads, ASecondCaptureReplacesTheFileTheReviewPictureAndTheAnswer) {
    upload(true, picture(QStringLiteral("card-front.png")));
    ASSERT_TRUE(uploadEnded());
    ASSERT_TRUE(waitForTop(QStringLiteral("/step_three_front_camera_review")));
    const QImage second = plainPicture(QColor(20, 40, 220));
    sandbox->setFault(kFrontPath,
                      SandboxFault::answer(200, R"({"status":"SUCCESS","data":{"name":"B"}})"));
    upload(true, second);
    ASSERT_TRUE(uploadEnded());
    QFile written(PrivateFolder::file(QStringLiteral("/front.jpg")));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), jpegOf(second));
    EXPECT_EQ(model().frontReviewImage(), second);
    EXPECT_EQ(model().captureFrontResponseModel()->data.name, QStringLiteral("B"));
}

struct AnswerCase {
    const char* what;
    bool front;
    int status;
    QByteArray body;
    // What it ends in.
    bool accepted;
    bool banner;
    QString bannerText;
    QString toast;
};

TEST_F(CardUploads, TheServicesAnswersByTheRulesOfEachSide) {
    const QString retry = ApiHelper::kRetryLaterMessage;
    const AnswerCase cases[] = {
        {"front fail in lower case is a refusal",
         true,
         200,
         R"({"status":"fail","message":"Ảnh mờ"})",
         false,
         true,
         "Ảnh mờ",
         {}},
        {"back fail in lower case is an acceptance",
         false,
         200,
         R"({"status":"fail","message":"Ảnh mờ","data":{"issueDate":"01/01/2020"}})",
         true,
         false,
         {},
         {}},
        {"back FAIL is a refusal",
         false,
         200,
         R"({"status":"FAIL","message":"Mặt sau mờ"})",
         false,
         true,
         "Mặt sau mờ",
         {}},
        {"front without a status is accepted",
         true,
         200,
         R"({"data":{"name":"A"}})",
         true,
         false,
         {},
         {}},
        {"back without a status is accepted", false, 200, R"({"data":{}})", true, false, {}, {}},
        {"FAIL without a message shows an empty banner",
         true,
         200,
         R"({"status":"FAIL"})",
         false,
         true,
         "",
         {}},
        {"500 with a refusal envelope: toast, then its message", true, 500,
         R"({"status":"FAIL","message":"Lỗi hệ thống"})", false, true, "Lỗi hệ thống", retry},
        {"500 with a success envelope is no acceptance",
         true,
         500,
         R"({"status":"SUCCESS","data":{"name":"A"}})",
         false,
         false,
         {},
         retry},
        {"500 that is not JSON", false, 500, "<html>oops</html>", false, false, {}, retry},
        {"200 that is not JSON", true, 200, "<html>oops</html>", false, false, {}, retry},
        {"200 with a JSON list", true, 200, "[1,2]", false, false, {}, retry},
        {"a value of the wrong JSON type",
         true,
         200,
         R"({"status":"SUCCESS","data":{"name":7}})",
         false,
         false,
         {},
         retry},
        {"a data member that is no object",
         false,
         200,
         R"({"status":"SUCCESS","data":"x"})",
         false,
         false,
         {},
         retry},
    };
    for (const AnswerCase& c : cases) {
        SCOPED_TRACE(c.what);
        if (topName() != QStringLiteral("/step_three")) {
            NavigatorHelper::pushReplacementNamed(top(), QStringLiteral("/step_three"));
            ASSERT_TRUE(waitForTop(QStringLiteral("/step_three")));
        }
        advance(3000);  // the toasts of the case before close
        toasts.clear();
        const QString path = c.front ? kFrontPath : kBackPath;
        ASSERT_TRUE(sandbox->setFault(path, SandboxFault::answer(c.status, c.body)));
        upload(c.front, plainPicture(Qt::blue));
        ASSERT_TRUE(uploadEnded());
        const QString review = c.front ? QStringLiteral("/step_three_front_camera_review")
                                       : QStringLiteral("/step_three_back_camera_review");
        if (c.accepted) {
            EXPECT_TRUE(waitForTop(review));
            EXPECT_TRUE(*releasedFlag);
        } else {
            QApplication::processEvents();
            EXPECT_EQ(topName(), QStringLiteral("/step_three"));
            EXPECT_FALSE(*releasedFlag);
        }
        EXPECT_EQ(c.front ? model().isCapturedFrontImage() : model().isCapturedBackImage(), false);
        EXPECT_EQ(
            c.front ? model().isCaptureFrontCameraError() : model().isCaptureBackCameraError(),
            c.banner);
        if (c.banner) {
            EXPECT_EQ(c.front ? model().captureFrontCameraErrorMessage()
                              : model().captureBackCameraErrorMessage(),
                      c.bannerText);
        }
        EXPECT_EQ(toasts.isEmpty() ? QString() : toasts.front(), c.toast);
        EXPECT_LE(toasts.size(), 1) << toasts.join(QStringLiteral(" | ")).toStdString();
        sandbox->clearFaults();
        // A refusal stays in the banner until an accepted answer clears it.
        model().setIsCaptureFrontCameraError(false);
        model().setIsCaptureBackCameraError(false);
    }
}

TEST_F(CardUploads, AFailureKeepsTheEarlierAnswerBannerAndReviewPicture) {
    const QImage first = picture(QStringLiteral("card-front.png"));
    sandbox->setFault(kFrontPath,
                      SandboxFault::answer(200, R"({"status":"FAIL","message":"Chụp lại"})"));
    upload(true, first);
    ASSERT_TRUE(uploadEnded());
    ASSERT_TRUE(model().isCaptureFrontCameraError());
    sandbox->setFault(kFrontPath, SandboxFault::wrongJsonType(QStringLiteral("data.name")));
    upload(true, plainPicture(Qt::blue));
    ASSERT_TRUE(uploadEnded());
    EXPECT_TRUE(model().isCaptureFrontCameraError());
    EXPECT_EQ(model().captureFrontCameraErrorMessage(), QStringLiteral("Chụp lại"));
    EXPECT_EQ(model().captureFrontResponseModel()->status, QStringLiteral("FAIL"));
    EXPECT_EQ(toastText(), ApiHelper::kRetryLaterMessage);
}

TEST_F(CardUploads, ATimeOutShowsTheToastThenTheBannerOfTheLocalAnswer) {
    // Held until the client gives up at the deadline on the test's clock.
    sandbox->setFault(kFrontPath, SandboxFault::held());
    upload(true, plainPicture(Qt::blue));
    // Sent in full; the sandbox holds its answer.
    ASSERT_TRUE(waitFor([&] { return sandbox->lastRequest(kFrontPath).has_value(); }));
    advance(ApiHelper::kUploadDeadline.count() + 100, 10000);
    ASSERT_TRUE(uploadEnded());
    EXPECT_EQ(toasts.value(0), ApiHelper::kRetryLaterMessage);
    EXPECT_TRUE(model().isCaptureFrontCameraError());
    EXPECT_EQ(model().captureFrontCameraErrorMessage(),
              QStringLiteral("Không thể kết nối được máy chủ, vui lòng thử lại sau"));
    EXPECT_EQ(topName(), QStringLiteral("/step_three"));
    EXPECT_TRUE(
        log.contains(QStringLiteral("TIMED OUT REQUEST: ") + sandbox->baseUrl() + kFrontPath));
}

TEST_F(CardUploads, ADroppedConnectionIsTheErrorToastOnce) {
    sandbox->setFault(kBackPath, SandboxFault::drop());
    upload(false, plainPicture(Qt::red));
    ASSERT_TRUE(uploadEnded());
    test_support::settle();
    EXPECT_EQ(openToastTexts(), QStringList{ApiHelper::kRetryLaterMessage})
        << openToastTexts().join(QStringLiteral(" | ")).toStdString();
    EXPECT_FALSE(model().isCapturedBackImage());
    EXPECT_FALSE(model().isCaptureBackCameraError());
    EXPECT_FALSE(model().captureBackResponseModel().has_value());
}

TEST_F(CardUploads, AFolderThatCannotTakeThePictureIsTheErrorToastAndNothingIsSent) {
    // A directory where the picture should go: the file cannot be written under that name.
    const QString blocked = PrivateFolder::file(QStringLiteral("/back.jpg"));
    ASSERT_TRUE(QDir().mkpath(blocked));
    upload(false, plainPicture(Qt::red));
    ASSERT_TRUE(uploadEnded());
    EXPECT_EQ(toastText(), ApiHelper::kRetryLaterMessage);
    EXPECT_FALSE(model().isCapturedBackImage());
    EXPECT_FALSE(sandbox->lastRequest(kBackPath).has_value());
    QDir(blocked).removeRecursively();
}

TEST_F(CardUploads, AnAnswerAfterThePageHasGoneIsStoredButNothingNavigates) {
    sandbox->setFault(kFrontPath, SandboxFault::delayed(std::chrono::milliseconds(600)));
    upload(true, picture(QStringLiteral("card-front.png")));
    // The customer leaves: the page is replaced while the upload runs.
    NavigatorHelper::pushReplacementNamed(top(), QStringLiteral("/step_two"));
    ASSERT_TRUE(waitForTop(QStringLiteral("/step_two")));
    ASSERT_TRUE(uploadEnded());
    ASSERT_TRUE(model().captureFrontResponseModel().has_value());
    EXPECT_EQ(model().captureFrontResponseModel()->status, QStringLiteral("SUCCESS"));
    EXPECT_FALSE(model().isCapturedFrontImage());
    EXPECT_FALSE(*releasedFlag);
    QApplication::processEvents();
    EXPECT_EQ(topName(), QStringLiteral("/step_two"));
}

// A failure that comes after the page that made the upload has gone shows nothing: the customer
// is elsewhere. The upload's end still frees the loading flag.
TEST_F(CardUploads, AFailureAfterThePageHasGoneShowsNoToast) {
    struct Case {
        const char* what;
        SandboxFault fault;
        int clock;  // how far the clock moves after the page has gone
    };
    const Case cases[] = {
        {"a dropped connection", SandboxFault::drop(), 0},
        {"a 500 that is not JSON", SandboxFault::answer(500, "<html>oops</html>", "text/html"), 0},
        {"a time-out", SandboxFault::held(),
         static_cast<int>(ApiHelper::kUploadDeadline.count()) + 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (topName() != QStringLiteral("/step_three")) {
            NavigatorHelper::pushReplacementNamed(top(), QStringLiteral("/step_three"));
            ASSERT_TRUE(waitForTop(QStringLiteral("/step_three")));
        }
        ASSERT_TRUE(sandbox->clearRequests());
        ASSERT_TRUE(sandbox->setFault(kBackPath, c.fault));
        upload(false, plainPicture(Qt::red));
        NavigatorHelper::pushReplacementNamed(top(), QStringLiteral("/step_two"));
        ASSERT_TRUE(waitForTop(QStringLiteral("/step_two")));
        ASSERT_TRUE(waitFor([&] { return sandbox->lastRequest(kBackPath).has_value(); }));
        if (c.clock > 0) {
            advance(c.clock, 10'000);
        }
        ASSERT_TRUE(uploadEnded());
        test_support::settle();
        EXPECT_TRUE(toasts.isEmpty()) << toasts.join(QStringLiteral(" | ")).toStdString();
        EXPECT_FALSE(model().isCapturedBackImage());
    }
}

// One loading flag serves both sides: the end of one side's upload frees it only when no upload
// of the other side still runs.
TEST_F(CardUploads, TheLoadingFlagStaysWhileTheOtherSidesUploadRuns) {
    // The back answer goes out once the front request is in; the front one waits for its own
    // time-out.
    ASSERT_TRUE(sandbox->setFault(kBackPath, SandboxFault::heldUntilRequestOn(kFrontPath)));
    ASSERT_TRUE(sandbox->setFault(kFrontPath, SandboxFault::held()));
    upload(false, picture(QStringLiteral("card-back.png")));
    ASSERT_TRUE(waitFor([&] { return sandbox->lastRequest(kBackPath).has_value(); }));
    const QImage front = plainPicture(Qt::blue);
    upload(true, front);
    ASSERT_TRUE(sandbox->waitUntilAnswered(kBackPath));
    ASSERT_TRUE(waitFor([] { return HttpExchange::openCount() == 1; }));
    test_support::settle();
    // The back answer counted, and the front upload still runs.
    ASSERT_TRUE(model().captureBackResponseModel().has_value());
    EXPECT_TRUE(model().isLoading());
    EXPECT_EQ(model().capturedFrontImage(), front);
    advance(ApiHelper::kUploadDeadline.count() + 100, 10'000);
    EXPECT_TRUE(uploadEnded());
}

// The customer left the capture page while its upload ran, came back and captured again: only
// the newer upload's answer may change what the page shows and what is kept, and only its
// failure is told. The sandbox holds each answer until the test's next request or the client's
// own time-out, so that the answers come in the test's order, however busy the machine.
TEST_F(CardUploads, AnEarlierUploadsAnswerLeavesTheNewerUploadAlone) {
    const auto frontRequests = [&] { return sandbox->requests(kFrontPath); };
    // Accepted, but late: it goes out once the newer upload's request is in, and the newer one
    // waits for another request, which does not come, or for its own time-out.
    ASSERT_TRUE(sandbox->setFault(kFrontPath, SandboxFault::heldUntilRequestOn(kFrontPath)));
    upload(true, picture(QStringLiteral("card-front.png")));
    ASSERT_TRUE(waitFor([&] { return frontRequests().size() == 1; }));
    const QImage newer = plainPicture(Qt::blue);
    upload(true, newer);
    ASSERT_TRUE(waitFor([&] {
        const auto sent = frontRequests();
        return sent.size() == 2 && sent[0].answer == test_support::SandboxAnswer::sent &&
               HttpExchange::openCount() == 1;
    }));
    test_support::settle();
    EXPECT_TRUE(model().isLoading());
    EXPECT_TRUE(model().isCapturedFrontImage());
    EXPECT_EQ(model().capturedFrontImage(), newer);
    EXPECT_FALSE(model().captureFrontResponseModel().has_value());
    EXPECT_EQ(topName(), QStringLiteral("/step_three"));
    EXPECT_TRUE(log.contains(QStringLiteral("An earlier front upload's answer is dropped")));
    // The newer upload's own end still counts, its toast included.
    advance(ApiHelper::kUploadDeadline.count() + 100, 10000);
    ASSERT_TRUE(uploadEnded());
    EXPECT_FALSE(model().isCapturedFrontImage());
    EXPECT_EQ(model().captureFrontCameraErrorMessage(),
              QStringLiteral("Không thể kết nối được máy chủ, vui lòng thử lại sau"));
    EXPECT_EQ(toasts, QStringList{ApiHelper::kRetryLaterMessage});

    // Timed out, and so refused by its local answer, while the newer one runs: no banner, no
    // toast, and the newer picture stays frozen.
    model().setIsCaptureFrontCameraError(false);
    model().setCaptureFrontCameraErrorMessage(QString());
    advance(3000);  // the toast before closes
    toasts.clear();
    ASSERT_TRUE(sandbox->clearRequests());
    ASSERT_TRUE(sandbox->setFault(kFrontPath, SandboxFault::held()));
    upload(true, plainPicture(Qt::red));
    ASSERT_TRUE(waitFor([&] { return frontRequests().size() == 1; }));
    advance(60'000, 10'000);
    upload(true, newer);
    ASSERT_TRUE(waitFor([&] { return frontRequests().size() == 2; }));
    advance(60'100, 10'000);
    ASSERT_TRUE(waitFor([] { return HttpExchange::openCount() == 1; }));
    test_support::settle();
    EXPECT_TRUE(model().isLoading());
    EXPECT_EQ(model().capturedFrontImage(), newer);
    EXPECT_FALSE(model().isCaptureFrontCameraError());
    EXPECT_TRUE(toasts.isEmpty()) << toasts.join(QStringLiteral(" | ")).toStdString();
    advance(60'000, 10'000);
    ASSERT_TRUE(uploadEnded());
    EXPECT_TRUE(model().isCaptureFrontCameraError());
    EXPECT_FALSE(model().isCapturedFrontImage());
    EXPECT_EQ(toasts, QStringList{ApiHelper::kRetryLaterMessage});
}

}  // namespace
}  // namespace onboarding::testing
