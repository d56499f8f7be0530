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

void RoadWalk::say(const QString& what) const {
    std::fprintf(stderr, "onboarding_demo: walk: %s\n", qPrintable(what));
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
        _phase = 0;
        return;
    }
    if (_elapsed.elapsed() - _screenSince < kLookMs) {
        return;
    }
    // Still there long after the press (a refusal, a toast): the customer tries again.
    if (_phase < 0 && _elapsed.elapsed() - _screenSince > kRetryMs) {
        _phase = 0;
        _screenSince = _elapsed.elapsed();
        say(QStringLiteral("still on the same screen: again"));
    }
    if (actOn(screen)) {
        _timer.stop();
        say(QStringLiteral("done"));
    }
}

bool RoadWalk::actOn(QWidget* screen) {
    using namespace onboarding;
    if (_phase < 0) {
        return false;  // acted; waiting for the next screen
    }
    if (auto* one = qobject_cast<EKycStepOne*>(screen)) {
        say(QStringLiteral("step one: phone and identity-card number"));
        typeInto(one->phoneField()->input(), kPhone);
        typeInto(one->idNumberField()->input(), kIdNumber);
        leaveField();
        press(one->submitButton());
        _phase = -1;
    } else if (auto* otp = qobject_cast<EKycOtp*>(screen)) {
        // The code first; "Tiếp tục" once the screen has taken it.
        if (_phase == 0) {
            say(QStringLiteral("one-time password"));
            typeInto(otp->entry()->input(), kPassword);
            _phase = 1;
        } else {
            press(otp->confirmButton());
            _phase = -1;
        }
    } else if (auto* two = qobject_cast<EKycStepTwo*>(screen)) {
        say(QStringLiteral("step two: the phone number as the account number"));
        press(two->mainButton());
        _phase = -1;
    } else if (auto* three = qobject_cast<EKycStepThree*>(screen)) {
        say(QStringLiteral("step three: start"));
        press(three->startButton());
        _phase = -1;
    } else if (auto* capture = qobject_cast<CardCapturePage*>(screen)) {
        const bool back = qobject_cast<EKycStepThreeBackCamera*>(screen) != nullptr;
        if (_phase == 0 && back) {
            say(QStringLiteral("the card turned over"));
            _turnScene();
            _framesAtTurn = capture->framesSeen();
            _phase = 1;
        } else if (_phase == 0 || (_phase == 1 && capture->framesSeen() > _framesAtTurn + 3)) {
            if (capture->hasFrame()) {
                say(back ? QStringLiteral("the card's back captured")
                         : QStringLiteral("the card's front captured"));
                press(capture->captureControl());
                _phase = -1;
            }
        }
    } else if (auto* review = qobject_cast<CardReviewPage*>(screen)) {
        say(QStringLiteral("the readings confirmed"));
        press(review->continueButton());
        _phase = -1;
    } else if (auto* instruction = qobject_cast<EKycStepThreeLivenessInstruction*>(screen)) {
        say(QStringLiteral("liveness: start"));
        press(instruction->startButton());
        _phase = -1;
    } else if (auto* liveness = qobject_cast<EKycStepThreeLiveness*>(screen)) {
        // The face turns as the prompts ask, and looks ahead again at the end.
        const QString prompt = liveness->promptBox()->text();
        const QString asked[] = {QStringLiteral("Quay sang trái"), QStringLiteral("Quay sang phải"),
                                 QStringLiteral("Giữ nguyên khuôn mặt")};
        if (_phase < 3 && prompt == asked[_phase]) {
            say(QStringLiteral("the face: ") + prompt);
            _turnScene();
            ++_phase;
        }
    } else if (auto* formOne = qobject_cast<EKycStepFourPointOne*>(screen)) {
        if (stepFour().isLoadedFourPointOne()) {
            say(QStringLiteral("step four 4.1: purpose chosen, sent"));
            QComboBox* purpose = formOne->purposeDropDown()->comboBox();
            if (purpose->currentIndex() < 0) {
                purpose->setFocus(Qt::MouseFocusReason);
                QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
                QApplication::sendEvent(purpose, &down);
            }
            press(formOne->submitButton());
            _phase = -1;
        }
    } else if (auto* formTwo = qobject_cast<EKycStepFourPointTwo*>(screen)) {
        // One tap a look: each tap rebuilds part of the form.
        switch (_phase) {
            case 0:
                if (stepFour().isFourPointTwoReady() && formTwo->cardChooser()) {
                    say(QStringLiteral("step four 4.2: a debit card, fetched at a branch"));
                    tapOption(formTwo->debitCardRow(), 0);
                    _phase = 1;
                }
                break;
            case 1:
                if (formTwo->cardChooser()) {
                    press(formTwo->cardChooser()->tiles().value(0));
                    _phase = 2;
                }
                break;
            case 2:
                if (formTwo->virtualCard()) {
                    tapOption(formTwo->virtualCard()->virtualCardRow(), 1);
                    typeInto(formTwo->virtualCard()->answerField()->input(), kSecurityAnswer);
                    leaveField();
                    _phase = 3;
                }
                break;
            case 3:
                tapOption(formTwo->deliveryRow(), 1);
                _phase = 4;
                break;
            case 4:
                if (formTwo->branchChooser()) {
                    press(formTwo->branchChooser()->provinceBox());
                    _phase = 5;
                }
                break;
            case 5:
                if (pickRow(QStringLiteral("ha noi"), QStringLiteral("Hà Nội"))) {
                    _phase = 6;
                }
                break;
            case 6:
                press(formTwo->branchChooser()->branchBox());
                _phase = 7;
                break;
            case 7:
                if (pickRow(QStringLiteral("Sở"), QStringLiteral("Sở giao dịch Hà Nội"))) {
                    _phase = 8;
                }
                break;
            case 8:
                typeInto(formTwo->emailField()->input(), kEmail);
                leaveField();
                _phase = 9;
                break;
            case 9:
                say(QStringLiteral("step four 4.2: sent"));
                press(formTwo->submitButton());
                _phase = -1;
                break;
            default:
                break;
        }
    } else if (auto* terms = qobject_cast<EKycStepFourConfirm*>(screen)) {
        if (!_contractRead) {
            say(QStringLiteral("terms: the contract opened"));
            tapLink(terms->contractText(), EKycStepFourConfirm::kContractLink);
        } else {
            say(QStringLiteral("terms: confirmed"));
            press(terms->confirmButton());
        }
        _phase = -1;
    } else if (auto* contract = qobject_cast<EKycContract*>(screen)) {
        if (contract->pageState() == EKycContract::PageState::loaded) {
            say(QStringLiteral("contract read and agreed to"));
            _contractRead = true;
            press(contract->agreeButton());
            _phase = -1;
        }
    } else if (auto* success = qobject_cast<EKycSuccess*>(screen)) {
        if (success->isLoaded() && success->finishButton()) {
            say(QStringLiteral("completion: finished"));
            press(success->finishButton());
            return true;
        }
    }
    return false;
}

}  // namespace demo
