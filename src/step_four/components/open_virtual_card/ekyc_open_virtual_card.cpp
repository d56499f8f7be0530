/*
 * Builds a block that asks whether a virtual card is wanted, then offers a security question and a
 * masked answer field. Each choice is written to the step-four model or its services request. The
 * block follows the model and rebuilds its whole body on each change, as well as after a new
 * question is picked. Each rebuild swaps the old body for a new one in the same layout slot. The
 * question index and the show-answer flag are members, so they outlive every rebuild.
 */
#include "step_four/components/open_virtual_card/ekyc_open_virtual_card.h"

#include <QAction>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

#include "app/state_models.h"
#include "components/ekyc_drop_down_button.h"
#include "components/ekyc_edit_text.h"
#include "components/ekyc_medium_text.h"
#include "components/ekyc_style.h"
#include "step_four/components/checked_buttons/ekyc_checked_buttons.h"
#include "step_four/components/ekyc_step_four_titles.h"
#include "step_four/components/error_line.h"
#include "step_four/ekyc_step_four_notifier.h"

namespace onboarding {
namespace {

// The limit is the number of characters the answer field accepts.
constexpr int kAnswerMaxLength = 35;

// Each entry's id equals its position in the list. The drop-down callback relies on this when it
// indexes the list by the picked id, and it stores the entry's value as the request's question
// code.
const std::vector<EKycDropDownButtonModel>& questions() {
    static const std::vector<EKycDropDownButtonModel> list = {
        {0, QStringLiteral("Họ và tên mẹ chủ thẻ"), QStringLiteral("SQM")},
        {1, QStringLiteral("Tên trường tiểu học của chủ thẻ"), QStringLiteral("SQS")}};
    return list;
}

QLabel* virtualCardErrorLine(const QString& text, QWidget* parent) {
    QLabel* line = stepFourErrorLine(text, parent);
    line->setObjectName(QStringLiteral("ekyc_virtual_card_error"));
    return line;
}

// The eye of the show-answer control, open while the answer shows, struck through while masked.
QIcon eyeIcon(bool open) {
    // The eye is drawn on a 48-pixel canvas, and `QIcon` scales it to the size the field's action
    // asks for.
    QPixmap picture(48, 48);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(ekyc_style::mutedGrey, 3.5));
    QPainterPath lid;
    lid.moveTo(4, 24);
    lid.quadTo(24, 4, 44, 24);
    lid.quadTo(24, 44, 4, 24);
    painter.drawPath(lid);
    painter.setBrush(ekyc_style::mutedGrey);
    painter.drawEllipse(QPointF(24, 24), 6, 6);
    if (!open) {
        painter.drawLine(QPointF(8, 40), QPointF(40, 8));
    }
    // Painting must end before the pixmap is wrapped in the icon.
    painter.end();
    return QIcon(picture);
}

}  // namespace

EKycOpenVirtualCard::EKycOpenVirtualCard(QWidget* parent)
    : QWidget(parent), _model(StateModels::of<EKycStepFourNotifier>()) {
    setObjectName(QStringLiteral("ekyc_open_virtual_card"));
    auto* column = new QVBoxLayout(this);
    // The services screen's column already stands 16 units in from both sides.
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The subscription rebuilds the block on each model change. The direct call that follows
    // builds the first body.
    _subscription.follow(_model, this, &EKycOpenVirtualCard::build);
    build();
}

void EKycOpenVirtualCard::build() {
    auto* column = static_cast<QVBoxLayout*>(layout());
    // The old body and answer field are kept so the new body can take the old body's layout slot,
    // and the new field can take over from the old one.
    QWidget* previousBody = _body;
    EKycEditText* previousAnswer = _answer;
    _body = new QWidget(this);
    auto* body = new QVBoxLayout(_body);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(12);
    // The question shown follows the request's code: the request is the one truth of the
    // customer's choice (and arrives after the block when the lead loads late).
    if (const FourPointTwoRequestModel* request = _model.fourPointTwoRequestModel()) {
        // When a request exists, an unknown or empty question code falls back to the first
        // question. For example, the code "SQS" gives index 1. Without a request, the last index
        // picked in this block stays.
        _selectedQuestionIndex = 0;
        for (const EKycDropDownButtonModel& question : questions()) {
            if (question.value == request->secretQuestion) {
                _selectedQuestionIndex = question.id;
            }
        }
    }

    addVirtualCardRow(body);
    body->addWidget(
        new EKycStepFourTitleWithCard(QStringLiteral("Thông tin kích hoạt thẻ"), _body));
    addQuestion(body);
    addAnswer(body);

    if (previousBody) {
        // The item that `replaceWidget` returns is deleted here. The old body is only scheduled
        // for deletion, because a rebuild can start from a callback of a widget inside it, such as
        // the question drop-down.
        delete column->replaceWidget(previousBody, _body);
        previousBody->hide();
        previousBody->deleteLater();
    } else {
        column->addWidget(_body);
    }
    _body->show();
    // The handover happens only when both an old field and a new field exist, so the first build
    // and any build without a loaded request skip it.
    if (_answer && previousAnswer) {
        _answer->takeOverFrom(previousAnswer);
    }
}

