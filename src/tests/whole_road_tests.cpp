// The whole account-opening road as a customer walks it, one walk per platform branch: step one,
// the one-time password, the account number, step three's card front and back and the head-turn
// video on the simulated cameras (the card turned over and the face turned while the camera
// films), step four's two forms, the terms and the contract, the final password and the
// completion page, to the "success" message the host receives. Real clicks and keystrokes,
// the sandbox over HTTPS, the cameras on the tests' clock. Every screen passed is written as a
// screenshot, and the log is searched for every secret the sandbox handed out.
//
// A second walk meets every service refusing once on the way: the customer tries again, the
// road still ends at the completion page, and nothing reaches the services twice.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListWidget>
#include <QRegularExpression>
#include <QTest>
#include <map>

#include "apis/api_helper.h"
#include "app/navigator.h"
#include "app/page_shell.h"
#include "app/state_models.h"
#include "capture/capture_back_id.h"
#include "capture/capture_card_page.h"
#include "capture/capture_front_id.h"
#include "capture/capture_liveness.h"
#include "capture/capture_liveness_notifier.h"
#include "components/ekyc_button_action.h"
#include "components/ekyc_drop_down_button.h"
#include "components/ekyc_edit_text.h"
#include "components/ekyc_edit_text_phone_number.h"
#include "components/liveness_head_turn_steps.h"
#include "ekyc_otp/ekyc_otp.h"
#include "ekyc_otp/ekyc_otp_edit_texts2.h"
#include "platform/camera/face_scenes.h"
#include "step_four/components/checked_buttons/ekyc_checked_buttons.h"
#include "step_four/components/choose_address/chooser_parts.h"
#include "step_four/components/choose_address/ekyc_choose_branch.h"
#include "step_four/components/choose_address/ekyc_searchable_list.h"
#include "step_four/components/ekyc_step_four_load_failure.h"
#include "step_four/components/multiple_cards/ekyc_multiple_cards.h"
#include "step_four/components/open_virtual_card/ekyc_open_virtual_card.h"
#include "step_four/ekyc_contract.h"
#include "step_four/ekyc_step_four_confirm.h"
#include "step_four/ekyc_step_four_notifier.h"
#include "step_four/ekyc_step_four_point_one.h"
#include "step_four/ekyc_step_four_point_two.h"
#include "step_one/ekyc_step_one.h"
#include "step_three/capture_control.h"
#include "step_three/card_capture_page.h"
#include "step_three/card_review_page.h"
#include "step_three/ekyc_step_three.h"
#include "step_three/ekyc_step_three_liveness.h"
#include "step_three/ekyc_step_three_liveness_instruction.h"
#include "step_three/ekyc_step_three_liveness_notifier.h"
#include "step_three/ekyc_step_three_notifier.h"
#include "step_two/ekyc_step_two.h"
#include "success/ekyc_success.h"
#include "test_support/phone_keyboard.h"
#include "test_support/road/engine_pace.h"
#include "test_support/road/prompt_trail.h"
#include "test_support/road/road_fixture.h"
#include "test_support/widget_helpers.h"

namespace onboarding::testing {
namespace {

using platform::OperatingSystem;
using test_support::SandboxFault;
using LivenessState = EKycStepThreeLivenessNotifier;

const QString kRegisterPath = QStringLiteral("user-api/lead-auth/public/api/register");
const QString kFirstConfirmPath = QStringLiteral("user-api/lead-auth/public/api/confirmOTP");
const QString kSelectPath = QStringLiteral("user-api/lead-auth/private/api/select/special-account");
const QString kLivenessPath = QStringLiteral("user-api/lead-auth/private/api/pid/liveness");
const QString kLead41Path = QStringLiteral("user-api/lead-auth/private/api/get-lead");
const QString kSubmit41Path =
    QStringLiteral("user-api/lead-auth/private/api/additional/information");
const QString kLead42Path = QStringLiteral("user-api/lead-auth/private/api/leadInfo");
const QString kCardsPath = QStringLiteral("user-api/lead-auth/private/api/cardInfo");
const QString kSubmit42Path = QStringLiteral("user-api/lead-auth/private/api/stepFourSubmit");
const QString kFinalOtpPath = QStringLiteral("user-api/lead-auth/private/api/registerOTP");
const QString kFinalConfirmPath = QStringLiteral("user-api/lead-auth/private/api/confirmOTP");
const QString kContractPath = QStringLiteral("contract");

const QString kOneTimePassword =
    QString::fromLatin1(test_support::SandboxService::kOneTimePassword);
const QString kSecurityAnswer = QStringLiteral("Hoa Sen Lý Tự Trọng");
// The card's pick-up branch, one of a district's.
const QString kBranchName = QStringLiteral("Chi nhánh Hoàn Kiếm");
const QString kBranchAddress = QStringLiteral("25 Lý Thường Kiệt, Hoàn Kiếm, Hà Nội");
const QString kEmail = QStringLiteral("khach.hang@example.vn");
const QString kReferrerName = QStringLiteral("Trần Thị Bình");

// What the sandbox reads on every card, as both services answer it.
struct CardReading {
    QString name = QStringLiteral("NGUYỄN VĂN AN");
    QString nameInCard = QStringLiteral("NGUYEN VAN AN");
    QString dob = QStringLiteral("15/08/1992");
    QString street = QStringLiteral("Số 12 Phố Lý Thái Tổ");
    QString tarskLegalId = QStringLiteral("001092012345");
};
const CardReading kReading;

// The members of the account-opening record in the order the host reads them.
const QStringList kFinishMembers = {"code",
                                    "message",
                                    "status",
                                    "cif",
                                    "accountNumber",
                                    "debitCardNumber",
                                    "tarskUserName",
                                    "tarskReason",
                                    "fee",
                                    "registerFATCAStatus",
                                    "updateCifStatus",
                                    "tarskStatus",
                                    "van",
                                    "holdStatus",
                                    "timeOfHolding",
                                    "accountNumberTransactionId",
                                    "sessionId",
                                    "fullName",
                                    "cardName",
                                    "addressBranch",
                                    "addressReceiveCard"};

// A JSON string as compact JSON writes it (the sandbox's texts hold no control characters).
QString quoted(const QString& text) {
    QString out = QStringLiteral("\"");
    for (const QChar c : text) {
        if (c == QLatin1Char('"') || c == QLatin1Char('\\')) {
            out += QLatin1Char('\\');
        }
        out += c;
    }
    return out + QLatin1Char('"');
}

// What the host must receive as the "data" text for that answer of the final confirmation.
QString expectedSuccessData(const QJsonObject& answer) {
    const QJsonObject data = answer.value("data").toObject();
    QStringList inner;
    for (const QString& member : kFinishMembers) {
        inner << quoted(member) + ':' + quoted(data.value(member).toString());
    }
    QStringList outer;
    for (const char* member : {"status", "code", "message", "path", "requestId"}) {
        outer << quoted(member) + ':' + quoted(answer.value(member).toString());
    }
    outer << QStringLiteral("\"data\":") + quoted('{' + inner.join(',') + '}');
    return '{' + outer.join(',') + '}';
}

class WholeRoad : public RoadTest {
protected:
    // One walk: which platform, whether every service on the way refuses once, and the
    // customer.
    struct Walk {
        OperatingSystem os = OperatingSystem::android;
        bool refuseOnce = false;
        QString phone;
        QString pid;
        QString shotPrefix;
    };

