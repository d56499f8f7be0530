/*
 * Builds the completion page inside a scroll page from the finish record, which is read once from
 * the one-time-password notifier. The page shows a picture, a headline, a summary panel of the new
 * account, a note with a tutorial link and a finish button. Without a record the constructor shows
 * only a message and returns early, so _note and _finish stay null and no events start. With a
 * record, a zero-delay timer runs the base URL load and the success event after construction, and
 * showEvent claims the route's back action. The tutorial link depends on that load, and the finish
 * button forwards the serialised record to the host bridge.
 */
#include "success/ekyc_success.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include "apis/api_helper.h"
#include "app/navigator.h"
#include "app/state_models.h"
#include "components/ekyc_button_action.h"
#include "components/ekyc_dashed_seperator.h"
#include "components/ekyc_label_info.h"
#include "components/ekyc_medium_text.h"
#include "components/ekyc_scroll_page.h"
#include "components/ekyc_style.h"
#include "components/whole_marks_label.h"
#include "ekyc_otp/ekyc_otp_notifier.h"
#include "helpers/platform_services.h"
#include "helpers/toast_helper.h"
#include "step_four/ekyc_step_four_notifier.h"
#include "success/success_pictures.h"

namespace onboarding {
namespace {

const QColor kValue = QColor::fromRgba(0xFF2B343D);
const QColor kHolding = QColor::fromRgba(0xFFE10700);
const QColor kPanel = QColor::fromRgba(0xFFFAFAFA);
const QColor kDash = QColor::fromRgba(0xFFDFE2E3);
const QString kTransactionLimit = QStringLiteral("100.000.000 VND/Tháng");

// Fixes the label to the pixmap's size in device-independent pixels. For example, size 160 painted
// at ratio 2 is 320 physical pixels but still takes 160 logical pixels.
QLabel* picture(const QPixmap& pixmap, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setPixmap(pixmap);
    label->setFixedSize(pixmap.deviceIndependentSize().toSize());
    return label;
}

}  // namespace

EKycSuccess::EKycSuccess(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("EKycSuccess"));
    // Read once, without following later changes of the model.
    _record = StateModels::of<EKycOTPNotifier>().finishResponseModel();

    // The layout set on the returned inner widget is the one buildSummary and buildWithoutRecord
    // later fetch with content->layout() and cast to QVBoxLayout, so it must exist before they
    // run.
    QWidget* content = makeScrollPage(this);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 24, 0, 24);
    column->setSpacing(16);
    // Pictures are painted at the widget's pixel ratio so they stay sharp on high-density screens.
    const qreal ratio = devicePixelRatioF();
    const QColor brand = ekyc_style::brandColor();
    if (!_record) {
        // Nothing was opened as far as the module knows: no success picture either.
        buildWithoutRecord(content);
        return;
    }
    column->addWidget(picture(successPicture(160, brand, ratio), content), 0, Qt::AlignHCenter);

    auto* headline = new QWidget(content);
    auto* headlineRow = new QHBoxLayout(headline);
    headlineRow->setContentsMargins(0, 0, 0, 0);
    headlineRow->setSpacing(10);
    headlineRow->addWidget(picture(checkSuccessPicture(26, brand, ratio), headline));
    auto* done = new WholeMarksLabel(QStringLiteral("Đăng ký thành công"), headline);
    done->setObjectName(QStringLiteral("success_title"));
    done->setFont(ekyc_style::medium(18, QFont::Bold));
    QPalette donePalette = done->palette();
    donePalette.setColor(QPalette::WindowText, brand);
    done->setPalette(donePalette);
    headlineRow->addWidget(done);
    column->addWidget(headline, 0, Qt::AlignHCenter);

    auto* sent = new EKycMediumText(
        QStringLiteral("Thông tin về hợp đồng đã được gửi tới email của bạn"), 14);
    sent->setWordWrap(true);
    sent->setContentsMargins(16, 0, 16, 0);
    column->addWidget(sent);

    // The summary is appended at the current end of the column, so it lands between the sent line
    // and the note.
    buildSummary(content, _record->data);

    _note = new QLabel(content);
    _note->setObjectName(QStringLiteral("success_note"));
    _note->setTextFormat(Qt::RichText);
    _note->setWordWrap(true);
    _note->setContentsMargins(16, 0, 16, 0);
    _note->setFont(ekyc_style::medium(14));
    // Both text parts are HTML-escaped because the label renders rich text. The href is only a
    // marker; the address is built in openSupportLink.
    _note->setText(
        QStringLiteral("<span style=\"color:%1;\">%2</span><a href=\"tutorial\" "
                       "style=\"color:%3; text-decoration:underline;\">%4</a>")
            .arg(kValue.name(),
                 QStringLiteral("Lưu ý: Tài khoản số đẹp, dịch vụ ngân hàng điện tử chỉ được mở "
                                "và kích hoạt sau khi quý khách đăng ký và thanh toán đầy đủ phí "
                                "mở tài khoản số đẹp.")
                     .toHtmlEscaped(),
                 brand.name(), QStringLiteral(" Xem hướng dẫn").toHtmlEscaped()));
    // QLabel leaves openExternalLinks off by default, so a click emits linkActivated instead of
    // following the href.
    connect(_note, &QLabel::linkActivated, this, [this] { openSupportLink(); });
    column->addWidget(_note);

    column->addSpacing(8);
    _finish = new EKycButtonAction(
        QStringLiteral("Hoàn thành"), true, false, [this] { successReturn(); }, content);
    _finish->setObjectName(QStringLiteral("success_finish"));
    auto* finishRow = new QHBoxLayout;
    finishRow->setContentsMargins(16, 0, 16, 0);
    finishRow->addWidget(_finish);
    column->addLayout(finishRow);
    column->addStretch();

    // Started once per page, neither awaited.
    QTimer::singleShot(0, this, [this] {
        // _record holds a value here because the no-record path returned before this timer was
        // scheduled, so logEventFrom41 may dereference it.
        loadBaseUrl();
        logEventFrom41();
    });
}