void EKycOpenVirtualCard::addVirtualCardRow(QVBoxLayout* body) {
    EKycStepFourNotifier* model = &_model;
    body->addWidget(
        new EKycMediumText(QStringLiteral("Tôi muốn nhận thêm thẻ phi vật lý (Thẻ ảo) không?"), 14,
                           QFont::Normal, false, Qt::AlignLeft, _body));
    // The flag on the request is set only when a request exists, while the model's choice is
    // updated on every pick.
    _row = new EKycCheckedButtons(
        {{0, QStringLiteral("Có"), QStringLiteral("true")},
         {1, QStringLiteral("Không"), QStringLiteral("false")}},
        [model](const EKycCheckedButtonModel& option) {
            const YesNoChoice wanted = yesNoChoiceAtRow(option.index);
            if (FourPointTwoRequestModel* request = model->fourPointTwoRequestModel()) {
                request->isRegisterCardVirtual = wanted == YesNoChoice::yes;
            }
            model->setOpenVirtualCard(wanted);
            model->setErrorVirtualCard();
        },
        optionRowIndexOf(_model.openVirtualCard()), _body);
    _row->setObjectName(QStringLiteral("ekyc_virtual_card_row"));
    body->addWidget(_row);
    if (!_model.virtualCardError().isEmpty()) {
        body->addWidget(virtualCardErrorLine(_model.virtualCardError(), _body));
    }
}

void EKycOpenVirtualCard::addQuestion(QVBoxLayout* body) {
    EKycStepFourNotifier* model = &_model;
    body->addWidget(new EKycMediumText(QStringLiteral("Lựa chọn câu hỏi bảo mật"), 14,
                                       QFont::Normal, false, Qt::AlignLeft, _body));
    // The guard lets the callback do nothing if it fires after this block is gone.
    QPointer<EKycOpenVirtualCard> self(this);
    _questions = new EKycDropDownButton(
        questions(), _selectedQuestionIndex,
        [self, model](std::optional<int> id) {
            // An empty id, or an id outside the list, changes nothing.
            if (!self || !id || *id < 0 || static_cast<std::size_t>(*id) >= questions().size()) {
                return;
            }
            self->_selectedQuestionIndex = *id;
            if (FourPointTwoRequestModel* request = model->fourPointTwoRequestModel()) {
                request->secretQuestion = questions()[static_cast<std::size_t>(*id)].value;
            }
            // The rebuild makes the shown question follow the pick at once, without waiting for a
            // model notice.
            self->build();
        },
        _body);
    _questions->setObjectName(QStringLiteral("ekyc_secret_question"));
    body->addWidget(_questions);
}

void EKycOpenVirtualCard::addAnswer(QVBoxLayout* body) {
    EKycStepFourNotifier* model = &_model;
    // These are reset first, so both accessors return null when no request is loaded.
    _answer = nullptr;
    _showAnswer = nullptr;
    const FourPointTwoRequestModel* request =
        _model.isLoadedFourPointTwo() ? _model.fourPointTwoRequestModel() : nullptr;
    if (request) {
        EKycEditText::Options options;
        options.title = QStringLiteral("Nhập câu trả lời");
        options.hintText = QStringLiteral("Nhập thông tin");
        options.maxLength = kAnswerMaxLength;
        options.callback = [model](const QString& text) {
            if (FourPointTwoRequestModel* current = model->fourPointTwoRequestModel()) {
                current->answerQuestion = text;
            }
        };
        // The new field starts from the answer stored on the request, so a rebuild keeps what was
        // typed, because the callback writes each edit there.
        _answer = new EKycEditText(request->answerQuestion, std::move(options), _body);
        _answer->setObjectName(QStringLiteral("ekyc_secret_answer"));
        EKycLineEdit* input = _answer->input();
        // The mask follows `_answerShown`, which survives rebuilds.
        input->setEchoMode(_answerShown ? QLineEdit::Normal : QLineEdit::Password);
        // A masked field still takes the phone keyboard's composed Vietnamese letters, and the
        // keyboard is told the text is sensitive (no suggestions, no learning).
        input->setAttribute(Qt::WA_InputMethodEnabled, true);
        input->setInputMethodHints(Qt::ImhSensitiveData | Qt::ImhNoPredictiveText |
                                   Qt::ImhNoAutoUppercase);
        _showAnswer = input->addAction(eyeIcon(_answerShown), QLineEdit::TrailingPosition);
        _showAnswer->setObjectName(QStringLiteral("ekyc_show_answer"));
        QPointer<EKycOpenVirtualCard> self(this);
        connect(_showAnswer, &QAction::triggered, this, [self] {
            if (!self || !self->_answer) {
                return;
            }
            self->_answerShown = !self->_answerShown;
            EKycLineEdit* field = self->_answer->input();
            field->setEchoMode(self->_answerShown ? QLineEdit::Normal : QLineEdit::Password);
            // In Qt, switching a line edit to password echo turns its input method off, so the
            // attribute is set again after each switch.
            field->setAttribute(Qt::WA_InputMethodEnabled, true);
            self->_showAnswer->setIcon(eyeIcon(self->_answerShown));
        });
        body->addWidget(_answer);
    } else {
        auto* placeholder = new QWidget(_body);
        // When there is no request yet, a zero-height placeholder fills the answer's place in the
        // column.
        placeholder->setFixedHeight(0);
        body->addWidget(placeholder);
    }
    // The answer error is shown whether or not the answer field exists.
    if (!_model.answerError().isEmpty()) {
        body->addWidget(virtualCardErrorLine(_model.answerError(), _body));
    }
}

}  // namespace onboarding