    void walkToCompletion(const Walk& walk) {
        _walk = walk;
        start(walk.os);
        ASSERT_NO_FATAL_FAILURE(stepOne());
        ASSERT_NO_FATAL_FAILURE(firstPassword());
        ASSERT_NO_FATAL_FAILURE(stepTwo());
        ASSERT_NO_FATAL_FAILURE(cardFrontAndBack());
        ASSERT_NO_FATAL_FAILURE(headTurnVideo());
        ASSERT_NO_FATAL_FAILURE(formOne());
        ASSERT_NO_FATAL_FAILURE(formTwo());
        ASSERT_NO_FATAL_FAILURE(termsAndContract());
        ASSERT_NO_FATAL_FAILURE(finalPassword());
        ASSERT_NO_FATAL_FAILURE(completion());
        ASSERT_FALSE(ApiHelper().getJWT().isEmpty());
        EXPECT_TRUE(log.text().contains(QStringLiteral("API_REQUEST: ")));
        ASSERT_NO_FATAL_FAILURE(nothingSecretLogged({kOneTimePassword, kSecurityAnswer}));
        ASSERT_NO_FATAL_FAILURE(nothingPersonalLogged(
            {_walk.pid, _walk.phone, kEmail, kReferrerName, kReading.nameInCard}));
    }

    // --- the customer's hands ------------------------------------------------------------------

    // A walk without a prefix takes no pictures.
    void shoot(const QString& screen) {
        if (!_walk.shotPrefix.isEmpty()) {
            screenshots(_walk.shotPrefix + screen);
        }
    }
    // Lets every posted event and deferred deletion run out.
    void settle() {
        test_support::settle();
        stopIfTheHostLeft();
    }

    // Presses, and when the service on `path` is to refuse once: waits for the refusal to
    // reach the customer (`refused`), lets the toasts go, and presses again as the customer
    // does.
    void pressThroughRefusal(const QString& path, const std::function<void()>& press,
                             const std::function<bool()>& refused = {}) {
        const qsizetype toastsBefore = toasts().size();
        if (_walk.refuseOnce) {
            ASSERT_TRUE(sandbox->setFault(path, SandboxFault::http500().once()));
            _refused << path;
        }
        ASSERT_NO_FATAL_FAILURE(press());
        if (!_walk.refuseOnce) {
            return;
        }
        ASSERT_TRUE(waitFor([&] { return refused ? refused() : toasts().size() > toastsBefore; }))
            << path.toStdString();
        ASSERT_EQ(sandbox->requests(path).size(), 1) << path.toStdString();
        letToastsGo();
        ASSERT_NO_FATAL_FAILURE(press());
    }

    // The toasts close on the clock; a tap on one would only close it.
    void letToastsGo() {
        for (int i = 0; i < 10 && !toastText().isEmpty(); ++i) {
            advance(1000, 100);
        }
        ASSERT_TRUE(toastText().isEmpty()) << toastText().toStdString();
    }

    // The picker a chooser box opened, on the page's own stack.
    EKycSearchableList* picker() const {
        Navigator* navigator = Navigator::primary();
        for (Navigator* inner : navigator->findChildren<Navigator*>()) {
            if (inner->topRoute()) {
                if (auto* page = qobject_cast<EKycSearchableList*>(inner->topRoute()->widget())) {
                    return page;
                }
            }
        }
        return navigator->topRoute()
                   ? qobject_cast<EKycSearchableList*>(navigator->topRoute()->widget())
                   : nullptr;
    }
    // Opens the box's picker, types the search and taps the one row left.
    void pick(EKycChooserBox* box, const QString& search, const QString& row) {
        ASSERT_NE(box, nullptr);
        click(box);
        ASSERT_TRUE(waitFor([&] { return picker() != nullptr; }));
        EKycSearchableList* list = picker();
        click(list->searchField());
        test_support::commitText(list->searchField(), search);
        const QList<QListWidgetItem*> rows = list->list()->findItems(row, Qt::MatchExactly);
        ASSERT_EQ(rows.size(), 1) << row.toStdString();
        QTest::mouseClick(list->list()->viewport(), Qt::LeftButton, {},
                          list->list()->visualItemRect(rows.first()).center());
        settle();
        ASSERT_EQ(picker(), nullptr);
    }
    void tapOption(EKycCheckedButtons* row, int position) {
        ASSERT_NE(row, nullptr);
        click(row->button(position));
    }

    // --- the road ------------------------------------------------------------------------------

    void stepOne() {
        ASSERT_TRUE(waitForTop(QStringLiteral("/step_one")));
        shoot(QStringLiteral("step_one"));
        auto* screen = topAs<EKycStepOne>();
        ASSERT_NE(screen, nullptr);
        clickAndType(screen->phoneField()->input(), _walk.phone);
        clickAndType(topAs<EKycStepOne>()->idNumberField()->input(), _walk.pid);
        ASSERT_NO_FATAL_FAILURE(pressThroughRefusal(
            kRegisterPath, [&] { click(topAs<EKycStepOne>()->submitButton()); }));
        ASSERT_TRUE(waitForTop(QStringLiteral("/otp_step_one"))) << topName().toStdString();
    }

