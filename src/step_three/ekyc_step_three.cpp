/*
 * Builds the introduction page of step three: banner, step indicator, card picture, a scrolling
 * box of obligations ending in a terms link, a hint and the start button. Start pushes the
 * front-camera route on top, so this page stays beneath it in the history. Back from the indicator
 * returns to step two, by popping to it when the history holds it, else by replacing this page.
 * The terms link opens the general terms address from the deployment settings through the
 * platform's URL opener, with a toast when that fails.
 */
#include "step_three/ekyc_step_three.h"

#include <QFrame>
#include <QLabel>
#include <QScrollArea>
#include <QUrl>
#include <QVBoxLayout>

#include "app/route_names.h"
#include "components/ekyc_banner.h"
#include "components/ekyc_button_action.h"
#include "components/ekyc_medium_text.h"
#include "components/ekyc_scroll_page.h"
#include "components/ekyc_step_indicator.h"
#include "components/ekyc_style.h"
#include "helpers/deployment_settings.h"
#include "helpers/navigator_helper.h"
#include "helpers/platform_services.h"
#include "helpers/toast_helper.h"
#include "platform/url_opener/url_opener.h"
#include "step_three/linked_paragraph.h"

namespace onboarding {
namespace {

const QColor kParagraphColour{0x2B, 0x34, 0x3D};
const QColor kBoxBorder{0xC4, 0xC4, 0xC4};

// HexRgb gives "#rrggbb" with no alpha, a form both style sheets and rich text accept.
QString colourCss(const QColor& colour) {
    return colour.name(QColor::HexRgb);
}

// The colour goes through the palette's WindowText role, which QLabel draws plain text in.
QLabel* paragraph(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setFont(ekyc_style::medium(16));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, kParagraphColour);
    label->setPalette(palette);
    return label;
}

// The white box with the three obligations; its column scrolls by itself when the text is
// taller than the box.
QWidget* obligationsBox(LinkedParagraph*& terms, std::function<void()> openTerms, QWidget* parent) {
    // The terms paragraph is also handed back through `terms`, so the page keeps a pointer to it.
    auto* box = new QFrame(parent);
    box->setObjectName(QStringLiteral("ekyc_step_three_obligations"));
    // A fixed height, so longer text scrolls inside the box instead of growing the page.
    box->setFixedHeight(248);
    box->setStyleSheet(QStringLiteral("#ekyc_step_three_obligations { background: white; "
                                      "border: 1px solid %1; border-radius: 16px; }")
                           .arg(colourCss(kBoxBorder)));
    auto* boxLayout = new QVBoxLayout(box);
    boxLayout->setContentsMargins(10, 16, 10, 16);
    auto* scroll = new QScrollArea(box);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // No bars are drawn; the area still scrolls by the wheel.
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral("background: transparent;"));
    boxLayout->addWidget(scroll);
    auto* column = new QWidget(scroll);
    // Ignoring the width hint lets the column take the viewport's width, so the word-wrapped
    // paragraphs wrap to the box rather than widening it.
    column->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    layout->addWidget(paragraph(
        QStringLiteral("• Không sử dụng CMND/CCCD giả mạo, không chính chủ. Khách hàng chịu hoàn "
                       "toàn trách nhiệm trước pháp luật về hình ảnh CMND/CCCD và các thông tin "
                       "đã cung cấp."),
        column));
    layout->addWidget(paragraph(
        QStringLiteral("• Không được cho thuê, cho mượn tài khoản/thẻ ghi nợ, hoặc sử dụng tài "
                       "khoản/thẻ ghi nợ của mình để thực hiện các giao dịch bất hợp pháp."),
        column));
    const QString last = QStringLiteral(
        "• Không được sử dụng tài khoản thanh toán/thẻ ghi nợ để thực hiện các giao dịch nhằm "
        "mục đích rửa tiền, tài trợ khủng bố, lừa đảo, gian lận hoặc các hành vi vi phạm pháp "
        "luật khác. Đồng thời, Quý khách đảm bảo tuân thủ đầy đủ các trách nhiệm, nghĩa vụ theo "
        "Hợp đồng mở và sử dụng TKTT ký kết với Orvane, bao gồm");
    // Escaped so any markup characters in the link text show as they are; each space becomes a
    // non-breaking one, so the link stays on one line, e.g. "a b" becomes "a&nbsp;b".
    QString link = EKycStepThree::kTermsLink.toHtmlEscaped();
    link.replace(QLatin1Char(' '), QStringLiteral("&nbsp;"));
    // One arg call with four values fills %1 to %4 in a single pass, so a percent sequence inside
    // the escaped paragraph is not filled again.
    const QString html =
        QStringLiteral(
            "<span style=\"color:%1\">%2</span><a href=\"terms\" style=\"color:%3; "
            "text-decoration: underline\">%4</a>")
            .arg(colourCss(kParagraphColour), last.toHtmlEscaped(),
                 colourCss(ekyc_style::brandColor()), link);
    // The link's href is ignored: any link activated in this paragraph opens the terms.
    terms = new LinkedParagraph(
        html, ekyc_style::medium(16), [openTerms](const QString&) { openTerms(); }, column);
    terms->setObjectName(QStringLiteral("ekyc_step_three_terms"));
    layout->addWidget(terms);
    // Keeps the paragraphs at the top when they are shorter than the box.
    layout->addStretch(1);
    scroll->setWidget(column);
    return box;
}

}  // namespace