void EKycSuccess::buildSummary(QWidget* content, const FinishResponseModel::Data& data) {
    auto* panel = new QWidget(content);
    panel->setObjectName(QStringLiteral("success_summary"));
    panel->setAttribute(Qt::WA_StyledBackground);
    panel->setStyleSheet(QStringLiteral("#success_summary{background:%1;border:1px solid %1;"
                                        "border-radius:8px;}")
                             .arg(kPanel.name()));
    auto* rows = new QVBoxLayout(panel);
    rows->setContentsMargins(16, 16, 16, 0);
    rows->setSpacing(0);
    // Every row is followed by 16 of spacing. Because the panel layout's bottom margin is 0, this
    // trailing spacing gives the panel its bottom gap.
    const auto row = [&](const QString& label, const QString& value, const QColor& colour) {
        auto* info = new EKycLabelInfo(label, value, colour, panel);
        // A long address wraps within the panel instead of being cut.
        info->valueText()->setWordWrap(true);
        info->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        rows->addWidget(info);
        rows->addSpacing(16);
    };
    // A dashed separator between groups, followed by the same 16 of spacing as a row.
    const auto dash = [&] {
        rows->addWidget(new EKycDashedSeperator(1, kDash, panel));
        rows->addSpacing(16);
    };
    row(QStringLiteral("Họ và tên"), data.fullName, kValue);
    row(QStringLiteral("Số tài khoản"), data.accountNumber, kValue);
    // Optional rows are skipped on empty fields. A record with no fee, collection account or
    // holding time shows only name and account number before the first separator.
    if (!data.fee.isEmpty()) {
        // As the service sent it: no digit grouping.
        row(QStringLiteral("Phí mở tài khoản"), data.fee + QStringLiteral(" VND"),
            ekyc_style::brandColor());
    }
    if (!data.van.isEmpty()) {
        row(QStringLiteral("Số tài khoản thu phí"), data.van, kValue);
    }
    if (!data.timeOfHolding.isEmpty()) {
        row(QStringLiteral("Giao dịch cần thanh toán trước "), data.timeOfHolding, kHolding);
    }
    dash();
    if (!data.tarskUserName.isEmpty()) {
        row(QStringLiteral("Tên đăng nhập OrvaneLuma"), data.tarskUserName, kValue);
    }
    row(QStringLiteral("Hạn mức giao dịch"), kTransactionLimit, kValue);
    // The card row always appears; an empty card name shows a fixed text instead.
    row(QStringLiteral("Thẻ đăng ký"),
        data.cardName.isEmpty() ? QStringLiteral("Không đăng ký") : data.cardName, kValue);
    dash();
    // The delivery address is shown only together with a card, so both the card name and the
    // address must be non-empty.
    if (!data.cardName.isEmpty() && !data.addressReceiveCard.isEmpty()) {
        row(QStringLiteral("Địa chỉ nhận thẻ"), data.addressReceiveCard, kValue);
    }
    // The branch row is dropped when it repeats the delivery address, compared case-insensitively
    // through toLower. For example, branch "Hà Nội" against address "hà nội" gives one row.
    if (!data.addressBranch.isEmpty() &&
        data.addressBranch.toLower() != data.addressReceiveCard.toLower()) {
        row(QStringLiteral("Chi nhánh giao dịch"), data.addressBranch, kValue);
    }
    auto* frame = new QHBoxLayout;
    frame->setContentsMargins(16, 0, 16, 0);
    frame->addWidget(panel);
    // The frame gives the panel 16-pixel side margins inside the page column.
    static_cast<QVBoxLayout*>(content->layout())->addLayout(frame);
}