    // Types the code into the password screen on top (again, when a refusal emptied it) and
    // confirms.
    void enterPassword() {
        auto* otp = topAs<EKycOtp>();
        ASSERT_NE(otp, nullptr) << topName().toStdString();
        if (otp->entry()->input()->text() != kOneTimePassword) {
            otp->entry()->input()->clear();
            click(otp->entry()->input());
            type(kOneTimePassword);
        }
        click(topAs<EKycOtp>()->confirmButton());
    }

    void firstPassword() {
        shoot(QStringLiteral("otp_step_one"));
        // On the narrow phone all six boxes stay whole inside the entry that shows them.
        module->view()->resize(320, test_support::kPhoneSize.height());
        settle();
        const auto boxes = top()->findChildren<EKycOTPEditText2*>();
        EXPECT_EQ(boxes.size(), 6);
        for (EKycOTPEditText2* box : boxes) {
            EXPECT_TRUE(box->parentWidget()->rect().contains(box->geometry()))
                << box->geometry().x() << " in " << box->parentWidget()->width();
        }
        module->view()->resize(test_support::kPhoneSize);
        settle();
        ASSERT_NO_FATAL_FAILURE(pressThroughRefusal(kFirstConfirmPath, [&] { enterPassword(); }));
        ASSERT_TRUE(waitForTop(QStringLiteral("/step_two"))) << topName().toStdString();
    }

    void stepTwo() {
        settle();
        shoot(QStringLiteral("step_two"));
        // The phone number as the account number, as the screen offers it first.
        ASSERT_NO_FATAL_FAILURE(
            pressThroughRefusal(kSelectPath, [&] { click(topAs<EKycStepTwo>()->mainButton()); }));
        ASSERT_TRUE(waitForTop(QStringLiteral("/step_three"))) << topName().toStdString();
        EXPECT_EQ(QJsonDocument::fromJson(sandbox->lastRequest(kSelectPath)->body)
                      .object()
                      .value("accountNumber")
                      .toString(),
                  _walk.phone);
    }

    CardCapturePage* capturePage() const { return topAs<CardCapturePage>(); }

    // Captures what the back camera films now until the review opens: through a refusal of
    // the upload when one is due, and again when the capture came before the card model had
    // loaded (the engine loads it in real time and gives no picture until then).
    void captureSide(const QString& path, const QString& reviewRoute) {
        if (_walk.refuseOnce) {
            ASSERT_TRUE(sandbox->setFault(path, SandboxFault::http500().once()));
            _refused << path;
        }
        for (int attempt = 0; attempt < 10 && topName() != reviewRoute; ++attempt) {
            ASSERT_TRUE(filmUntil([&] { return capturePage() && capturePage()->hasFrame(); }));
            const qsizetype toastsBefore = toasts().size();
            click(capturePage()->captureControl());
            ASSERT_TRUE(filmUntil(
                [&] { return topName() == reviewRoute || toasts().size() > toastsBefore; }, 20000))
                << topName().toStdString();
            letToastsGo();
        }
        ASSERT_EQ(topName(), reviewRoute) << toasts().join(" | ").toStdString();
    }

    void cardFrontAndBack() {
        shoot(QStringLiteral("step_three"));
        click(topAs<EKycStepThree>()->startButton());
        ASSERT_TRUE(waitForTop(QStringLiteral("/step_three_front_camera")));
        ASSERT_TRUE(filmUntil([&] { return capturePage() && capturePage()->hasFrame(); }));
        shoot(QStringLiteral("step_three_front_camera"));
        ASSERT_NO_FATAL_FAILURE(captureSide(EKycStepThreeNotifier::kFrontPath,
                                            QStringLiteral("/step_three_front_camera_review")));
        settle();
        shoot(QStringLiteral("step_three_front_camera_review"));
        click(topAs<CardReviewPage>()->continueButton());
        ASSERT_TRUE(waitForTop(QStringLiteral("/step_three_back_camera")));

        // The customer turns the card over a second after the back page opened; the page
        // first films the front still in view.
        cameraService->scheduleScenes(
            kBackCamera, {{Milliseconds{0}, cardScene(QStringLiteral("card-front.png"))},
                          {Milliseconds{1000}, cardScene(QStringLiteral("card-back.png"))}});
        advance(1200, 40);
        const int seen = capturePage()->framesSeen();
        ASSERT_TRUE(filmUntil([&] { return capturePage()->framesSeen() >= seen + 2; }));
        shoot(QStringLiteral("step_three_back_camera"));
        ASSERT_NO_FATAL_FAILURE(captureSide(EKycStepThreeNotifier::kBackPath,
                                            QStringLiteral("/step_three_back_camera_review")));
        settle();
        shoot(QStringLiteral("step_three_back_camera_review"));
        click(topAs<CardReviewPage>()->continueButton());
        ASSERT_TRUE(waitForTop(QStringLiteral("/step_three_liveeness_instruction")));
        EXPECT_EQ(sandbox->lastRequest(EKycStepThreeNotifier::kBackPath)->parts.value(0).fileName,
                  QStringLiteral("back.jpeg"));
    }

    EKycStepThreeLiveness* livenessPage() const { return topAs<EKycStepThreeLiveness>(); }
    int livenessState() const {
        return StateModels::of<EKycStepThreeLivenessNotifier>().captureButtonState();
    }
    // Moves the clock 100 ms at a time and lets the engine judge the frame just filmed (it
    // answers in real time), until the condition holds or `clockBudget` has passed.
    bool runUntil(const std::function<bool()>& done, int clockBudget) {
        return judgeFramesUntil(
            clock, [this] { return livenessPage(); },
            [&] {
                stopIfTheHostLeft();
                return done();
            },
            clockBudget);
    }

    // From the accepting verdict through the countdown and the 8 s recording, the face turning
    // left and then right while the camera films; true once the recording has ended.
    bool recordTurningTheHead(int* furthestStep) {
        if (!runUntil([&] { return livenessState() == LivenessState::kStartCountdown; }, 6000)) {
            return false;
        }
        // The countdown shows 3 to 0 and the recording starts on its fourth tick; the face
        // turns left 2 s into the recording and right 2.5 s later, then looks ahead again.
        const OperatingSystem os = platform.operatingSystem();
        cameraService->scheduleScenes(
            kFrontCamera, {{Milliseconds{0}, platform::straightFaceScene(portrait())},
                           {Milliseconds{6000}, platform::faceTurnedLeftScene(portrait(), os)},
                           {Milliseconds{8500}, platform::faceTurnedRightScene(portrait(), os)},
                           {Milliseconds{10500}, platform::straightFaceScene(portrait())}});
        if (!runUntil([&] { return livenessState() == LivenessState::kRecording; }, 5000)) {
            return false;
        }
        shoot(QStringLiteral("step_three_liveness_recording"));
        return runUntil(
            [&] {
                if (livenessPage()) {
                    *furthestStep = std::max(*furthestStep, livenessPage()->livenessStep());
                }
                return livenessState() != LivenessState::kRecording;
            },
            9500);
    }

