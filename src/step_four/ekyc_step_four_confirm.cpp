/*
 * The terms dialog: a white rounded card centred over a dark full-page backdrop. The card holds a
 * title, a rule, declaration texts whose links all go to activateLink, a confirm button and a
 * cancel button. Terms links open addresses from the deployment settings through the platform
 * opener; the contract link pushes the named contract route. The confirm button follows the
 * notifier's confirm-loading flag through a subscription and is rebuilt only when that flag
 * changes. Confirm and cancel each report an event to the host first and continue only if the
 * dialog still stands afterwards.
 */
#include "step_four/ekyc_step_four_confirm.h"

#include <QLabel>
#include <QPainter>
#include <QUrl>
#include <QVBoxLayout>

#include "app/navigator.h"
#include "app/route_names.h"
#include "app/state_models.h"
#include "components/ekyc_button_action.h"
#include "components/ekyc_style.h"
#include "helpers/deployment_settings.h"
#include "helpers/event_helper.h"
#include "helpers/host_call.h"
#include "helpers/navigator_helper.h"
#include "helpers/platform_services.h"
#include "helpers/toast_helper.h"
#include "step_four/ekyc_step_four_notifier.h"

namespace onboarding {
namespace {

// Painted over the whole page by paintEvent; it has the same value as the body text colour.
const QColor kBackdrop = QColor::fromRgba(0xFF2B343D);
const QColor kText = QColor::fromRgba(0xFF2B343D);
const QColor kRule = QColor::fromRgba(0xFFA7ADB2);
constexpr int kCardRadius = 20;

// Every plain fragment goes through this, so link() produces the only markup in the labels.
QString escaped(const QString& text) {
    return text.toHtmlEscaped();
}

// The target goes into href unescaped and the visible text is escaped. A link to kContractLink
// yields an anchor whose href is "contract", which activateLink then matches exactly.
QString link(const QString& target, const QString& text) {
    return QStringLiteral("<a href=\"%1\" style=\"color:%2; text-decoration:underline;\">%3</a>")
        .arg(target, ekyc_style::brandColor().name(), escaped(text));
}

// The bodies passed here begin with their own space after the bullet.
QString bullet(const QString& body) {
    return QStringLiteral("•") + body;
}

// WindowText colours the plain text only; links keep the inline brand colour set by link().
QLabel* bodyText(const QString& html, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::RichText);
    label->setWordWrap(true);
    label->setText(html);
    label->setFont(ekyc_style::medium(14));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, kText);
    label->setPalette(palette);
    return label;
}

}  // namespace

// Prefers the module's primary navigator and falls back to the one around `context`. With neither,
// nothing opens and nothing is reported.
void EKycStepFourConfirm::open(QWidget* context) {
    Navigator* navigator = Navigator::primary();
    if (!navigator) {
        navigator = Navigator::of(context);
    }
    if (!navigator) {
        return;
    }
    // A page of its own without a route name: the route-name history does not record it.
    navigator->push(std::make_unique<Route>(
        RouteSettings{}, [](QWidget* parent) { return new EKycStepFourConfirm(parent); }));
}

// The notifier is held by reference and read live at each rebuild of the confirm button.
EKycStepFourConfirm::EKycStepFourConfirm(QWidget* parent)
    : QWidget(parent), _model(StateModels::of<EKycStepFourNotifier>()) {
    setObjectName(QStringLiteral("EKycStepFourConfirm"));

    _card = new QWidget(this);
    _card->setObjectName(QStringLiteral("terms_card"));
    _card->setAttribute(Qt::WA_StyledBackground);
    _card->setStyleSheet(
        QStringLiteral("#terms_card{background:#ffffff;border-radius:%1px;}").arg(kCardRadius));
    _cardColumn = new QVBoxLayout(_card);
    _cardColumn->setContentsMargins(16, 20, 16, 20);
    _cardColumn->setSpacing(12);

    auto* title = new QLabel(QStringLiteral("Xác nhận thông tin"), _card);
    title->setObjectName(QStringLiteral("terms_title"));
    title->setAlignment(Qt::AlignCenter);
    title->setFont(ekyc_style::font(QStringLiteral("svn_gilroy_bold"), 18, QFont::Bold));
    _cardColumn->addWidget(title);

    auto* rule = new QWidget(_card);
    rule->setFixedHeight(1);
    rule->setAutoFillBackground(true);
    QPalette rulePalette = rule->palette();
    rulePalette.setColor(QPalette::Window, kRule);
    rule->setPalette(rulePalette);
    _cardColumn->addWidget(rule);

    _cardColumn->addWidget(bodyText(escaped(QStringLiteral("Tôi xác nhận")), _card));
    _cardColumn->addWidget(
        bodyText(escaped(bullet(QStringLiteral(
                     " Tôi là người duy nhất kiểm soát các hoạt động và hưởng lợi từ tài khoản"))),
                 _card));
    _termsText = bodyText(
        escaped(bullet(QStringLiteral(" Đã đọc và đồng ý với các Điều kiện giao dịch chung về"))) +
            link(kPaymentAccountLink, QStringLiteral(" Tài khoản thanh toán")) +
            escaped(QStringLiteral(", ")) + link(kDebitCardLink, QStringLiteral(" Thẻ ghi nợ")) +
            escaped(QStringLiteral(" và ")) +
            link(kElectronicBankingLink, QStringLiteral(" Dịch vụ ngân hàng điện tử")),
        _card);
    _termsText->setObjectName(QStringLiteral("terms_documents"));
    _cardColumn->addWidget(_termsText);
    _contractText = bodyText(
        escaped(bullet(QStringLiteral(" Đã đọc và đồng ý với các nội dung"))) +
            link(kContractLink, QStringLiteral(" Giấy đăng ký kiêm hợp đồng")) +
            escaped(
                QStringLiteral(". Bằng việc bấm Xác nhận Tôi đồng ý với các nội dung nêu trên")),
        _card);
    _contractText->setObjectName(QStringLiteral("terms_contract"));
    _cardColumn->addWidget(_contractText);
    // Both link-bearing labels share one handler, which tells targets apart by their exact
    // strings.
    for (QLabel* text : {_termsText, _contractText}) {
        connect(text, &QLabel::linkActivated, this, &EKycStepFourConfirm::activateLink);
    }

    _cardColumn->addSpacing(8);
    // The first build appends the confirm button before the cancel button is added. Later rebuilds
    // replace it in place, so it stays above "Hủy".
    rebuildConfirmButton();
    _cancel = new EKycButtonActionNoBg(
        QStringLiteral("Hủy"), true, [this] { cancel(); }, _card);
    _cancel->setObjectName(QStringLiteral("terms_cancel"));
    _cardColumn->addWidget(_cancel);

    // From here on, every model notice calls rebuildConfirmButton.
    _subscription.follow(_model, this, &EKycStepFourConfirm::rebuildConfirmButton);
}

