/*
 * Builds screen 4.2 from a fixed column of placeholders, then fills them from the step-four model.
 * The constructor lays out the frame and reserves every model-dependent spot, subscribes build()
 * to model changes, and starts the lead and card-catalogue loads. Each build() makes fresh widgets
 * for those spots and swaps them into the column in place of the current ones, handing back what
 * it replaced to retireWidget. Text fields take over from their previous instance. The delivery
 * part is recreated only when its shape changes; otherwise its choosers are updated in place.
 * Every callback looks up the model's 4.2 request when it runs and writes into that.
 */
#include "step_four/ekyc_step_four_point_two.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <cmath>

#include "apis/api_helper.h"
#include "app/loading_overlay.h"
#include "app/page_shell.h"
#include "app/route_names.h"
#include "app/state_models.h"
#include "components/ekyc_button_action.h"
#include "components/ekyc_edit_text.h"
#include "components/ekyc_medium_text.h"
#include "components/ekyc_scroll_page.h"
#include "components/ekyc_style.h"
#include "helpers/app_config.h"
#include "helpers/event_helper.h"
#include "helpers/host_call.h"
#include "helpers/navigator_helper.h"
#include "step_four/address_choosers.h"
#include "step_four/components/checked_buttons/ekyc_checked_buttons.h"
#include "step_four/components/choose_address/ekyc_choose_address.h"
#include "step_four/components/choose_address/ekyc_choose_branch.h"
#include "step_four/components/detail_orvane_luma.h"
#include "step_four/components/ekyc_card_picture.h"
#include "step_four/components/ekyc_cards_spinner.h"
#include "step_four/components/ekyc_detail_button.h"
#include "step_four/components/ekyc_step_four_load_failure.h"
#include "step_four/components/ekyc_step_four_titles.h"
#include "step_four/components/empty_slot.h"
#include "step_four/components/error_line.h"
#include "step_four/components/multiple_cards/ekyc_multiple_cards.h"
#include "step_four/components/open_virtual_card/ekyc_open_virtual_card.h"
#include "step_four/components/single_card/ekyc_single_card.h"
#include "step_four/ekyc_step_four_confirm.h"
#include "step_four/ekyc_step_four_notifier.h"
#include "step_four/form_load_state.h"
#include "utils/debouncer.h"