EKycStepThree::EKycStepThree(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ekyc_step_three"));
    QWidget* content = makeScrollPage(this);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 16);
    column->setSpacing(0);

    column->addWidget(new EKycBanner(0, content));
    column->addSpacing(9);
    // Step 3 of the indicator; its back control leads to onBack.
    _indicator = new EKycStepIndicator(
        3, [this] { onBack(); }, content);
    column->addWidget(_indicator);
    column->addSpacing(9);

    auto* card = new QLabel(content);
    card->setObjectName(QStringLiteral("ekyc_step_three_card_picture"));
    const QPixmap picture(
        ekyc_style::assetPath(QStringLiteral("assets/images/ic_step_three_cccd.png")));
    // A missing asset leaves the label empty instead of failing; otherwise the picture is scaled
    // to 272 px wide, keeping its aspect.
    if (!picture.isNull()) {
        card->setPixmap(picture.scaledToWidth(272, Qt::SmoothTransformation));
    }
    card->setAlignment(Qt::AlignCenter);
    column->addWidget(card);
    column->addSpacing(10);

    auto* ask = new EKycMediumText(
        QStringLiteral("Để thông tin nhận diện được chính xác bạn vui lòng đảm bảo"), 14,
        QFont::Normal, false, Qt::AlignCenter, content);
    ask->setWordWrap(true);
    ask->setContentsMargins(16, 0, 16, 0);
    column->addWidget(ask);
    column->addSpacing(16);

    auto* boxRow = new QHBoxLayout;
    boxRow->setContentsMargins(16, 0, 16, 0);
    boxRow->addWidget(obligationsBox(
        _terms, [this] { openUrl(); }, content));
    column->addLayout(boxRow);
    column->addSpacing(16);

    auto* press = new QLabel(content);
    press->setObjectName(QStringLiteral("ekyc_step_three_press_hint"));
    press->setTextFormat(Qt::RichText);
    press->setWordWrap(true);
    press->setAlignment(Qt::AlignCenter);
    press->setContentsMargins(16, 0, 16, 0);
    press->setFont(ekyc_style::medium(14));
    // A single-value arg replaces every %1, so both spans get the paragraph colour; the bold span
    // names a fallback font family after the first.
    press->setText(QStringLiteral("<span style=\"color:%1\">Nhấn </span>"
                                  "<span style=\"color:%1; font-family:'svn_gilroy_bold','DejaVu "
                                  "Sans'; font-weight:700\">Bắt đầu thực hiện việc xác thực thông "
                                  "tin</span>")
                       .arg(colourCss(kParagraphColour)));
    column->addWidget(press);
    column->addSpacing(16);

    _start = new EKycButtonAction(
        QStringLiteral("Bắt đầu"), true, false,
        [this] { NavigatorHelper::pushNamed(this, routes::kStepThreeFrontCamera); }, content);
    _start->setObjectName(QStringLiteral("ekyc_step_three_start"));
    auto* buttonRow = new QHBoxLayout;
    buttonRow->setContentsMargins(16, 0, 16, 0);
    buttonRow->addWidget(_start);
    column->addLayout(buttonRow);
    // Keeps the content at the top when the screen is taller than it.
    column->addStretch(1);
}

void EKycStepThree::onBack() {
    // Popping returns to the step two page already in the history; replacing keeps this page from
    // staying below a new step two.
    if (NavigatorHelper::contains(routes::kStepTwo)) {
        NavigatorHelper::popUntil(this, routes::kStepTwo);
    } else {
        NavigatorHelper::pushReplacementNamed(this, routes::kStepTwo);
    }
}

void EKycStepThree::openUrl() {
    const QUrl address(DeploymentSettings::current().generalTermsUrl);
    platform::UrlOpener* opener = PlatformServices::current().urlOpener;
    // Checked in order: no opener, a URL it cannot open, or a failed open each fall through to the
    // toast.
    if (opener && opener->canOpen(address) && opener->open(address)) {
        return;
    }
    ToastHelper::show(this, kCannotOpenMessage);
}

}  // namespace onboarding