    void headTurnVideo() {
        settle();
        shoot(QStringLiteral("step_three_liveeness_instruction"));
        click(topAs<EKycStepThreeLivenessInstruction>()->startButton());
        ASSERT_TRUE(runUntil(
            [&] { return livenessPage() && livenessPage()->isCameraInitialized(); }, 2000));
        shoot(QStringLiteral("step_three_liveness"));
        int furthestStep = 0;
        if (_walk.refuseOnce) {
            ASSERT_TRUE(sandbox->setFault(kLivenessPath, SandboxFault::http500().once()));
            _refused << kLivenessPath;
            ASSERT_TRUE(recordTurningTheHead(&furthestStep));
            ASSERT_TRUE(
                waitFor([&] { return dialog(QStringLiteral("alert_dialog_video_error")); }));
            shoot(QStringLiteral("step_three_liveness_refused"));
            QWidget* box = dialog(QStringLiteral("alert_dialog_video_error"));
            QAbstractButton* again = nullptr;
            for (auto* button : box->findChildren<QAbstractButton*>()) {
                if (button->text() == QStringLiteral("Thử lại")) {
                    again = button;
                }
            }
            // The camera still films the face: the first verdict after the reset may start the
            // countdown within the same step of the clock, so the reset is read from the trail.
            const PromptTrail states(StateModels::of<EKycStepThreeLivenessNotifier>());
            click(again);
            ASSERT_TRUE(runUntil(
                [&] {
                    return states.contains(
                        {LivenessState::kWaitingForFace, QStringLiteral("Đưa mặt vào khung hình")});
                },
                2000));
            cameraService->setScene(kFrontCamera, platform::straightFaceScene(portrait()));
            furthestStep = 0;
        }
        ASSERT_TRUE(recordTurningTheHead(&furthestStep));
        EXPECT_EQ(furthestStep, LivenessHeadTurnSteps::kRightSeen);
        ASSERT_TRUE(waitForTop(QStringLiteral("/step_four_point_one"), 20000))
            << topName().toStdString();
        const auto video = sandbox->lastRequest(kLivenessPath);
        ASSERT_TRUE(video.has_value());
        EXPECT_EQ(video->parts.value(0).fileName, _walk.os == OperatingSystem::ios
                                                      ? QStringLiteral("livenss.mov")
                                                      : QStringLiteral("liveness.mp4"));
    }

    EKycStepFourNotifier& stepFour() const { return StateModels::of<EKycStepFourNotifier>(); }
    EKycStepFourPointOne* one() const { return topAs<EKycStepFourPointOne>(); }
    EKycStepFourPointTwo* two() const { return topAs<EKycStepFourPointTwo>(); }

    void formOne() {
        if (_walk.refuseOnce) {
            // The lead was asked for as the screen opened: the refusal shows its retry.
            ASSERT_TRUE(waitFor([&] { return one() && one()->loadFailure()->isVisible(); }));
            shoot(QStringLiteral("step_four_point_one_load_failed"));
            letToastsGo();
            click(one()->loadFailure()->retryButton());
        }
        ASSERT_TRUE(waitFor([&] { return stepFour().isLoadedFourPointOne(); }));
        settle();
        shoot(QStringLiteral("step_four_point_one"));
        tapOption(one()->genderRow(), 1);
        QComboBox* purpose = one()->purposeDropDown()->comboBox();
        purpose->setFocus();
        QTest::keyClick(purpose, Qt::Key_Down);
        settle();
        ASSERT_NO_FATAL_FAILURE(
            pressThroughRefusal(kSubmit41Path, [&] { click(one()->submitButton()); }));
        ASSERT_TRUE(waitForTop(QStringLiteral("/step_four_point_two"))) << topName().toStdString();
        const QJsonObject sent =
            QJsonDocument::fromJson(sandbox->lastRequest(kSubmit41Path)->body).object();
        EXPECT_EQ(sent.value("gender").toString(), QStringLiteral("1"));
        EXPECT_EQ(sent.value("uses").toString(), QStringLiteral("SALARY"));
    }

    void formTwo() {
        if (_walk.refuseOnce) {
            ASSERT_TRUE(waitFor([&] { return two() && two()->loadFailure()->isVisible(); }));
            shoot(QStringLiteral("step_four_point_two_load_failed"));
            letToastsGo();
            click(two()->loadFailure()->retryButton());
        }
        ASSERT_TRUE(waitFor([&] { return stepFour().isFourPointTwoReady(); }));
        ASSERT_TRUE(waitFor([&] { return two() && two()->cardChooser() != nullptr; }))
            << "no card products";
        settle();
        shoot(QStringLiteral("step_four_point_two"));
        // A debit card with its virtual card, fetched at a branch chosen through its district;
        // the e-mail and a referrer.
        tapOption(two()->debitCardRow(), 0);
        click(two()->cardChooser()->tiles().value(1));
        tapOption(two()->virtualCard()->virtualCardRow(), 0);
        clickAndType(two()->virtualCard()->answerField()->input(), kSecurityAnswer);
        tapOption(two()->deliveryRow(), 1);
        ASSERT_NO_FATAL_FAILURE(pick(two()->branchChooser()->provinceBox(),
                                     QStringLiteral("ha noi"), QStringLiteral("Hà Nội")));
        ASSERT_NO_FATAL_FAILURE(pick(two()->branchChooser()->districtBox(),
                                     QStringLiteral("hoan kiem"),
                                     QStringLiteral("Quận Hoàn Kiếm")));
        ASSERT_NO_FATAL_FAILURE(
            pick(two()->branchChooser()->branchBox(), QStringLiteral("hoan"), kBranchName));
        settle();
        EXPECT_TRUE(test_support::showsText(two(), QStringLiteral("Địa chỉ chi tiết")));
        EXPECT_TRUE(test_support::showsText(two(), kBranchAddress));
        clickAndType(two()->emailField()->input(), kEmail);
        leaveField();
        clickAndType(two()->referrerField()->input(), QStringLiteral("12345"));
        leaveField();
        // The referrer is looked up 700 ms after the field was left.
        advance(700, 50);
        ASSERT_TRUE(waitFor([&] { return stepFour().daoName() == kReferrerName; }));
        settle();
        shoot(QStringLiteral("step_four_point_two_filled"));
        ASSERT_NO_FATAL_FAILURE(
            pressThroughRefusal(kSubmit42Path, [&] { click(two()->submitButton()); }));
        ASSERT_TRUE(waitFor([&] { return qobject_cast<EKycStepFourConfirm*>(topmost()); }))
            << topName().toStdString();
        const QJsonObject sent =
            QJsonDocument::fromJson(sandbox->lastRequest(kSubmit42Path)->body).object();
        EXPECT_EQ(sent.value("answerQuestion").toString(), kSecurityAnswer);
        EXPECT_EQ(sent.value("receiveCardBranchCode").toString(), QStringLiteral("VN0010002"));
        EXPECT_EQ(sent.value("receiveCardBranchName").toString(), kBranchName);
        EXPECT_EQ(sent.value("receiveCardBranchAddress").toString(), kBranchAddress);
        EXPECT_EQ(sent.value("receiveCardBranchDistrictCode").toString(), QStringLiteral("002"));
        EXPECT_EQ(sent.value("daoCode").toString(), QStringLiteral("12345"));
    }