// A notice that leaves the loading flag as the current button shows it returns early. The button
// takes its loading flag at construction, so a change means building a new button.
void EKycStepFourConfirm::rebuildConfirmButton() {
    const bool loading = _model.isConfirmLoading();
    if (_confirm && _confirm->isLoading() == loading) {
        return;
    }
    auto* button = new EKycButtonAction(
        QStringLiteral("Xác nhận"), true, loading, [this] { confirm(); }, _card);
    button->setObjectName(QStringLiteral("terms_confirm"));
    if (_confirm) {
        // replaceWidget hands back the layout item that held the old button; deleting it leaves
        // the old widget itself alive.
        delete _cardColumn->replaceWidget(_confirm, button);
        // It may be the button whose press got us here.
        _confirm->hide();
        // Deferred deletion, since the old button may still be inside its own press handler.
        _confirm->deleteLater();
    } else {
        _cardColumn->addWidget(button);
    }
    _confirm = button;
    _confirm->show();
}

// A target matching none of the four constants does nothing.
void EKycStepFourConfirm::activateLink(const QString& link) {
    const DeploymentSettings& settings = DeploymentSettings::current();
    if (link == kPaymentAccountLink) {
        openUrl(settings.paymentAccountTermsUrl);
    } else if (link == kDebitCardLink) {
        openUrl(settings.debitCardTermsUrl);
    } else if (link == kElectronicBankingLink) {
        openUrl(settings.electronicBankingTermsUrl);
    } else if (link == kContractLink) {
        // The contract page gets a named route, unlike this dialog.
        NavigatorHelper::pushNamed(this, routes::kEkycContract);
    }
}

void EKycStepFourConfirm::openUrl(const QString& address) {
    const QUrl url(address);
    platform::UrlOpener* opener = PlatformServices::current().urlOpener;
    // The toast covers both a missing opener and an opener that declines the address.
    if (!opener || !opener->canOpen(url)) {
        ToastHelper::show(this, QStringLiteral("Lỗi không tìm thấy Orvane Luma"));
        return;
    }
    opener->open(url);
}

// The host may end the view or the whole module inside either event: then the dialog has gone
// and nothing follows.
void EKycStepFourConfirm::confirm() {
    // The event is reported first. The OTP request starts only if the dialog still exists after
    // the host call.
    if (standsAfterHostCall(this, [] {
            EventHelper::registerEventOnly(QStringLiteral("REGISTER_eKYC_TNC_SUCCESS"));
        })) {
        _model.registerOTPFinalStep(this);
    }
}

void EKycStepFourConfirm::cancel() {
    // If the host ended the dialog during the event, there is nothing left to close.
    if (!standsAfterHostCall(this, [] {
            EventHelper::registerEventOnly(QStringLiteral("REGISTER_eKYC_TNC_BACK"));
        })) {
        return;
    }
    // The dialog was never recorded in the route-name history: close its own route only, so
    // that the history still ends with the services screen.
    closeUnrecorded(this);
}

// Only the backdrop is painted here; the card draws its own white rounded background from its
// style sheet.
void EKycStepFourConfirm::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), kBackdrop);
}

// The card has no layout in this page, so it is placed by hand: 90% of the width, the layout's
// height for that width, centred. A 400×700 page with a 500-high card gives 360 wide at x 20, y
// 100. The top is clamped at 0 for cards taller than the page.
void EKycStepFourConfirm::resizeEvent(QResizeEvent*) {
    const int width = qRound(this->width() * 0.9);
    _card->setFixedWidth(width);
    const int height = _card->layout()->heightForWidth(width);
    _card->setGeometry((this->width() - width) / 2, std::max(0, (this->height() - height) / 2),
                       width, height > 0 ? height : _card->sizeHint().height());
}

}  // namespace onboarding
