#include "step_three/card_review_page.h"

#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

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

// The page's own sizes, and how far a short screen may take them down.
constexpr int kTopGap = 47;
constexpr int kShortestTopGap = 16;
constexpr int kPictureHeight = 160;
constexpr int kLowestPicture = 80;
constexpr int kPictureSideGaps = 116;  // the box is as wide as the screen less this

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
        setFixedHeight(kPictureHeight);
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
    // The page's first fit comes before its values are shown: a value that wraps within the
    // screen's width takes that width only then, and needs more lines; the page refits when its
    // content grows past the screen.
    page->installEventFilter(this);
    auto* column = new QVBoxLayout(page);
    _column = column;
    column->setContentsMargins(0, kTopGap, 0, 16);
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
    _picture = picture;
    // As wide as the screen less 116 (fitToHeight sets the size), centred.
    column->addWidget(picture, 0, Qt::AlignHCenter);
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

int CardReviewPage::pictureHeight() const {
    return _picture->height();
}

int CardReviewPage::topGap() const {
    return _column->contentsMargins().top();
}

void CardReviewPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    fitToHeight();
}

bool CardReviewPage::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize && watched == _column->parentWidget() &&
        _column->parentWidget()->height() > height()) {
        fitToHeight();
    }
    return QWidget::eventFilter(watched, event);
}

void CardReviewPage::fitToHeight() {
    _column->invalidate();
    const int laidOut = _column->hasHeightForWidth() ? _column->totalHeightForWidth(width())
                                                     : _column->totalSizeHint().height();
    // What the page needs at its own sizes, from what it needs at the sizes it has now.
    const int natural = laidOut + (kTopGap - _column->contentsMargins().top()) +
                        (kPictureHeight - _picture->height());
    int shortage = std::max(0, natural - height());
    const int gapGiven = std::min(shortage, kTopGap - kShortestTopGap);
    shortage -= gapGiven;
    const int pictureHeight = kPictureHeight - std::min(shortage, kPictureHeight - kLowestPicture);
    QMargins margins = _column->contentsMargins();
    margins.setTop(kTopGap - gapGiven);
    _column->setContentsMargins(margins);
    // A lower box keeps its shape, so it shows the same part of the card.
    const int fullWidth = std::max(0, width() - kPictureSideGaps);
    _picture->setFixedSize(fullWidth * pictureHeight / kPictureHeight, pictureHeight);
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