    EKycStepFourConfirm* terms() const { return qobject_cast<EKycStepFourConfirm*>(topmost()); }

    void termsAndContract() {
        settle();
        shoot(QStringLiteral("terms"));
        // The contract from the dialog's link, read and agreed to.
        ASSERT_TRUE(clickLink(terms()->contractText(), EKycStepFourConfirm::kContractLink));
        ASSERT_TRUE(waitForTop(QStringLiteral("/ekyc_contract")));
        auto* contract = topAs<EKycContract>();
        if (_walk.refuseOnce) {
            _refused << kContractPath;
            ASSERT_TRUE(waitFor(
                [&] { return contract->pageState() == EKycContract::PageState::failed; }, 30000));
            shoot(QStringLiteral("ekyc_contract_failed"));
            click(contract->retryButton());
        }
        ASSERT_TRUE(waitFor(
            [&] { return contract->pageState() == EKycContract::PageState::loaded; }, 30000));
        shoot(QStringLiteral("ekyc_contract"));
        click(contract->agreeButton());
        ASSERT_TRUE(waitFor([&] { return terms() != nullptr; }));
        ASSERT_NO_FATAL_FAILURE(
            pressThroughRefusal(kFinalOtpPath, [&] { click(terms()->confirmButton()); }));
        ASSERT_TRUE(waitForTop(QStringLiteral("/otp_step_four"))) << topName().toStdString();
    }

    void finalPassword() {
        settle();
        shoot(QStringLiteral("otp_step_four"));
        ASSERT_NO_FATAL_FAILURE(pressThroughRefusal(kFinalConfirmPath, [&] { enterPassword(); }));
        ASSERT_TRUE(waitForTop(QStringLiteral("/success_page"))) << topName().toStdString();
    }

    void completion() {
        auto* success = topAs<EKycSuccess>();
        ASSERT_NE(success, nullptr);
        ASSERT_TRUE(waitFor([&] { return success->isLoaded(); }));
        settle();
        shoot(QStringLiteral("success_page"));
        click(success->finishButton());
        const auto calls = bridge.callsOn(QStringLiteral("success"));
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls.front().method, QStringLiteral("success"));
        ASSERT_TRUE(calls.front().argument.isMap());
        const auto& members = calls.front().argument.toMap();
        ASSERT_EQ(members.size(), 1u);
        EXPECT_EQ(members.front().first, QStringLiteral("data"));

        // The sandbox draws the record's ids at random: the answer as the module logged it
        // gives them, and the message is rebuilt from it member by member in the host's order.
        // The members that the log masks are the customer's own: those come from the message,
        // the ones the walk knows checked first.
        QJsonObject answer;
        for (const QString& line : log.startingWith(QStringLiteral("API_RESPONSE: "))) {
            const QJsonObject body = QJsonDocument::fromJson(line.mid(14).toUtf8()).object();
            if (body.value("path").toString().endsWith(kFinalConfirmPath)) {
                answer = body;
            }
        }
        ASSERT_FALSE(answer.isEmpty()) << "the final confirmation's answer is not in the log";
        const QString sent = members.front().second.toText();
        const QJsonObject hostRecord =
            QJsonDocument::fromJson(
                QJsonDocument::fromJson(sent.toUtf8()).object().value("data").toString().toUtf8())
                .object();
        EXPECT_EQ(hostRecord.value("accountNumber").toString(), _walk.phone);
        EXPECT_EQ(hostRecord.value("tarskUserName").toString(), _walk.phone);
        EXPECT_EQ(hostRecord.value("fullName").toString(), kReading.name);
        QJsonObject record = answer.value("data").toObject();
        const QString branch = kBranchName + QStringLiteral(" - ") + kBranchAddress;
        EXPECT_EQ(record.value("addressBranch").toString(), branch);
        EXPECT_TRUE(test_support::showsText(success, branch));
        for (const QString& member : kFinishMembers) {
            if (record.value(member).toString() == QStringLiteral("***")) {
                record[member] = hostRecord.value(member);
            }
        }
        answer["data"] = record;
        EXPECT_EQ(sent.toUtf8(), expectedSuccessData(answer).toUtf8());
    }

    // No line of the log carries a value that the sandbox handed out as a secret, what the
    // customer typed as one (`typedSecrets`), or an address with the session token.
    void nothingSecretLogged(const QStringList& typedSecrets = {}) {
        const QString text = log.text();
        ASSERT_FALSE(log.lines().isEmpty());
        QStringList secrets = typedSecrets;
        secrets << sandbox->tarskTokenKey() << sandbox->tarskCsrfToken();
        if (const QString jwt = ApiHelper().getJWT(); !jwt.isEmpty()) {
            secrets << jwt;
        }
        for (const auto& request : sandbox->requests()) {
            const QJsonObject body = QJsonDocument::fromJson(request.body).object();
            for (const char* member : {"sessionToConfirmed", "otp", "answerQuestion"}) {
                if (!body.value(member).toString().isEmpty()) {
                    secrets << body.value(member).toString();
                }
            }
            const QByteArray authorization = request.header("Authorization");
            if (authorization.startsWith("Bearer ")) {
                secrets << QString::fromLatin1(authorization.mid(7));
            }
        }
        for (const QString& secret : secrets) {
            EXPECT_FALSE(text.contains(secret)) << secret.toStdString();
        }
        EXPECT_FALSE(text.contains(QRegularExpression(QStringLiteral("token=[^&\\s\"]"))));
    }