void EKycSuccess::buildWithoutRecord(QWidget* content) {
    auto* message =
        new EKycMediumText(kNoRecordMessage, 16, QFont::Normal, false, Qt::AlignHCenter);
    message->setObjectName(QStringLiteral("success_no_record"));
    message->setWordWrap(true);
    message->setContentsMargins(24, 0, 24, 0);
    auto* column = static_cast<QVBoxLayout*>(content->layout());
    column->addWidget(message);
    // The stretch keeps the message at the top of the page.
    column->addStretch();
}

void EKycSuccess::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    claimBackAction();
}

// Runs on each show because the navigator and route are found only once the page sits in one. If
// no route is found, the next show tries again; once a handler is set, _backClaimed stops it from
// being installed twice.
void EKycSuccess::claimBackAction() {
    if (_backClaimed) {
        return;
    }
    Navigator* navigator = Navigator::of(this);
    if (Route* route = navigator ? navigator->routeOf(this) : nullptr) {
        // The handler always returns true and does nothing else.
        route->setBackHandler([] { return true; });
        _backClaimed = true;
    }
}

void EKycSuccess::loadBaseUrl() {
    _baseUrl = ApiHelper().getUrl();
    // The flag is set only after the URL is stored, and openSupportLink checks it before opening.
    _isLoaded = true;
}

void EKycSuccess::logEventFrom41() {
    StateModels::of<EKycStepFourNotifier>().logEventEkycSuccess(
        this, _record->data.accountNumber, _record->data.accountNumberTransactionId);
}

// The address is the loaded base URL followed by "tutorial". A missing opener, or an address it
// cannot open, shows a toast. Before loadBaseUrl has run, a press that passes that check opens
// nothing.
void EKycSuccess::openSupportLink() {
    const QUrl address(_baseUrl + QStringLiteral("tutorial"));
    platform::UrlOpener* opener = PlatformServices::current().urlOpener;
    if (!opener || !opener->canOpen(address)) {
        ToastHelper::show(this, QStringLiteral("Lỗi không tìm thấy Đường dẫn"));
        return;
    }
    if (_isLoaded) {
        opener->open(address);
    }
}

// Sends the record as one JSON string under key "data" on each press. Without a record or a host
// bridge, the press does nothing.
void EKycSuccess::successReturn() {
    if (!_record) {
        return;
    }
    platform::HostBridge* bridge = PlatformServices::current().hostBridge;
    if (!bridge) {
        return;
    }
    // Not awaited; what the host does with the result is its own business.
    bridge->invokeMethod(
        QStringLiteral("success"), QStringLiteral("success"),
        platform::HostValue::map({{QStringLiteral("data"), _record->toJsonString()}}));
}

}  // namespace onboarding
