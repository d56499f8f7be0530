#include "demo/road_walk.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>

#include <cstdio>
#include <functional>
#include <iterator>
#include <vector>

#include "app/navigator.h"
#include "app/route.h"
#include "app/state_models.h"
#include "components/ekyc_button_action.h"
#include "components/ekyc_drop_down_button.h"
#include "components/ekyc_edit_text.h"
#include "components/ekyc_edit_text_phone_number.h"
#include "demo/mouse_tap.h"
#include "ekyc_otp/ekyc_otp.h"
#include "ekyc_otp/ekyc_otp_edit_texts2.h"
#include "helpers/toast_sheet.h"
#include "step_four/components/checked_buttons/ekyc_checked_buttons.h"
#include "step_four/components/choose_address/chooser_parts.h"
#include "step_four/components/choose_address/ekyc_choose_branch.h"
#include "step_four/components/choose_address/ekyc_searchable_list.h"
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
#include "step_three/ekyc_step_three_back_camera.h"
#include "step_three/ekyc_step_three_liveness.h"
#include "step_three/ekyc_step_three_liveness_instruction.h"
#include "step_two/ekyc_step_two.h"
#include "success/ekyc_success.h"

namespace demo {
namespace {

// The customer: a new application, the sandbox's one-time password.
const QString kPhone = QStringLiteral("0912345678");
const QString kIdNumber = QStringLiteral("079300000099");
const QString kPassword = QStringLiteral("123456");
const QString kEmail = QStringLiteral("khach.hang@example.vn");
const QString kSecurityAnswer = QStringLiteral("Hoa Sen");

// A person looks at a new screen for a moment before touching it (and the demo's screenshot
// of it is taken first).
constexpr qint64 kLookMs = 800;
constexpr int kTickMs = 200;
constexpr qint64 kRetryMs = 15000;

// Only what the customer can see is pressed; a control that is not up yet waits for the next look.
void press(QWidget* widget) {
    if (widget && widget->isVisible()) {
        tapCentre(widget);
    }
}

// A tap into the field, then each character as a phone keyboard commits it.
void typeInto(QWidget* field, const QString& text) {
    if (!field) {
        return;
    }
    press(field);
    field->setFocus(Qt::MouseFocusReason);
    for (const char32_t codePoint : text.toUcs4()) {
        QInputMethodEvent commit;
        commit.setCommitString(QString::fromUcs4(&codePoint, 1));
        QApplication::sendEvent(field, &commit);
    }
}

void leaveField() {
    if (QWidget* focused = QApplication::focusWidget()) {
        focused->clearFocus();
    }
}

// Taps the label's link where the label shows it: found by moving over the label, as the
// label says which link lies under the mouse.
bool tapLink(QLabel* label, const QString& link) {
    if (!label || !label->isVisible()) {
        return false;
    }
    QString hovered;
    const QMetaObject::Connection watch = QObject::connect(
        label, &QLabel::linkHovered, label, [&hovered](const QString& under) { hovered = under; });
    bool found = false;
    QPoint spot;
    for (int y = 2; y < label->height() && !found; y += 4) {
        for (int x = 2; x < label->width() && !found; x += 6) {
            const QPoint at(x, y);
            QMouseEvent move(QEvent::MouseMove, at, label->mapToGlobal(at), Qt::NoButton,
                             Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(label, &move);
            if (hovered == link) {
                found = true;
                spot = at;
            }
        }
    }
    QObject::disconnect(watch);
    if (!found) {
        return false;
    }
    tapAt(label, QPointF(spot));
    return true;
}

void tapOption(onboarding::EKycCheckedButtons* row, int position) {
    if (row) {
        press(row->button(position));
    }
}

// The searchable picker a chooser box opened on its page's own stack, if one is open.
onboarding::EKycSearchableList* openPicker() {
    onboarding::Navigator* navigator = onboarding::Navigator::primary();
    for (onboarding::Navigator* inner : navigator->findChildren<onboarding::Navigator*>()) {
        if (inner->topRoute()) {
            if (auto* picker =
                    qobject_cast<onboarding::EKycSearchableList*>(inner->topRoute()->widget())) {
                return picker;
            }
        }
    }
    return nullptr;
}

// Types the search into the open picker and taps the row of that text; false while no picker
// shows it.
bool pickRow(const QString& search, const QString& row) {
    onboarding::EKycSearchableList* picker = openPicker();
    if (!picker) {
        return false;
    }
    if (picker->searchField()->text() != search) {
        picker->searchField()->clear();
        typeInto(picker->searchField(), search);
    }
    const QList<QListWidgetItem*> rows = picker->list()->findItems(row, Qt::MatchExactly);
    if (rows.size() != 1) {
        return false;
    }
    tapAt(picker->list()->viewport(),
          QRectF(picker->list()->visualItemRect(rows.first())).center());
    return true;
}

onboarding::EKycStepFourNotifier& stepFour() {
    return onboarding::StateModels::of<onboarding::EKycStepFourNotifier>();
}

// The walk's report on standard error.
void say(const QString& what) {
    std::fprintf(stderr, "onboarding_demo: walk: %s\n", qPrintable(what));
}

// What a step may do besides pressing: turn the filming camera to its next scene, and remember.
struct Walker {
    const std::function<void()>& turnScene;
    RoadWalk::Progress& progress;

    // Acted on the screen: nothing more is done there until another screen is on top.
    void acted() const { progress.phase = -1; }
};

// One kind of screen and what the walk does there at a look: false when `screen` is another kind.
using ScreenStep = std::function<bool(QWidget* screen, Walker& walker)>;

template <class Screen>
ScreenStep on(void (*act)(Screen&, Walker&)) {
    return [act](QWidget* widget, Walker& walker) {
        auto* screen = qobject_cast<Screen*>(widget);
        if (screen == nullptr) {
            return false;
        }
        act(*screen, walker);
        return true;
    };
}

// A screen the customer leaves with one press of its main button.
template <class Screen>
ScreenStep pressOn(const char* what, onboarding::EKycButtonAction* (Screen::*button)() const) {
    return [what, button](QWidget* widget, Walker& walker) {
        auto* screen = qobject_cast<Screen*>(widget);
        if (screen == nullptr) {
            return false;
        }
        say(QString::fromUtf8(what));
        press((screen->*button)());
        walker.acted();
        return true;
    };
}

void stepOne(onboarding::EKycStepOne& one, Walker& walker) {
    say(QStringLiteral("step one: phone and identity-card number"));
    typeInto(one.phoneField()->input(), kPhone);
    typeInto(one.idNumberField()->input(), kIdNumber);
    leaveField();
    press(one.submitButton());
    walker.acted();
}

// The code first; "Tiếp tục" once the screen has taken it.
void oneTimePassword(onboarding::EKycOtp& otp, Walker& walker) {
    if (walker.progress.phase == 0) {
        say(QStringLiteral("one-time password"));
        typeInto(otp.entry()->input(), kPassword);
        walker.progress.phase = 1;
    } else {
        press(otp.confirmButton());
        walker.acted();
    }
}

// The front is filmed from the start; the back once the card is turned over and the camera has
// sent a few frames of it.
void cardCapture(onboarding::CardCapturePage& capture, Walker& walker) {
    const bool back = qobject_cast<onboarding::EKycStepThreeBackCamera*>(&capture) != nullptr;
    RoadWalk::Progress& progress = walker.progress;
    if (progress.phase == 0 && back) {
        say(QStringLiteral("the card turned over"));
        walker.turnScene();
        progress.framesAtTurn = capture.framesSeen();
        progress.phase = 1;
    } else if (progress.phase == 0 ||
               (progress.phase == 1 && capture.framesSeen() > progress.framesAtTurn + 3)) {
        if (capture.hasFrame()) {
            say(back ? QStringLiteral("the card's back captured")
                     : QStringLiteral("the card's front captured"));
            press(capture.captureControl());
            walker.acted();
        }
    }
}

// The face turns as the prompts ask, and looks ahead again at the end.
void liveness(onboarding::EKycStepThreeLiveness& page, Walker& walker) {
    const QString prompt = page.promptBox()->text();
    const QString asked[] = {QStringLiteral("Quay sang trái"), QStringLiteral("Quay sang phải"),
                             QStringLiteral("Giữ nguyên khuôn mặt")};
    int& phase = walker.progress.phase;
    if (phase < 3 && prompt == asked[phase]) {
        say(QStringLiteral("the face: ") + prompt);
        walker.turnScene();
        ++phase;
    }
}

void stepFourPointOne(onboarding::EKycStepFourPointOne& form, Walker& walker) {
    if (!stepFour().isLoadedFourPointOne()) {
        return;
    }
    say(QStringLiteral("step four 4.1: purpose chosen, sent"));
    QComboBox* purpose = form.purposeDropDown()->comboBox();
    if (purpose->currentIndex() < 0) {
        purpose->setFocus(Qt::MouseFocusReason);
        QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
        QApplication::sendEvent(purpose, &down);
    }
    press(form.submitButton());
    walker.acted();
}

// Step four's second form, one tap a look: each tap rebuilds part of the form. A tap returns
// false while what it needs is not shown yet, and is tried again at the next look.
using FormTwoTap = bool (*)(onboarding::EKycStepFourPointTwo&, Walker&);
const FormTwoTap kFormTwoTaps[] = {
    [](onboarding::EKycStepFourPointTwo& form, Walker&) {
        if (!stepFour().isFourPointTwoReady() || !form.cardChooser()) {
            return false;
        }
        say(QStringLiteral("step four 4.2: a debit card, fetched at a branch"));
        tapOption(form.debitCardRow(), 0);
        return true;
    },
    [](onboarding::EKycStepFourPointTwo& form, Walker&) {
        if (!form.cardChooser()) {
            return false;
        }
        press(form.cardChooser()->tiles().value(0));
        return true;
    },
    [](onboarding::EKycStepFourPointTwo& form, Walker&) {
        if (!form.virtualCard()) {
            return false;
        }
        tapOption(form.virtualCard()->virtualCardRow(), 1);
        typeInto(form.virtualCard()->answerField()->input(), kSecurityAnswer);
        leaveField();
        return true;
    },
    [](onboarding::EKycStepFourPointTwo& form, Walker&) {
        tapOption(form.deliveryRow(), 1);
        return true;
    },
    [](onboarding::EKycStepFourPointTwo& form, Walker&) {
        if (!form.branchChooser()) {
            return false;
        }
        press(form.branchChooser()->provinceBox());
        return true;
    },
    [](onboarding::EKycStepFourPointTwo&, Walker&) {
        return pickRow(QStringLiteral("ha noi"), QStringLiteral("Hà Nội"));
    },
    [](onboarding::EKycStepFourPointTwo& form, Walker&) {
        press(form.branchChooser()->branchBox());
        return true;
    },
    [](onboarding::EKycStepFourPointTwo&, Walker&) {
        return pickRow(QStringLiteral("Sở"), QStringLiteral("Sở giao dịch Hà Nội"));
    },
    [](onboarding::EKycStepFourPointTwo& form, Walker&) {
        typeInto(form.emailField()->input(), kEmail);
        leaveField();
        return true;
    },
    [](onboarding::EKycStepFourPointTwo& form, Walker&) {
        say(QStringLiteral("step four 4.2: sent"));
        press(form.submitButton());
        return true;
    },
};

void stepFourPointTwo(onboarding::EKycStepFourPointTwo& form, Walker& walker) {
    int& phase = walker.progress.phase;
    if (phase < static_cast<int>(std::size(kFormTwoTaps)) && kFormTwoTaps[phase](form, walker)) {
        ++phase;
        if (phase == static_cast<int>(std::size(kFormTwoTaps))) {
            walker.acted();
        }
    }
}

// The contract is opened from the terms first, read and agreed to; back on the terms, confirmed.
void terms(onboarding::EKycStepFourConfirm& terms, Walker& walker) {
    if (!walker.progress.contractRead) {
        say(QStringLiteral("terms: the contract opened"));
        tapLink(terms.contractText(), onboarding::EKycStepFourConfirm::kContractLink);
    } else {
        say(QStringLiteral("terms: confirmed"));
        press(terms.confirmButton());
    }
    walker.acted();
}

void contract(onboarding::EKycContract& contract, Walker& walker) {
    if (contract.pageState() == onboarding::EKycContract::PageState::loaded) {
        say(QStringLiteral("contract read and agreed to"));
        walker.progress.contractRead = true;
        press(contract.agreeButton());
        walker.acted();
    }
}

void success(onboarding::EKycSuccess& success, Walker& walker) {
    if (success.isLoaded() && success.finishButton()) {
        say(QStringLiteral("completion: finished"));
        press(success.finishButton());
        walker.progress.finished = true;
    }
}

// The road's screens in the order a look tries them (a back camera page is a card capture page
// too).
const std::vector<ScreenStep>& screenSteps() {
    using namespace onboarding;
    static const std::vector<ScreenStep> steps = {
        on(stepOne),
        on(oneTimePassword),
        pressOn("step two: the phone number as the account number", &EKycStepTwo::mainButton),
        pressOn("step three: start", &EKycStepThree::startButton),
        on(cardCapture),
        pressOn("the readings confirmed", &CardReviewPage::continueButton),
        pressOn("liveness: start", &EKycStepThreeLivenessInstruction::startButton),
        on(liveness),
        on(stepFourPointOne),
        on(stepFourPointTwo),
        on(terms),
        on(contract),
        on(success),
    };
    return steps;
}

}  // namespace

RoadWalk::RoadWalk(std::function<void()> turnScene, QObject* parent)
    : QObject(parent), _turnScene(std::move(turnScene)) {
    _timer.setInterval(kTickMs);
    connect(&_timer, &QTimer::timeout, this, &RoadWalk::step);
}

void RoadWalk::start() {
    _elapsed.start();
    _timer.start();
}

void RoadWalk::step() {
    onboarding::Navigator* navigator = onboarding::Navigator::primary();
    if (!navigator || !navigator->topRoute()) {
        return;
    }
    QWidget* screen = navigator->topRoute()->widget();
    // A toast goes by itself; nothing is pressed through it.
    if (auto* toast = qobject_cast<onboarding::ToastSheet*>(screen)) {
        if (toast != _toast) {
            _toast = toast;
            say(QStringLiteral("toast: ") + toast->message());
        }
        return;
    }
    if (!screen) {
        return;
    }
    if (screen != _screen) {
        _screen = screen;
        _screenSince = _elapsed.elapsed();
        _progress.phase = 0;
        return;
    }
    if (_elapsed.elapsed() - _screenSince < kLookMs) {
        return;
    }
    // Still there long after the press (a refusal, a toast): the customer tries again.
    if (_progress.phase < 0 && _elapsed.elapsed() - _screenSince > kRetryMs) {
        _progress.phase = 0;
        _screenSince = _elapsed.elapsed();
        say(QStringLiteral("still on the same screen: again"));
    }
    if (actOn(screen)) {
        _timer.stop();
        say(QStringLiteral("done"));
    }
}

bool RoadWalk::actOn(QWidget* screen) {
    if (_progress.phase < 0) {
        return false;  // acted; waiting for the next screen
    }
    Walker walker{_turnScene, _progress};
    for (const ScreenStep& step : screenSteps()) {
        if (step(screen, walker)) {
            break;
        }
    }
    return _progress.finished;
}

}  // namespace demo