    // No line of the log carries the customer's identity-card number, phone, name, date of
    // birth or street as the card gave them, nor what the walk typed or was given (`values`),
    // while the exchanges' lines are still there.
    void nothingPersonalLogged(const QStringList& values) {
        const QString text = log.text();
        EXPECT_FALSE(log.startingWith(QStringLiteral("API_REQUEST: ")).isEmpty() &&
                     log.startingWith(QStringLiteral("===API_REQUEST upload image: ")).isEmpty());
        QStringList personal = values;
        personal << kReading.name << kReading.dob << kReading.street;
        for (const QString& value : personal) {
            EXPECT_FALSE(text.contains(value))
                << value.toStdString() << ":\n"
                << log.lines().filter(value).join('\n').toStdString();
        }
    }

    // Every submission and upload reached the sandbox once, and a refused one once more: the
    // same request never went twice on its own. (Pages read their data again as they open:
    // form 4.2 reloads the province trees and the completion page the lead.)
    void nothingSentTwice() {
        std::map<QString, int> sends;
        std::map<QString, int> posts;
        for (const auto& request : sandbox->requests()) {
            if (request.method != QStringLiteral("POST")) {
                continue;
            }
            ++posts[request.path];
            ++sends[request.path + ' ' + QString::fromLatin1(request.body.toBase64())];
        }
        for (const auto& [request, count] : sends) {
            const QString path = request.section(' ', 0, 0);
            EXPECT_LE(count, _refused.contains(path) ? 2 : 1) << path.toStdString();
        }
        for (const auto& [path, count] : posts) {
            EXPECT_EQ(count, _refused.contains(path) ? 2 : 1) << path.toStdString();
        }
    }

    // The host ends the view or the whole module as it hears of a page change, at each page
    // change of `walk` in turn: one walk from nothing a change, until the host has ended it at
    // `lastPage` from change `lastFrom` on; `endsTheModule(change)` tells which it ends. Gives
    // the pages the host heard of as it ended them, in order.
    QStringList leftAtEachPageChange(const std::function<void()>& walk,
                                     const std::function<bool(int change)>& endsTheModule,
                                     const QString& lastPage, int lastFrom = 1) {
        QStringList pages;
        for (int change = 1; change <= 40; ++change) {
            SCOPED_TRACE(::testing::Message()
                         << "the host ends the " << (endsTheModule(change) ? "module" : "view")
                         << " at page change " << change);
            hostEndsAtPageChange(change, endsTheModule(change) ? OnDismiss::deletesTheModule
                                                               : OnDismiss::deletesTheView);
            try {
                walk();
            } catch (const HostLeft&) {
            }
            test_support::settle();
            if (HasFatalFailure() || !hostEnded) {
                ADD_FAILURE() << "the walk ended before the host did";
                break;
            }
            EXPECT_EQ(module == nullptr, endsTheModule(change));
            if (module) {
                EXPECT_EQ(module->view(), nullptr);
            }
            pages << pageWhenHostEnded;
            if (change >= lastFrom && pageWhenHostEnded == lastPage) {
                break;
            }
            // Again from nothing, as at a first start.
            module.reset();
            test_support::settle();
            cameraService.reset();
            bridge.clearCalls();
            _refused.clear();
            startFromNothing(*sandbox);
            if (HasFatalFailure()) {
                break;
            }
        }
        hostEndsAtPageChange(0, OnDismiss::keepsTheView);
        return pages;
    }

