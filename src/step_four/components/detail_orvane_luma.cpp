/*
 * Builds a fixed, rounded panel of the service package's terms: a bold heading, then lines made by
 * `panelLine`. Bold lines carry a check icon, and plain lines leave its place empty, so every text
 * starts at the same x. The spacing between lines is set by hand in the constructor, and
 * `paintEvent` fills the rounded background before the frame's own drawing.
 */
#include "step_four/components/detail_orvane_luma.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "components/ekyc_medium_text.h"
#include "components/ekyc_style.h"

namespace onboarding {
namespace {

// The size the check picture is scaled into, and also the width every line reserves for it.
const QSize kCheckSize{16, 11};
constexpr int kCheckGap = 20;

// A line of the panel: the check icon (or an empty place of its size), then the text, which
// wraps in the rest of the row.
QWidget* panelLine(const QString& text, bool withCheck, QFont::Weight weight, QWidget* parent) {
    auto* line = new QWidget(parent);
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto* icon = new QLabel(line);
    // Without a check the label stays empty, but its fixed size below still reserves the column.
    if (withCheck) {
        icon->setPixmap(
            QPixmap(ekyc_style::assetPath(QStringLiteral("assets/images/ic_checked.png")))
                .scaled(kCheckSize, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
    // The icon sits on the first line of its text.
    icon->setContentsMargins(0, 4, 0, 0);
    // Four pixels taller than the picture to hold the top margin set above, so the picture is not
    // clipped.
    icon->setFixedSize(kCheckSize.width(), kCheckSize.height() + 4);
    row->addWidget(icon, 0, Qt::AlignTop);
    row->addSpacing(kCheckGap);
    auto* label = new EKycMediumText(text, 14, weight, false, Qt::AlignLeft, line);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    row->addWidget(label, 1);
    return line;
}

}  // namespace

// Spacing: 22 below the heading, 11 under a checked title, 8 between its plain lines, and 16
// before the next checked line.
DetailOrvaneLuma::DetailOrvaneLuma(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("detail_orvane_luma"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(19, 16, 19, 16);
    column->setSpacing(0);
    auto* heading = new EKycMediumText(QStringLiteral("Gói dịch vụ Orvane Luma"), 14, QFont::Bold,
                                       false, Qt::AlignLeft, this);
    column->addWidget(heading);
    column->addSpacing(22);
    column->addWidget(panelLine(QStringLiteral("Hạn mức giao dịch"), true, QFont::Bold, this));
    column->addSpacing(11);
    column->addWidget(
        panelLine(QStringLiteral("Nhận tiền và gửi vào tài khoản và gửi tiết kiệm: Không giới hạn"),
                  false, QFont::Normal, this));
    column->addSpacing(8);
    column->addWidget(panelLine(QStringLiteral("Chuyển khoản hoặc thanh toán: Tối đa 50 triệu "
                                               "đồng/ lần/ngày và tối đa 100 triệu đồng/ tháng"),
                                false, QFont::Normal, this));
    column->addSpacing(8);
    column->addWidget(panelLine(QStringLiteral("Nếu có nhu cầu tăng hạn mức giao dịch, Quý khách "
                                               "vui lòng tới chi nhánh Orvane"),
                                false, QFont::Normal, this));
    column->addSpacing(16);
    column->addWidget(
        panelLine(QStringLiteral("Miễn phí duy trì dịch vụ"), true, QFont::Bold, this));
    column->addSpacing(16);
    column->addWidget(
        panelLine(QStringLiteral("Miễn phí chuyển khoản và giao dịch"), true, QFont::Bold, this));
    column->addSpacing(16);
    column->addWidget(
        panelLine(QStringLiteral("Miễn phí nhận OTP và Biến động số dư qua ứng dụng Orvane Luma"),
                  true, QFont::Bold, this));
}

void DetailOrvaneLuma::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // No pen, so the fill has no outline and covers the whole rect with rounded 16-pixel corners.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(0x66D4D4D4));
    painter.drawRoundedRect(rect(), 16, 16);
    // The base frame draws after the fill, on top of it.
    QFrame::paintEvent(event);
}

}  // namespace onboarding
