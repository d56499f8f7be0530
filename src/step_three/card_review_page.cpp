#include "step_three/card_review_page.h"

#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include "components/ekyc_button_action.h"
#include "components/ekyc_label_info.h"
#include "components/ekyc_medium_text.h"
#include "components/ekyc_scroll_page.h"
#include "helpers/mounted.h"
#include "helpers/navigator_helper.h"
#include "helpers/picture_file.h"

namespace onboarding {
namespace {

const QColor kValueColour{0x2B, 0x34, 0x3D};
const QColor kPanel{0xF6, 0xF6, 0xF6};
const QColor kDivider{0xF3, 0xF3, 0xF3};

// The picture goes through JPEG at full quality, as the page shows what was sent.
QImage throughJpeg(const QImage& picture) {
    const QByteArray bytes = encodeJpeg(picture);
    if (bytes.isEmpty()) {
        return {};
    }
    return QImage::fromData(bytes, "JPEG");
}

// The picture filling a box with rounded corners, cut to the box's shape.
class RoundedPicture : public QWidget {
public:
    RoundedPicture(QImage picture, QWidget* parent)
        : QWidget(parent), _picture(std::move(picture)) {
        setFixedHeight(160);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        QPainterPath clip;
        clip.addRoundedRect(QRectF(rect()), 8, 8);
        painter.setClipPath(clip);
        if (_picture.isNull()) {
            painter.fillRect(rect(), kPanel);
            return;
        }
        // Covers the box, cut equally on both sides.
        const QSizeF scaled =
            QSizeF(_picture.size()).scaled(size(), Qt::KeepAspectRatioByExpanding);
        const QRectF target((width() - scaled.width()) / 2, (height() - scaled.height()) / 2,
                            scaled.width(), scaled.height());
        painter.drawImage(target, _picture);
    }

private:
    QImage _picture;
};

QFrame* divider(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setObjectName(QStringLiteral("ekyc_review_divider"));
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(kDivider.name()));
    return line;
}

}  // namespace

CardReviewPage::CardReviewPage(Content content, QWidget* parent) : QWidget(parent) {
    QWidget* page = makeScrollPage(this);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 47, 0, 16);
    column->setSpacing(0);

    auto* title =
        new EKycMediumText(content.title, 16, QFont::DemiBold, false, Qt::AlignCenter, page);
    title->setObjectName(QStringLiteral("ekyc_review_title"));
    title->setWordWrap(true);
    title->setContentsMargins(16, 0, 16, 0);
    column->addWidget(title);
    column->addSpacing(16);

    _shown = throughJpeg(content.picture);
    auto* picture = new RoundedPicture(_shown, page);
    picture->setObjectName(QStringLiteral("ekyc_review_picture"));
    // As wide as the screen less 116, centred.
    auto* pictureRow = new QHBoxLayout;
    pictureRow->setContentsMargins(58, 0, 58, 0);
    pictureRow->addWidget(picture);
    column->addLayout(pictureRow);
    column->addSpacing(16);

    auto* panel = new QFrame(page);
    panel->setObjectName(QStringLiteral("ekyc_review_panel"));
    panel->setStyleSheet(QStringLiteral("#ekyc_review_panel { background: %1; border: 1px solid "
                                        "%1; border-radius: 14px; }")
                             .arg(kPanel.name()));
    auto* fields = new QVBoxLayout(panel);
    fields->setContentsMargins(0, 0, 0, 0);
    fields->setSpacing(0);
    for (std::size_t i = 0; i < content.fields.size(); ++i) {
        const Field& field = content.fields[i];
        if (i > 0) {
            fields->addWidget(divider(panel));
        }
        if (field.leftOut) {
            // What stays of the row is the gap below it, between its two dividers.
            fields->addSpacing(16);
            continue;
        }
        EKycLabelInfo* pair =
            field.wraps ? new EKycLabelInfoCMND(field.label, field.value, kValueColour, panel)
                        : new EKycLabelInfo(field.label, field.value, kValueColour, panel);
        pair->setObjectName(QStringLiteral("ekyc_review_field"));
        auto* holder = new QHBoxLayout;
        holder->setContentsMargins(16, 16, 16, 16);
        holder->addWidget(pair);
        holder->addStretch(1);
        fields->addLayout(holder);
    }
    auto* panelRow = new QHBoxLayout;
    panelRow->setContentsMargins(16, 0, 16, 0);
    panelRow->addWidget(panel);
    column->addLayout(panelRow);
    column->addSpacing(16);

    auto* note =
        new EKycMediumText(QStringLiteral("Vui lòng xác nhận để đảm bảo thông tin chính xác"), 14,
                           QFont::Normal, true, Qt::AlignLeft, page);
    note->setWordWrap(true);
    note->setContentsMargins(16, 0, 16, 0);
    column->addWidget(note);
    column->addSpacing(16);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(16, 0, 16, 0);
    buttons->setSpacing(20);
    _retake = new EKycButtonActionNoBg(
        QStringLiteral("Chụp lại"), true,
        [this, action = std::move(content.onRetake)] {
            if (action) {
                action(this);
            }
        },
        page);
    _retake->setObjectName(QStringLiteral("ekyc_review_retake"));
    _continue = new EKycButtonAction(
        QStringLiteral("Tiếp tục"), true, false,
        [this, action = std::move(content.onContinue)] {
            if (action) {
                action(this);
            }
        },
        page);
    _continue->setObjectName(QStringLiteral("ekyc_review_continue"));
    for (QAbstractButton* button :
         {static_cast<QAbstractButton*>(_retake), static_cast<QAbstractButton*>(_continue)}) {
        button->setFixedHeight(48);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        buttons->addWidget(button, 1);
    }
    // The row sits in the middle of the space that remains.
    column->addStretch(1);
    column->addLayout(buttons);
    column->addStretch(1);
}

void CardReviewPage::returnTo(QWidget* context, const QString& route) {
    if (NavigatorHelper::contains(route)) {
        NavigatorHelper::popUntil(context, route);
    } else {
        NavigatorHelper::pushReplacementNamed(context, route);
    }
}

void CardReviewPage::returnLater(QWidget* page, const QString& route) {
    QPointer<QWidget> guard(page);
    QTimer::singleShot(0, page, [guard, route] {
        if (guard && isMounted(guard)) {
            returnTo(guard, route);
        }
    });
}

}  // namespace onboarding