namespace onboarding {
namespace {

// Milliseconds given to the debouncer that runs the referrer (DAO) lookup after the referrer field
// loses focus.
constexpr int kReferrerLookupDelayMs = 700;

// Row 0 is "yes" and row 1 is "no"; the card-choice handler turns the clicked index back into a
// YesNoChoice through yesNoChoiceAtRow.
QList<EKycCheckedButtonModel> debitCardOptions() {
    return {{0, QStringLiteral("Có"), QStringLiteral("true")},
            {1, QStringLiteral("Không"), QStringLiteral("false")}};
}

// Index 0 is delivery to the current address and 1 is the branch; the delivery handler sets
// isReceiveAtHome only for index 0, and deliverySection shows the branch chooser alone when
// receiveCardAt is 1.
QList<EKycCheckedButtonModel> deliveryOptions() {
    return {{0, QStringLiteral("Tại địa chỉ hiện tại"), QStringLiteral("current_address")},
            {1, QStringLiteral("Tại chi nhánh"), QStringLiteral("branch")}};
}

// Caption text at 14 points, normal weight, left-aligned, used for the plain captions of this
// screen.
QLabel* greyText(const QString& text, QWidget* parent) {
    return new EKycMediumText(text, 14, QFont::Normal, false, Qt::AlignLeft, parent);
}

}  // namespace

// Only an empty text or exactly "0" counts as free; "0.0" passes the checks below and comes out as
// "0" plus the currency.
QString EKycStepFourPointTwo::feeText(const QString& onlineFeeAmount, const QString& feeCurrency) {
    if (onlineFeeAmount.isEmpty() || onlineFeeAmount == QLatin1String("0")) {
        return QStringLiteral("Miễn phí");
    }
    // Optional minus, digits, then an optional fraction with at least one digit, so "12.", ".5",
    // "1e5" and "1,000" are all returned unchanged.
    static const QRegularExpression decimal(QStringLiteral("^-?[0-9]+(\\.[0-9]+)?$"));
    bool read = false;
    // The C locale always reads "." as the decimal point, whatever the system locale is.
    const double amount = QLocale::c().toDouble(onlineFeeAmount, &read);
    // The text is shown raw if it is not a plain decimal, cannot be parsed, or has a magnitude of
    // 1e15 or more.
    if (!decimal.match(onlineFeeAmount).hasMatch() || !read || std::abs(amount) >= 1e15) {
        return onlineFeeAmount;
    }
    // Example: "1500000.4" rounds to 1500000, which en-US groups as "1,500,000". The commas then
    // become blanks, giving "1 500 000 VND" for currency "VND"; "-1234" gives "-1 234 VND".
    QString grouped = QLocale(QLocale::English, QLocale::UnitedStates).toString(qRound64(amount));
    grouped.replace(QLatin1Char(','), QLatin1Char(' '));
    return grouped + QLatin1Char(' ') + feeCurrency;
}

EKycStepFourPointTwo::EKycStepFourPointTwo(QWidget* parent)
    : QWidget(parent),
      _model(StateModels::of<EKycStepFourNotifier>()),
      _debouncer(std::make_unique<Debouncer>(kReferrerLookupDelayMs, this)) {
    setObjectName(QStringLiteral("ekyc_step_four_point_two"));
    QWidget* content = buildFrame();
    _column = new QVBoxLayout(content);
    _column->setContentsMargins(16, 8, 16, 24);
    _column->setSpacing(12);
    // Every spot that build() later fills is added here in its final order, so each replacement
    // keeps its place in the column.
    addAccountPlaces(content);
    addCardPlaces(content);
    // The trailing stretch keeps the content at the top when it is shorter than the page.
    _column->addStretch(1);

    // The base address is known at once (a deployment setting chosen by the host's "env").
    _baseUrl = ApiHelper().getUrl();
    // build() runs on every model change; because the subscription is the last member, it ends
    // before the widgets it rebuilds.
    _subscription.follow(_model, this, &EKycStepFourPointTwo::build);
    // The signal names the screen that submitted, so only that 4.2 instance opens the
    // confirmation.
    connect(&_model, &EKycStepFourNotifier::fourPointTwoAccepted, this, [this](QWidget* screen) {
        if (screen == this) {
            EKycStepFourConfirm::open(this);
        }
    });
    // The overlay is shown before both loads start; nothing in this file hides it.
    if (LoadingOverlay* overlay = LoadingOverlay::of(this)) {
        overlay->showOverlay();
    }
    _model.loadLeadInfo42(this);
    _model.getListCards(this);
    // A first build right away gives the placeholders their not-yet-loaded look before any model
    // notice arrives.
    build();
}

// Returns the scroll page's content widget, which the constructor fills with the column; the bar
// with the back icon and title stays above the scrolling part.
QWidget* EKycStepFourPointTwo::buildFrame() {
    // The page's own shell: the choosers' pickers stack inside this page.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* shell = new PageShell(this);
    outer->addWidget(shell);
    QWidget* base = shell->content();
    base->setAutoFillBackground(true);
    QPalette white = base->palette();
    white.setColor(QPalette::Window, Qt::white);
    base->setPalette(white);
    auto* page = new QVBoxLayout(base);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);