    Walk _walk;
    QStringList _refused;
};

class WholeRoadOnBothBranches : public WholeRoad,
                                public ::testing::WithParamInterface<OperatingSystem> {};

TEST_P(WholeRoadOnBothBranches, FromStepOneToTheSuccessMessage) {
    const bool ios = GetParam() == OperatingSystem::ios;
    ASSERT_NO_FATAL_FAILURE(walkToCompletion(
        {GetParam(), false, ios ? QStringLiteral("0912000111") : QStringLiteral("0912000222"),
         ios ? QStringLiteral("079300000001") : QStringLiteral("079300000002"),
         ios ? QStringLiteral("road_ios_") : QStringLiteral("road_android_")}));
    nothingSentTwice();
    // The milestones reached the host once each.
    for (const char* event :
         {"reg_ekyc_gttt_start", "reg_ekyc_liveness_start", "REGISTER_eKYC_TNC_SUCCESS"}) {
        EXPECT_EQ(eventsNamed(QString::fromLatin1(event)), 1) << event;
    }
    EXPECT_TRUE(bridge.callsOn(QStringLiteral("close")).empty());
}

INSTANTIATE_TEST_SUITE_P(Platforms, WholeRoadOnBothBranches,
                         ::testing::Values(OperatingSystem::android, OperatingSystem::ios),
                         [](const auto& info) {
                             return info.param == OperatingSystem::ios ? "ios" : "android";
                         });

// The pages of the road as the host hears of them, from the waiting screen on; the terms sheet
// and the contract's password sheet are unnamed.
const QStringList kRoadsPageChanges = {"/",
                                       "/step_one",
                                       "/otp_step_one",
                                       "/step_two",
                                       "/step_three",
                                       "/step_three_front_camera",
                                       "/step_three_front_camera_review",
                                       "/step_three_back_camera",
                                       "/step_three_back_camera_review",
                                       "/step_three_liveeness_instruction",
                                       "/step_three_liveness",
                                       "/step_four_point_one",
                                       "/step_four_point_two",
                                       "",
                                       "/ekyc_contract",
                                       "",
                                       "/otp_step_four",
                                       "/success_page"};

// A host that ends what it embeds as it hears of a new page. On Android it ends the view at the
// odd page changes and the module at the even ones, on iOS the other way round: each change of
// the road meets both.
class WholeRoadLeftByTheHost : public WholeRoadOnBothBranches {};

TEST_P(WholeRoadLeftByTheHost, AtEachPageChangeAndIsLeftAlone) {
    const bool ios = GetParam() == OperatingSystem::ios;
    const QStringList pages = leftAtEachPageChange(
        [&] {
            walkToCompletion({GetParam(), false, QStringLiteral("0912000444"),
                              QStringLiteral("079300000004"), QString()});
        },
        [ios](int change) { return (change % 2 == 0) != ios; }, kRoadsPageChanges.last());
    EXPECT_EQ(pages, kRoadsPageChanges);
}

INSTANTIATE_TEST_SUITE_P(Platforms, WholeRoadLeftByTheHost,
                         ::testing::Values(OperatingSystem::android, OperatingSystem::ios),
                         [](const auto& info) {
                             return info.param == OperatingSystem::ios ? "ios" : "android";
                         });

TEST_F(WholeRoad, EveryServiceRefusingOnceStillEndsAtCompletion) {
    // The two loads of step four and the contract fail as their screens open.
    ASSERT_TRUE(sandbox->setFault(kLead41Path, SandboxFault::http500().once()));
    ASSERT_TRUE(sandbox->setFault(kLead42Path, SandboxFault::http500().once()));
    ASSERT_TRUE(sandbox->setFault(kContractPath, SandboxFault::http500().once()));
    _refused << kLead41Path << kLead42Path;
    ASSERT_NO_FATAL_FAILURE(
        walkToCompletion({OperatingSystem::android, true, QStringLiteral("0912000333"),
                          QStringLiteral("079300000003"), QStringLiteral("road_refused_")}));
    nothingSentTwice();
}

// --- The capture mode ------------------------------------------------------------------------

const QString kTarskParsePath = QStringLiteral("rest/v1/services/parse");

class CaptureRoad : public WholeRoad {
protected:
    void SetUp() override {
        WholeRoad::SetUp();
        _walk.shotPrefix = QStringLiteral("road_");
    }
    std::vector<platform::FakeHostBridge::RecordedCall> closeCaptureCalls() const {
        std::vector<platform::FakeHostBridge::RecordedCall> calls;
        for (const auto& call : bridge.callsOn(QStringLiteral("close"))) {
            if (call.method == QStringLiteral("close_capture")) {
                calls.push_back(call);
            }
        }
        return calls;
    }
    QJsonObject lastMessage() const {
        const auto calls = closeCaptureCalls();
        return calls.empty()
                   ? QJsonObject()
                   : QJsonDocument::fromJson(calls.back().argument.toText().toUtf8()).object();
    }
    // The host's answer to the newest "close_capture" message.
    bool answerLastMessage(const QString& text) {
        const auto& calls = bridge.calls();
        for (std::size_t i = calls.size(); i-- > 0;) {
            if (calls[i].method == QStringLiteral("close_capture")) {
                const bool answered = bridge.answer(i, platform::HostAnswer::success(text));
                settle();
                return answered;
            }
        }
        return false;
    }
    QString tarskSettings() const {
        return QStringLiteral(
                   R"({"tarsk_url":"%1","tarsk_token_key":"%2","tarsk_xcsrf_token":"%3"})")
            .arg(sandbox->tarskBaseUrl(), sandbox->tarskTokenKey(), sandbox->tarskCsrfToken());
    }

    // From the settings message that opens the card's front to the host's answer to the back's
    // result.
    void cardRoad() {
        start(
            OperatingSystem::android, QStringLiteral("/capture_front_id"),
            QStringLiteral(R"(,"liveness_type":"OPEN_CARD","faceIdType":"CCCD","language":"vi")"));
        ASSERT_TRUE(waitFor([&] { return topAs<CaptureFrontID>() != nullptr; }));
        // The page asks the host for the Tarsk service's address and tokens as it opens.
        ASSERT_TRUE(
            waitFor([&] { return !bridge.callsOn(QStringLiteral("init_channel")).empty(); }));
        ASSERT_TRUE(bridge.answerNext(QStringLiteral("init_channel"),
                                      platform::HostAnswer::success(tarskSettings())));
        settle();
        ASSERT_TRUE(waitFor([&] { return cardPage() && cardPage()->hasFrame(); }) ||
                    filmUntil([&] { return cardPage() && cardPage()->hasFrame(); }));
        shoot(QStringLiteral("capture_front_id"));

        ASSERT_NO_FATAL_FAILURE(captureCard(1));
        QJsonObject message = lastMessage();
        EXPECT_EQ(message.value("screen_id").toString(), QStringLiteral("/capture_front_id"));
        const QJsonObject front = message.value("data").toObject().value("front").toObject();
        EXPECT_EQ(front.value("statusCode").toInt(-1), 0);
        EXPECT_EQ(front.value("data").toObject().value("fullName").toString(), kReading.name);
        EXPECT_FALSE(message.value("capture").toObject().value("front").toString().isEmpty());
        // The accepted front moved on to the back by itself; the host's "false" changes nothing.
        ASSERT_TRUE(waitFor([&] { return topAs<CaptureBackID>() != nullptr; }));
        EXPECT_TRUE(answerLastMessage(QStringLiteral("false")));
        ASSERT_NE(topAs<CaptureBackID>(), nullptr);

        // The customer turns the card over a second after the back page opened.
        cameraService->scheduleScenes(
            kBackCamera, {{Milliseconds{0}, cardScene(QStringLiteral("card-front.png"))},
                          {Milliseconds{1000}, cardScene(QStringLiteral("card-back.png"))}});
        advance(1200, 40);
        ASSERT_TRUE(filmUntil([&] { return cardPage() && cardPage()->hasFrame(); }));
        shoot(QStringLiteral("capture_back_id"));
        ASSERT_NO_FATAL_FAILURE(captureCard(2));
        message = lastMessage();
        EXPECT_EQ(message.value("screen_id").toString(), QStringLiteral("/capture_back_id"));
        EXPECT_EQ(
            message.value("data").toObject().value("back").toObject().value("statusCode").toInt(-1),
            0);
        EXPECT_EQ(message.value("data").toObject().value("front").toObject(), front);
        // The accepted back returned to the waiting screen; the host's "true" leaves it there.
        ASSERT_TRUE(waitForTop(QStringLiteral("/")));
        EXPECT_TRUE(answerLastMessage(QStringLiteral("true")));
        EXPECT_EQ(topName(), QStringLiteral("/"));
        EXPECT_EQ(bridge.dismissCount(), 0);
        EXPECT_FALSE(cameraService->isFilming(kBackCamera));

        const auto sent = sandbox->requests(kTarskParsePath);
        ASSERT_EQ(sent.size(), 2);
        EXPECT_EQ(sent[0].query, QStringLiteral("parseType=LegalIdFront&faceIdType=CCCD"));
        EXPECT_EQ(sent[1].query, QStringLiteral("parseType=LegalIdBack&faceIdType=CCCD"));
        ASSERT_NO_FATAL_FAILURE(nothingSecretLogged());
        ASSERT_NO_FATAL_FAILURE(nothingPersonalLogged({kReading.tarskLegalId}));
    }

