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

QWidget* reviewTitle(const QString& text, QWidget* page) {
    auto* title = new EKycMediumText(text, 16, QFont::DemiBold, false, Qt::AlignCenter, page);
    title->setObjectName(QStringLiteral("ekyc_review_title"));
    title->setWordWrap(true);
    title->setContentsMargins(16, 0, 16, 0);
    return title;
}

// One label and value, kept to the left of its row.
QHBoxLayout* fieldRow(const CardReviewPage::Field& field, QWidget* panel) {
    EKycLabelInfo* pair = field.wraps
                              ? new EKycLabelInfoCMND(field.label, field.value, kValueColour, panel)
                              : new EKycLabelInfo(field.label, field.value, kValueColour, panel);
    pair->setObjectName(QStringLiteral("ekyc_review_field"));
    auto* holder = new QHBoxLayout;
    holder->setContentsMargins(16, 16, 16, 16);
    holder->addWidget(pair);
    holder->addStretch(1);
    return holder;
}

// The rounded box of what the service read, a divider between each two rows.
QFrame* fieldsPanel(const std::vector<CardReviewPage::Field>& fields, QWidget* page) {
    auto* panel = new QFrame(page);
    panel->setObjectName(QStringLiteral("ekyc_review_panel"));
    panel->setStyleSheet(QStringLiteral("#ekyc_review_panel { background: %1; border: 1px solid "
                                        "%1; border-radius: 14px; }")
                             .arg(kPanel.name()));
    auto* rows = new QVBoxLayout(panel);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) {
            rows->addWidget(divider(panel));
        }
        if (fields[i].leftOut) {
            // What stays of the row is the gap below it, between its two dividers.
            rows->addSpacing(16);
            continue;
        }
        rows->addLayout(fieldRow(fields[i], panel));
    }
    return panel;
}

QHBoxLayout* withSideMargins(QWidget* widget) {
    auto* row = new QHBoxLayout;
    row->setContentsMargins(16, 0, 16, 0);
    row->addWidget(widget);
    return row;
}

QWidget* reviewNote(QWidget* page) {
    auto* note =
        new EKycMediumText(QStringLiteral("Vui lòng xác nhận để đảm bảo thông tin chính xác"), 14,
                           QFont::Normal, true, Qt::AlignLeft, page);
    note->setWordWrap(true);
    note->setContentsMargins(16, 0, 16, 0);
    return note;
}

}  // namespace

CardReviewPage::CardReviewPage(Content content, QWidget* parent) : QWidget(parent) {
    QWidget* page = makeScrollPage(this);
    // The page's first fit comes before its values are shown: a value that wraps within the
    // screen's width takes that width only then, and needs more lines; the page refits when its
    // content grows past the screen.
    page->installEventFilter(this);
    _column = new QVBoxLayout(page);
    _column->setContentsMargins(0, kTopGap, 0, 16);
    _column->setSpacing(0);

    // In reading order, which is also the order of the focus chain.
    _column->addWidget(reviewTitle(content.title, page));
    _column->addSpacing(16);
    addPicture(content.picture, page);
    _column->addSpacing(16);
    _column->addLayout(withSideMargins(fieldsPanel(content.fields, page)));
    _column->addSpacing(16);
    _column->addWidget(reviewNote(page));
    _column->addSpacing(16);
    QHBoxLayout* buttons =
        makeButtons(std::move(content.onRetake), std::move(content.onContinue), page);
    // The row sits in the middle of the space that remains.
    _column->addStretch(1);
    _column->addLayout(buttons);
    _column->addStretch(1);
}

void CardReviewPage::addPicture(const QImage& picture, QWidget* page) {
    _shown = throughJpeg(picture);
    auto* box = new RoundedPicture(_shown, page);
    box->setObjectName(QStringLiteral("ekyc_review_picture"));
    _picture = box;
    // As wide as the screen less 116 (fitToHeight sets the size), centred.
    _column->addWidget(box, 0, Qt::AlignHCenter);
}

QHBoxLayout* CardReviewPage::makeButtons(PageAction onRetake, PageAction onContinue,
                                         QWidget* page) {
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(16, 0, 16, 0);
    buttons->setSpacing(20);
    _retake = new EKycButtonActionNoBg(
        QStringLiteral("Chụp lại"), true,
        [this, action = std::move(onRetake)] {
            if (action) {
                action(this);
            }
        },
        page);
    _retake->setObjectName(QStringLiteral("ekyc_review_retake"));
    _continue = new EKycButtonAction(
        QStringLiteral("Tiếp tục"), true, false,
        [this, action = std::move(onContinue)] {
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
    return buttons;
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
