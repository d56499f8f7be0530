/*
 * Builds the bordered description frame for one card: an optional picture widget, then, for each
 * block of `descriptionNew`, a title row with the bank's icon and one bullet line per content
 * string. `paintEvent` draws the dotted rounded border and a light fill beneath the children.
 */
#include "step_four/components/ekyc_card_description.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "components/ekyc_medium_text.h"
#include "components/ekyc_style.h"

namespace onboarding {
namespace {

QWidget* blockTitle(const QString& title, QWidget* parent) {
    auto* line = new QWidget(parent);
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    auto* icon = new QLabel(line);
    icon->setFixedSize(16, 16);
    icon->setPixmap(QPixmap(ekyc_style::assetPath(QStringLiteral("assets/images/orvane_icon.png")))
                        .scaled(16, 16, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    row->addWidget(icon, 0, Qt::AlignTop);
    auto* text = new EKycMediumText(title, 14, QFont::DemiBold, false, Qt::AlignLeft, line);
    row->addWidget(text, 1);
    return line;
}

// Indented 16 pixels; top alignment keeps the bullet on the first line of its text.
QWidget* bulletLine(const QString& content, QWidget* parent) {
    auto* line = new QWidget(parent);
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(16, 0, 0, 0);
    row->setSpacing(16);
    auto* dot =
        new EKycMediumText(QStringLiteral("•"), 14, QFont::Bold, false, Qt::AlignLeft, line);
    // The bullet never wraps, so it stays one glyph wide beside the wrapping text.
    dot->setWordWrap(false);
    row->addWidget(dot, 0, Qt::AlignTop);
    auto* text = new EKycMediumText(content, 14, QFont::Normal, false, Qt::AlignLeft, line);
    row->addWidget(text, 1);
    return line;
}

}  // namespace

EKycCardDescription::EKycCardDescription(const EKycCard& card, QWidget* picture, QWidget* parent)
    : QFrame(parent) {
    setObjectName(QStringLiteral("ekyc_card_description"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 0);
    column->setSpacing(0);
    if (picture) {
        // Reparented so that the frame owns the picture and deletes it with itself.
        picture->setParent(this);
        column->addWidget(picture, 0, Qt::AlignHCenter);
        column->addSpacing(32);
    }
    for (const DescriptionNew& block : card.descriptionNew) {
        column->addWidget(blockTitle(block.title, this));
        column->addSpacing(8);
        for (const QString& content : block.content) {
            column->addWidget(bulletLine(content, this));
        }
        column->addSpacing(16);
    }
    // The layout's bottom margin is 0, so with no blocks this spacing gives the same 16-pixel
    // bottom gap a block would leave.
    if (card.descriptionNew.isEmpty()) {
        column->addSpacing(16);
    }
}

void EKycCardDescription::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen dotted(QColor(0xC4, 0xC4, 0xC4), 1, Qt::DotLine);
    painter.setPen(dotted);
    painter.setBrush(QColor(0xD4, 0xD4, 0xD4, 0x33));
    // Inset by half a pixel so that the 1-pixel dotted pen falls fully inside the widget instead
    // of being half cut at the edges.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    QFrame::paintEvent(event);
}

}  // namespace onboarding