    // From the settings message that opens the face page to the host's answer to its result.
    void faceRoad() {
        // The liveness page takes the Tarsk settings from the host's message.
        QString settings = tarskSettings();
        settings.replace(0, 1, QStringLiteral(","));
        settings.chop(1);
        start(OperatingSystem::ios, QStringLiteral("/capture_liveness"),
              settings + QStringLiteral(
                             R"(,"liveness_type":"UPDATE_REGISTER_FACE_ID","faceIdType":"CCCD")"));
        auto* page = topAs<CaptureLiveness>();
        ASSERT_NE(page, nullptr);
        using CaptureState = CaptureLivenessNotifier;
        auto state = [] { return StateModels::of<CaptureLivenessNotifier>().captureButtonState(); };
        ASSERT_TRUE(filmUntil([&] { return state() == CaptureState::kReady; }, 20000));
        shoot(QStringLiteral("capture_liveness"));

        click(page->recordControl());
        ASSERT_EQ(state(), CaptureState::kRecording);
        // The face turns left 2 s into the recording, right 2.5 s later, then looks ahead again.
        cameraService->scheduleScenes(
            kFrontCamera,
            {{Milliseconds{0}, platform::straightFaceScene(portrait())},
             {Milliseconds{2000}, platform::faceTurnedLeftScene(portrait(), OperatingSystem::ios)},
             {Milliseconds{4500}, platform::faceTurnedRightScene(portrait(), OperatingSystem::ios)},
             {Milliseconds{6500}, platform::straightFaceScene(portrait())}});
        // 100 ms of clock a round, each verdict of the engine (which judges in real time) awaited.
        int furthestStep = 0;
        EnginePace pace(clock, [page] { return page->handledVerdicts(); });
        for (int passed = 0; passed < 12000 && closeCaptureCalls().empty(); passed += 100) {
            pace.step();
            furthestStep = std::max(furthestStep, page->livenessStep());
        }
        ASSERT_TRUE(waitFor([&] { return !closeCaptureCalls().empty(); }, 20000));
        EXPECT_EQ(furthestStep, LivenessHeadTurnSteps::kRightSeen);
        shoot(QStringLiteral("capture_liveness_processing"));
        const QJsonObject message = lastMessage();
        EXPECT_EQ(message.value("screen_id").toString(), QStringLiteral("/capture_liveness"));
        EXPECT_EQ(message.value("data")
                      .toObject()
                      .value("liveness")
                      .toObject()
                      .value("statusCode")
                      .toInt(-1),
                  0);
        EXPECT_FALSE(message.value("liveness").toObject().value("video").toString().isEmpty());
        const auto sent = sandbox->requests(kTarskParsePath);
        ASSERT_EQ(sent.size(), 1);
        EXPECT_EQ(sent[0].query, QStringLiteral("parseType=RegisterFaceId&faceIdType=CCCD"));
        EXPECT_EQ(sent[0].parts.value(0).fileName, QStringLiteral("livenss.mov"));

        // The host's "true" releases the camera and returns to the waiting screen.
        EXPECT_TRUE(answerLastMessage(QStringLiteral("true")));
        ASSERT_TRUE(waitForTop(QStringLiteral("/")));
        EXPECT_FALSE(cameraService->isFilming(kFrontCamera));
        EXPECT_EQ(bridge.dismissCount(), 0);
        ASSERT_NO_FATAL_FAILURE(nothingSecretLogged());
    }

    CaptureCardPage* cardPage() const { return topAs<CaptureCardPage>(); }
    // Captures the card side the camera films until its message reached the host (a capture
    // before the card model has loaded gives no picture, and the customer presses again).
    void captureCard(std::size_t messages) {
        for (int attempt = 0; attempt < 10 && closeCaptureCalls().size() < messages; ++attempt) {
            ASSERT_TRUE(filmUntil([&] { return cardPage() && cardPage()->hasFrame(); }));
            const qsizetype toastsBefore = toasts().size();
            click(cardPage()->captureControl());
            ASSERT_TRUE(filmUntil(
                [&] {
                    return closeCaptureCalls().size() >= messages || toasts().size() > toastsBefore;
                },
                20000));
            letToastsGo();
        }
        ASSERT_EQ(closeCaptureCalls().size(), messages) << toasts().join(" | ").toStdString();
    }
};

TEST_F(CaptureRoad, CardFrontThenBackFromTheSettingsMessageToTheLastAnswer) {
    ASSERT_NO_FATAL_FAILURE(cardRoad());
}

TEST_F(CaptureRoad, FaceVideoFromTheSettingsMessageToTheLastAnswer) {
    ASSERT_NO_FATAL_FAILURE(faceRoad());
}

// A host that ends the view, and one that ends the module, as it hears of each new page of the
// capture mode's roads.
TEST_F(CaptureRoad, LeftByTheHostAtEachPageChangeOfItsRoads) {
    for (const bool endsTheModule : {false, true}) {
        const auto ends = [endsTheModule](int) { return endsTheModule; };
        // The waiting screen is the first page the host hears of, and the last one.
        EXPECT_EQ(leftAtEachPageChange([&] { cardRoad(); }, ends, QStringLiteral("/"), 2),
                  (QStringList{"/", "/capture_front_id", "", "/"}));
        module.reset();
        test_support::settle();
        ASSERT_NO_FATAL_FAILURE(startFromNothing(*sandbox));
        EXPECT_EQ(leftAtEachPageChange([&] { faceRoad(); }, ends, QStringLiteral("/"), 2),
                  (QStringList{"/", "/capture_liveness", "/"}));
        module.reset();
        test_support::settle();
        ASSERT_NO_FATAL_FAILURE(startFromNothing(*sandbox));
    }
}

}  // namespace
}  // namespace onboarding::testing