    auto* bar = new QWidget(base);
    auto* barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(16, 12, 16, 12);
    barRow->setSpacing(12);
    auto* backIcon = new QLabel(bar);
    backIcon->setObjectName(QStringLiteral("ekyc_step_four_point_two_back"));
    backIcon->setFixedSize(24, 24);
    backIcon->setCursor(Qt::PointingHandCursor);
    backIcon->setPixmap(
        QPixmap(ekyc_style::assetPath(QStringLiteral("./assets/images/ic_back.png")))
            .scaled(24, 24, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    // A QLabel has no click signal, so releases on the back icon are caught in eventFilter.
    backIcon->installEventFilter(this);
    _backIcon = backIcon;
    barRow->addWidget(backIcon);
    auto* title = new EKycMediumText(QStringLiteral("4.2   Xác nhận dịch vụ"), 16, QFont::Bold,
                                     false, Qt::AlignLeft, bar);
    barRow->addWidget(title, 1);
    page->addWidget(bar);
    auto* holder = new QWidget(base);
    page->addWidget(holder, 1);
    return makeScrollPage(holder);
}

// The load-failure banner offers both a retry and the way back. The account rows and the detail
// panel start as empty slots that build() replaces.
void EKycStepFourPointTwo::addAccountPlaces(QWidget* content) {
    _failure = new EKycStepFourLoadFailure(
        EKycStepFourLoadFailure::kMessage, [this] { retryLoad(); }, [this] { back(); }, content);
    _column->addWidget(_failure);
    _column->addWidget(
        new EKycStepFourTitleWithPointer(QStringLiteral("TÀI KHOẢN THANH TOÁN"), content));
    _accountRows = emptySlot(content);
    _column->addWidget(_accountRows);
    _column->addWidget(new EKycStepFourTitleContentWithDot(
        QStringLiteral("Phí duy trì tài khoản:"), QStringLiteral("Miễn phí trong năm đầu tiên"),
        false, false, content));

    auto* lumaRow = new QHBoxLayout;
    lumaRow->addWidget(
        new EKycStepFourTitleWithPointer(QStringLiteral("NGÂN HÀNG SỐ ORVANE LUMA"), content), 1);
    // The detail panel opens and closes locally: the button flips _isShowDetail and rebuilds at
    // once, without the model.
    _detailButton = new EKycDetailButton(
        QStringLiteral("Chi tiết"),
        [this] {
            _isShowDetail = !_isShowDetail;
            build();
        },
        content);
    lumaRow->addWidget(_detailButton, 0, Qt::AlignVCenter);
    _column->addLayout(lumaRow);
    _detail = emptySlot(content);
    _column->addWidget(_detail);

    _column->addWidget(new EKycStepFourTitleContentWithDot(
        QStringLiteral("Tên đăng nhập Orvane Luma"), QString(), false, false, content));
    // These first fields come from textField with no predecessor, so they are only added here;
    // every build() then passes them in as the previous field to be replaced.
    _column->addWidget(_userName = textField(nullptr, {}, {}, 50, false, {}, {}, {}));
    _column->addWidget(new EKycStepFourTitleContentWithDot(QStringLiteral("Phương thức nhập OTP"),
                                                           QStringLiteral("Smart OTP"), false,
                                                           false, content));
    _column->addWidget(new EKycStepFourTitleContentWithDot(
        QStringLiteral("Gói dịch vụ"), QStringLiteral("eKYC"), false, false, content));
    _column->addWidget(new EKycStepFourTitleContentWithDot(QStringLiteral("Email đăng ký dịch vụ"),
                                                           QString(), true, false, content));
    _column->addWidget(_email = textField(nullptr, {}, {}, 35, true, {}, {}, {}));
}

void EKycStepFourPointTwo::addCardPlaces(QWidget* content) {
    _column->addWidget(new EKycStepFourTitleWithPointer(
        QStringLiteral("THẺ RÚT TIỀN VÀ THANH TOÁN QUỐC TẾ"), content));
    _column->addWidget(greyText(QStringLiteral("Tôi muốn mở thẻ rút tiền và thanh toán"), content));
    // The starting row selects nothing (index -1) and has no handler; the first build replaces it
    // with one wired to the model.
    _primeCard = new EKycCheckedButtons(debitCardOptions(), {}, -1, content);
    _column->addWidget(_primeCard);
    _primeCardError = emptySlot(content);
    _column->addWidget(_primeCardError);
    // The name in the card, the card product, the virtual card and the delivery part each get a
    // slot here that build() fills or keeps empty.
    _nameInCard = emptySlot(content);
    _column->addWidget(_nameInCard);
    _cards = emptySlot(content);
    _column->addWidget(_cards);
    _virtualSlot = emptySlot(content);
    _column->addWidget(_virtualSlot);
    _delivery = emptySlot(content);
    _column->addWidget(_delivery);

    _column->addWidget(
        new EKycStepFourTitleWithPerson(QStringLiteral("NGƯỜI GIỚI THIỆU"), content));
    _column->addWidget(_referrer = textField(nullptr, {}, {}, 10, true, {}, {}, {}));
    _referrerLine = emptySlot(content);
    _column->addWidget(_referrerLine);
    _submit = new EKycButtonAction(QStringLiteral("Tiếp tục"), false, false, {}, content);
    _column->addWidget(_submit);
}

EKycStepFourPointTwo::~EKycStepFourPointTwo() = default;

// _cards may hold an empty slot, a spinner, a load failure, a single card or a chooser; each of
// these getters returns null unless it holds that type.
EKycMultipleCards* EKycStepFourPointTwo::cardChooser() const {
    return qobject_cast<EKycMultipleCards*>(_cards);
}

EKycSingleCard* EKycStepFourPointTwo::singleCard() const {
    return qobject_cast<EKycSingleCard*>(_cards);
}

DetailOrvaneLuma* EKycStepFourPointTwo::detailPanel() const {
    return qobject_cast<DetailOrvaneLuma*>(_detail);
}

EKycStepFourLoadFailure* EKycStepFourPointTwo::cardsFailure() const {
    return qobject_cast<EKycStepFourLoadFailure*>(_cards);
}

// Searches the account rows for the first titled row; this works because the account row is
// created before the fee row. Before the lead loads, that row exists with an empty value, so this
// returns an empty text.
QString EKycStepFourPointTwo::accountNumberText() const {
    const auto rows = _accountRows->findChildren<EKycStepFourTitleContentWithDot*>();
    if (rows.isEmpty() || !rows.first()->contentText()) {
        return {};
    }
    return rows.first()->contentText()->text();
}

// The fee row exists only once the lead is loaded; before that, fewer than two rows are found and
// the result is empty.
QString EKycStepFourPointTwo::feeRowText() const {
    const auto rows = _accountRows->findChildren<EKycStepFourTitleContentWithDot*>();
    if (rows.size() < 2 || !rows[1]->contentText()) {
        return {};
    }
    return rows[1]->contentText()->text();
}

// The banner's retry shows the overlay again and asks the model to reload the 4.2 data.
void EKycStepFourPointTwo::retryLoad() {
    if (LoadingOverlay* overlay = LoadingOverlay::of(this)) {
        overlay->showOverlay();
    }
    _model.retryFourPointTwo(this);
}

// Each call makes a new field. With a previous one, the new field is put in its place, takes over
// from it, and the old one is retired. Without one, the caller must add the field to the column.
EKycEditText* EKycStepFourPointTwo::textField(EKycEditText* previous, const QString& text,
                                              const QString& hint, int maxLength, bool enabled,
                                              const QString& error,
                                              std::function<void(const QString&)> changed,
                                              std::function<void()> lostFocus) {
    EKycEditText::Options options;
    options.hintText = hint;
    options.maxLength = maxLength;
    options.enabled = enabled;
    options.errorText = error;
    options.callback = std::move(changed);
    options.onEditTextLostFocus = std::move(lostFocus);
    auto* field = new EKycEditText(text, std::move(options), this);
    if (previous) {
        placeInColumn(_column, previous, field);
        field->takeOverFrom(previous);
        retireWidget(previous);
    }
    return field;
}

// Runs on each model change and on the detail toggle. It redraws the whole model-dependent part
// from the model's current state.
void EKycStepFourPointTwo::build() {
    const bool loaded = _model.isLoadedFourPointTwo();
    // Shows or hides the failure banner according to the loaded flag and the load state.
    showFormLoadState(this, _failure, loaded, _model.fourPointTwoLoadState());
    retireWidget(replaceInColumn(_column, _accountRows, accountRows(loaded)));
    retireWidget(replaceInColumn<QWidget>(
        _column, _detail, _isShowDetail ? new DetailOrvaneLuma(this) : emptySlot(this)));
    // Until the 4.2 data is loaded, the fields are shown empty because no request is passed.
    buildTextFields(loaded ? _model.fourPointTwoRequestModel() : nullptr);
    buildCardChoice();
    buildDelivery(loaded);
    buildReferrerAndSubmit(loaded);
}

// The callbacks capture the model, not the request, and fetch the request on every keystroke, so
// nothing is written while it is null. Text is stored trimmed, while the field keeps what was
// typed.
void EKycStepFourPointTwo::buildTextFields(const FourPointTwoRequestModel* request) {
    EKycStepFourNotifier* model = &_model;
    _userName = textField(
        _userName, request ? request->userNameRegisterLuma : QString(),
        QStringLiteral("Vui lòng nhập tên đăng nhập Orvane Luma"), 50,
        _model.shouldEnableUserNameRegisterLuma(), _model.userNameError(),
        [model](const QString& text) {
            if (FourPointTwoRequestModel* current = model->fourPointTwoRequestModel()) {
                current->userNameRegisterLuma = text.trimmed();
            }
        },
        [model] { model->validateUsernameLUMA(); });
    _userName->setObjectName(QStringLiteral("ekyc_user_name"));
    _email = textField(
        _email, request ? request->email : QString(),
        QStringLiteral("Vui lòng nhập email để nhận thông tin giao dịch"), 35, true,
        _model.emailError(),
        [model](const QString& text) {
            if (FourPointTwoRequestModel* current = model->fourPointTwoRequestModel()) {
                current->email = text.trimmed();
            }
        },
        [model] { model->validateEmail(); });
    _email->setObjectName(QStringLiteral("ekyc_email"));
}

// Choosing "yes" sets isRegisterCard and home delivery, and resets receiveCardAt to 0, so delivery
// starts at the current address. With exactly one card in the catalogue, cardRegister becomes that
// card's type, or is cleared on "no". With several cards, it is left to the chooser.
void EKycStepFourPointTwo::buildCardChoice() {
    EKycStepFourNotifier* model = &_model;
    const YesNoChoice primeCard = _model.openPrimeCard();
    auto* primeCardRow = new EKycCheckedButtons(
        debitCardOptions(),
        [model](const EKycCheckedButtonModel& option) {
            const YesNoChoice wanted = yesNoChoiceAtRow(option.index);
            const bool yes = wanted == YesNoChoice::yes;
            if (FourPointTwoRequestModel* current = model->fourPointTwoRequestModel()) {
                current->isRegisterCard = yes;
                if (yes) {
                    current->isReceiveAtHome = true;
                }
            }
            // The request is written before the model setters run, so anything those setters set
            // off already sees the updated request.
            if (yes) {
                model->setReceiveCardAt(0);
            }
            model->setOpenPrimeCard(wanted);
            model->setErrCardRegister();
            const QList<EKycCard>& cards = model->cards();
            FourPointTwoRequestModel* current = model->fourPointTwoRequestModel();
            if (cards.size() == 1 && current) {
                current->cardRegister = yes ? cards.first().cardType : QString();
            }
        },
        optionRowIndexOf(primeCard), this);
    primeCardRow->setObjectName(QStringLiteral("ekyc_debit_card_row"));
    retireWidget(replaceInColumn(_column, _primeCard, primeCardRow));
    retireWidget(
        replaceInColumn<QWidget>(_column, _primeCardError,
                                 _model.cardRegisterError().isEmpty()
                                     ? emptySlot(this)
                                     : stepFourErrorLine(_model.cardRegisterError(), this)));

    // The name printed on the card is shown only for "yes", taken from the lead response, and is
    // empty if there is none.
    QWidget* nameInCard = emptySlot(this);
    if (primeCard == YesNoChoice::yes) {
        const QString name = _model.leadInfoResponseModel()
                                 ? _model.leadInfoResponseModel()->data.nameInCard
                                 : QString();
        nameInCard = new EKycStepFourTitleContentWithDot(QStringLiteral("Tên in trên thẻ:"), name,
                                                         false, true, this);
    }
    retireWidget(replaceInColumn(_column, _nameInCard, nameInCard));
    retireWidget(replaceInColumn(_column, _cards, cardsSection()));

    // The virtual card is shown unless the answer is explicitly "no", including while nothing is
    // chosen yet. It is created only when missing, so the same widget survives later rebuilds.
    const bool virtualShown = primeCard != YesNoChoice::no;
    if (virtualShown && !_virtualCard) {
        _virtualCard = new EKycOpenVirtualCard(this);
        retireWidget(replaceInColumn<QWidget>(_column, _virtualSlot, _virtualCard));
    } else if (!virtualShown && _virtualCard) {
        _virtualCard = nullptr;
        retireWidget(replaceInColumn<QWidget>(_column, _virtualSlot, emptySlot(this)));
    }
}

// The referrer value comes from the model's daoNumber and is stored untrimmed on each change.
// Losing focus schedules the DAO lookup through the debouncer.
void EKycStepFourPointTwo::buildReferrerAndSubmit(bool loaded) {
    EKycStepFourNotifier* model = &_model;
    _referrer = textField(
        _referrer, _model.daoNumber(), QStringLiteral("Nhập mã người giới thiệu"), 10,
        _model.isDaoEditable(), QString(),
        [model](const QString& text) { model->setDaoNumber(text); },
        [this] { _debouncer->run([this] { _model.getDAO(this); }); });
    _referrer->setObjectName(QStringLiteral("ekyc_referrer"));
    auto* referrerLine = new QWidget(this);
    auto* referrerRow = new QHBoxLayout(referrerLine);
    referrerRow->setContentsMargins(0, 0, 0, 0);
    referrerRow->setSpacing(8);
    auto* daoName = greyText(_model.daoName(), referrerLine);
    daoName->setObjectName(QStringLiteral("ekyc_dao_name"));
    // The DAO name label is always created but is hidden while the name is empty.
    daoName->setVisible(!_model.daoName().isEmpty());
    referrerRow->addWidget(daoName);
    if (_model.daoError().isEmpty()) {
        referrerRow->addStretch(1);
    } else {
        // The error takes the rest of the line, so that it wraps only where the line is too
        // short for it, not in a column of its own.
        auto* daoError = stepFourErrorLine(_model.daoError(), referrerLine);
        daoError->setObjectName(QStringLiteral("ekyc_dao_error"));
        daoError->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        referrerRow->addWidget(daoError, 1);
    }
    retireWidget(replaceInColumn(_column, _referrerLine, referrerLine));

    // The button is built with the loaded and loading flags of this build.
    auto* submit = new EKycButtonAction(
        QStringLiteral("Tiếp tục"), loaded, _model.isLoading(),
        [this, model] {
            // Focus is dropped before anything else in the click. The loaded flag is checked again
            // at click time, because the button was made at an earlier build.
            dropKeyboardFocus(this);
            if (model->isLoadedFourPointTwo()) {
                model->submitFourPointTwo(this);
            }
        },
        this);
    submit->setObjectName(QStringLiteral("ekyc_step_four_point_two_submit"));
    retireWidget(replaceInColumn(_column, _submit, submit));
}

// For lead type "SPECIAL" the account number is shown; for any other type a note says it will be
// sent by phone. Before loading, the row is shown with an empty value and the fee row is left out.
QWidget* EKycStepFourPointTwo::accountRows(bool loaded) {
    auto* rows = new QWidget(this);
    auto* column = new QVBoxLayout(rows);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    const LeadInfoResponseModel* lead = loaded ? _model.leadInfoResponseModel() : nullptr;
    QString account;
    if (lead) {
        account = lead->data.type == QLatin1String("SPECIAL")
                      ? lead->data.accountNumber
                      : QStringLiteral("Số tài khoản sẽ gửi về số\nđiện thoại bạn đăng ký");
    }
    column->addWidget(new EKycStepFourTitleContentWithDot(QStringLiteral("Số tài khoản:"), account,
                                                          false, false, rows));
    if (lead) {
        column->addWidget(new EKycStepFourTitleContentWithDot(
            QStringLiteral("Phí mở tài khoản số đẹp:\n(đã bao gồm VAT)"),
            feeText(lead->data.onlineFeeAmount, lead->data.feeCurrency), false, false, rows));
    }
    return rows;
}

// With one card or none: "no" gives an empty slot, and an empty catalogue gives a failure message
// with a retry (no way back) once loading ended without data, else a spinner. A single card is
// shown on its own. With two or more cards, "no" gives an empty slot; otherwise a chooser
// preselects the request's cardRegister. An unset choice still shows the cards.
QWidget* EKycStepFourPointTwo::cardsSection() {
    EKycStepFourNotifier* model = &_model;
    const QList<EKycCard>& cards = _model.cards();
    const bool noCard = _model.openPrimeCard() == YesNoChoice::no;
    const QList<EKycCardModel> entries = cardModelsOf(cards);
    if (cards.size() <= 1) {
        if (noCard) {
            return emptySlot(this);
        }
        if (cards.isEmpty()) {
            // A catalogue that failed or came back empty gets a message and a retry rather
            // than a spinner that never ends.
            if (endedWithoutData(_model.cardsLoadState())) {
                return new EKycStepFourLoadFailure(
                    QStringLiteral("Không tải được danh sách thẻ, vui lòng thử lại"),
                    [model, this] { model->getListCards(this); }, {}, this);
            }
            return new EKycCardsSpinner(this);
        }
        return new EKycSingleCard(entries.first().cardName,
                                  cardPictureUrl(_baseUrl, entries.first().cardImage), entries,
                                  this);
    }
    if (noCard) {
        return emptySlot(this);
    }
    const FourPointTwoRequestModel* request = _model.fourPointTwoRequestModel();
    return new EKycMultipleCards(
        entries,
        [model](const EKycCardModel& entry, int) {
            if (FourPointTwoRequestModel* current = model->fourPointTwoRequestModel()) {
                current->cardRegister = entry.cardType;
            }
        },
        request ? request->cardRegister : QString(), this);
}

// The key records the delivery part's shape, with -100 at start so that the first build always
// creates it. Example: "yes", branch (1), loaded gives 100 + 10 + 1 = 111, while not "yes" and
// loaded gives 1. Receive indexes 0 and 1 give 100, 101, 110 and 111, none equal to 0 or 1.
void EKycStepFourPointTwo::buildDelivery(bool loaded) {
    const int key = _model.openPrimeCard() == YesNoChoice::yes
                        ? 100 + static_cast<int>(_model.receiveCardAt()) * 10 + (loaded ? 1 : 0)
                        : (loaded ? 1 : 0);
    if (key != _deliveryKey) {
        _deliveryKey = key;
        // The pointers are cleared before replacement so they never point into the retired
        // section; deliverySection sets the ones it creates again.
        _deliveryAddress = nullptr;
        _branch = nullptr;
        _deliveryRow = nullptr;
        retireWidget(replaceInColumn(_column, _delivery, deliverySection(loaded)));
        return;
    }
    // For an unchanged shape, the existing choosers only get fresh inputs, so they are not
    // recreated.
    updateChoosers(loaded);
}

// Without "yes" (either "no" or unset), only the branch title is shown, plus the branch chooser
// once loaded. With "yes", the receive row follows. Branch pickup (1) adds only the branch
// chooser; before loading, home delivery shows a loading look. Once loaded, it shows the address
// chooser, then the branch title and chooser.
QWidget* EKycStepFourPointTwo::deliverySection(bool loaded) {
    auto* section = new QWidget(this);
    section->setObjectName(QStringLiteral("ekyc_delivery_section"));
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    const auto branchTitle = [section] {
        return new EKycStepFourTitleWithHouse(
            QStringLiteral("Lựa chọn chi nhánh thuận tiện giao dịch"), QString(), section);
    };
    // Creates the branch chooser, which also sets _branch for the getters and updateChoosers.
    const auto addBranchChooser = [this, column, section, loaded] {
        _branch =
            new EKycChooseBranch(branchChooserInputs(_model, kBranchChooser, loaded), section);
        column->addWidget(_branch);
    };
    if (_model.openPrimeCard() != YesNoChoice::yes) {
        column->addWidget(branchTitle());
        if (loaded) {
            addBranchChooser();
        }
        return section;
    }
    EKycStepFourNotifier* model = &_model;
    column->addWidget(new EKycStepFourTitleWithHouse(QStringLiteral("Lựa chọn địa chỉ nhận thẻ"),
                                                     QStringLiteral(" (Miễn phí vận chuyển)"),
                                                     section));
    column->addWidget(greyText(QStringLiteral("Tôi muốn nhận thẻ tại"), section));
    _deliveryRow = new EKycCheckedButtons(
        deliveryOptions(),
        [model](const EKycCheckedButtonModel& option) {
            // The index is stored as the receive choice, and isReceiveAtHome is true only for
            // index 0.
            model->setReceiveCardAt(option.index);
            if (FourPointTwoRequestModel* r = model->fourPointTwoRequestModel()) {
                r->isReceiveAtHome = option.index == 0;
            }
        },
        static_cast<int>(_model.receiveCardAt()), section);
    _deliveryRow->setObjectName(QStringLiteral("ekyc_delivery_row"));
    column->addWidget(_deliveryRow);
    if (_model.receiveCardAt() == 1) {
        addBranchChooser();
        return section;
    }
    if (!loaded) {
        column->addWidget(new EKycChooseAddressLoading(section));
        return section;
    }
    _deliveryAddress =
        new EKycChooseAddress(addressChooserInputs(_model, kHomeDeliveryChooser), section);
    column->addWidget(_deliveryAddress);
    column->addWidget(branchTitle());
    addBranchChooser();
    return section;
}

// Updates only the choosers present in the current delivery section; absent ones are null and
// skipped.
void EKycStepFourPointTwo::updateChoosers(bool loaded) {
    if (_branch) {
        _branch->update(branchChooserInputs(_model, kBranchChooser, loaded));
    }
    if (_deliveryAddress) {
        _deliveryAddress->update(addressChooserInputs(_model, kHomeDeliveryChooser));
    }
}

// A left release inside the icon goes back. A release outside it, after the press was dragged off,
// is passed on like any other event.
bool EKycStepFourPointTwo::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _backIcon && event->type() == QEvent::MouseButtonRelease) {
        auto* release = static_cast<QMouseEvent*>(event);
        if (release->button() == Qt::LeftButton &&
            _backIcon->rect().contains(release->position().toPoint())) {
            back();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// After the back event is logged, the receive choice returns to 0. The screen then pops to 4.1 if
// it is on the navigation stack, or replaces itself with 4.1 otherwise.
void EKycStepFourPointTwo::back() {
    // The host may end the view or the whole module inside the event.
    if (!standsAfterHostCall(this, [] {
            EventHelper::registerEventOnly(QStringLiteral("REGISTER_eKYC_VAS_BACK"));
        })) {
        return;
    }
    _model.setReceiveCardAt(0);
    if (NavigatorHelper::contains(routes::kStepFourPointOne)) {
        NavigatorHelper::popUntil(this, routes::kStepFourPointOne);
    } else {
        NavigatorHelper::pushReplacementNamed(this, routes::kStepFourPointOne);
    }
}

}  // namespace onboarding
