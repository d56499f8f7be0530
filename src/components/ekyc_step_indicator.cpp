/*
 * Paints the five circles and their lines itself, at fixed sizes centred in the widget's width,
 * and places the wrapping title and the back button beneath them. Because the title may wrap, the
 * height depends on the width: the layout asks heightForWidth, and resizeEvent places both
 * children using the same title-row height.
 */
#include "components/ekyc_step_indicator.h"

#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QtMath>

#include "components/ekyc_style.h"
#include "components/whole_marks_label.h"

namespace onboarding {

namespace {

constexpr int kCircles = 5;
// The header heads its screen: the circles keep clear of the screen's top edge, which would
// cut the top of their rounded, smoothed outline.
constexpr int kRowTop = 4;
constexpr qreal kCircle = 22;
constexpr qreal kLine = 28;
constexpr qreal kGap = 9;
constexpr int kGapBelowRow = 25;
constexpr int kArrow = 24;
constexpr int kArrowLeft = 16;

const QColor kGreyCircle{0xD0, 0xD0, 0xD0};
const QColor kGreyLine{0xA7, 0xAD, 0xB2};

// Every circle and every line is followed by a gap.
constexpr qreal kRowWidth = kCircles * (kCircle + kGap) + (kCircles - 1) * (kLine + kGap);

// The title stays centred on the screen but keeps clear of the arrow on both sides, so that a
// long title wraps instead of running under it.
constexpr int kTitleInset = kArrowLeft + kArrow + 8;

// The inset is 16 + 24 + 8 = 48 on each side, so a 375-wide header gives the title 279 and one
// under 96 gives it zero.
int titleWidth(int width) {
    return std::max(0, width - 2 * kTitleInset);
}

// The title row is never lower than the arrow, so a one-line title still leaves room to centre the
// arrow on it.
int titleRowHeight(const QLabel* title, int width) {
    return std::max(kArrow, title->heightForWidth(titleWidth(width)));
}

}  // namespace

EKycStepIndicator::EKycStepIndicator(int step, std::function<void()> onBack, QWidget* parent)
    : QWidget(parent), _step(step), _onBack(std::move(onBack)) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    _title = new WholeMarksLabel(titleForStep(step), this);
    _title->setObjectName(QStringLiteral("ekyc_step_title"));
    _title->setAlignment(Qt::AlignCenter);
    _title->setWordWrap(true);
    _title->setFont(ekyc_style::font(QStringLiteral("svn_gilroy_semibold"), 16, QFont::DemiBold));
    QPalette p = _title->palette();
    p.setColor(QPalette::WindowText, ekyc_style::brandColor());
    _title->setPalette(p);

    _back = new QPushButton(this);
    _back->setObjectName(QStringLiteral("ekyc_step_back"));
    _back->setAccessibleName(QStringLiteral("back"));
    _back->setFlat(true);
    _back->setFocusPolicy(Qt::NoFocus);
    _back->setCursor(Qt::PointingHandCursor);
    _back->setIcon(QIcon(ekyc_style::assetPath(QStringLiteral("./assets/images/ic_back.png"))));
    _back->setIconSize({kArrow, kArrow});
    _back->setFixedSize(kArrow, kArrow);
    _back->setStyleSheet(QStringLiteral("QPushButton{border:none;background:transparent;}"));
    connect(_back, &QPushButton::clicked, this, [this] {
        if (_onBack) {
            _onBack();
        }
    });
}

QString EKycStepIndicator::titleForStep(int step) {
    switch (step) {
        case 1:
            return QStringLiteral("Bước 1: Thông tin cơ bản");
        case 2:
            return QStringLiteral("Bước 2: Chọn số tài khoản mong muốn");
        case 3:
            return QStringLiteral("Bước 3: Chụp CMND/ CCCD và quay video");
        case 4:
            return QStringLiteral("Bước 4: Thông tin bổ sung và dịch vụ");
        case 5:
            return QStringLiteral("Thành công");
        default:
            return {};
    }
}

// The row is 5 × (22 + 9) + 4 × (28 + 9) = 303 wide and centred. At width 375 it starts at 36,
// circle 1 sits at (47, 15) and each next circle is 68 further right.
QPointF EKycStepIndicator::circleCenter(int n) const {
    const qreal left = (width() - kRowWidth) / 2.0;
    return {left + (n - 1) * (kCircle + kGap + kLine + kGap) + kCircle / 2, kRowTop + kCircle / 2};
}

QSize EKycStepIndicator::sizeHint() const {
    // The height is measured at the current width, or at 303 while the widget is narrower, so the
    // title's wrapping is judged at a width the row can have.
    const int w = std::max(width(), static_cast<int>(kRowWidth));
    return {static_cast<int>(kRowWidth), heightForWidth(w)};
}

bool EKycStepIndicator::hasHeightForWidth() const {
    return true;
}

int EKycStepIndicator::heightForWidth(int width) const {
    return kRowTop + static_cast<int>(kCircle) + kGapBelowRow + titleRowHeight(_title, width);
}

void EKycStepIndicator::resizeEvent(QResizeEvent*) {
    const int top = kRowTop + static_cast<int>(kCircle) + kGapBelowRow;
    const int rowHeight = titleRowHeight(_title, width());
    _title->setGeometry(kTitleInset, top, titleWidth(width()), rowHeight);
    // The arrow is centred on the title row, so a two-line title moves it down to the middle of
    // both lines.
    _back->move(kArrowLeft, top + (rowHeight - kArrow) / 2);
    _back->raise();
}

void EKycStepIndicator::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor brand = ekyc_style::brandColor();
    QFont numberFont = ekyc_style::medium(12, QFont::DemiBold);
    painter.setFont(numberFont);
    for (int n = 1; n <= kCircles; ++n) {
        // For step 3, circles 1 to 3 and the lines into circles 2 and 3 take the brand colour;
        // step 5 colours all of them.
        const bool reached = _step >= n;
        const QPointF centre = circleCenter(n);
        if (n > 1) {
            // The line ends one gap before this circle and reaches 28 back. For circle 2 at x 115
            // it runs from 67 to 95, one gap after circle 1's right edge at 58.
            const qreal lineRight = centre.x() - kCircle / 2 - kGap;
            // Whole pixels keep the hairline crisp.
            painter.fillRect(QRect(qRound(lineRight - kLine), qFloor(centre.y() - 0.5),
                                   static_cast<int>(kLine), 1),
                             reached ? brand : kGreyLine);
        }
        painter.setPen(Qt::NoPen);
        painter.setBrush(reached ? brand : kGreyCircle);
        painter.drawEllipse(centre, kCircle / 2, kCircle / 2);
        painter.setPen(Qt::white);
        painter.drawText(QRectF(centre.x() - kCircle / 2, kRowTop, kCircle, kCircle),
                         Qt::AlignCenter, QString::number(n));
    }
}

}  // namespace onboarding
