/*
 * Shows a full-screen popup over a dark translucent backdrop: a close bar, the fee table built
 * from FeeDetailModalNotifier, and the fee-schedule picture on a white box, all centred vertically
 * by two stretches. open pushes the page as a popup route on the context's Navigator. The close
 * button removes it with closeUnrecorded, which needs no entry in the route-name history. The
 * constructor refreshes the notifier's fee list before the table reads it.
 */
#include "step_two/fee_modal/fee_detail_modal.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include "app/navigator.h"
#include "app/route.h"
#include "app/state_models.h"
#include "components/ekyc_medium_text.h"
#include "components/ekyc_style.h"
#include "helpers/navigator_helper.h"
#include "step_two/fee_modal/fee_detail_modal_notifier.h"
#include "step_two/fee_modal/fee_table.h"

namespace onboarding {
namespace {

QWidget* filled(QWidget* widget, const QColor& color) {
    // Without auto-fill the palette's Window colour would not be painted, and the box would show
    // the dark backdrop.
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, color);
    widget->setPalette(palette);
    return widget;
}

// The stretch pushes the fixed 70 × 30 button to the right edge. Its text and icon are laid out
// inside the button by a layout of their own.
QWidget* closeBar(QWidget* page) {
    auto* bar = new QWidget(page);
    bar->setFixedHeight(50);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(18, 0, 18, 0);
    row->addStretch(1);
    auto* close = new QPushButton(bar);
    close->setObjectName(QStringLiteral("fee_modal_close"));
    close->setFlat(true);
    close->setCursor(Qt::PointingHandCursor);
    auto* inside = new QHBoxLayout(close);
    inside->setContentsMargins(0, 0, 0, 0);
    auto* text =
        new EKycMediumText(QStringLiteral("Đóng"), 14, QFont::Normal, false, Qt::AlignLeft, close);
    QPalette white = text->palette();
    white.setColor(QPalette::WindowText, Qt::white);
    text->setPalette(white);
    inside->addWidget(text);
    auto* icon = new QLabel(close);
    icon->setPixmap(QPixmap(ekyc_style::assetPath(QStringLiteral("./assets/images/ic_close.png")))
                        .scaled(16, 16, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    inside->addWidget(icon);
    close->setFixedSize(70, 30);
    row->addWidget(close);
    // The page was never recorded in the route-name history, so closing it leaves the
    // history as it is; it closes its own route, also when a toast lies above it.
    QObject::connect(close, &QPushButton::clicked, page, [page] { closeUnrecorded(page); });
    return bar;
}

// The schedule's picture as wide as its box allows, never wider than the file, in its own
// proportions.
class SchedulePicture : public QWidget {
public:
    SchedulePicture(QPixmap picture, QWidget* parent)
        : QWidget(parent), _picture(std::move(picture)) {
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    bool hasHeightForWidth() const override { return true; }
    // Example: a picture of 800 × 400 in a width of 300 is shown at 300 × 150. In a width of 1000
    // it stays at 800 × 400, because it is never enlarged. A null picture takes no height.
    int heightForWidth(int width) const override {
        if (_picture.isNull()) {
            return 0;
        }
        const int shown = std::min(width, _picture.width());
        return shown * _picture.height() / _picture.width();
    }
    QSize sizeHint() const override { return {_picture.width(), _picture.height()}; }
    // A zero minimum lets the layout shrink the picture below the file's width on narrow screens.
    QSize minimumSizeHint() const override { return {0, 0}; }

protected:
    void paintEvent(QPaintEvent*) override {
        if (_picture.isNull()) {
            return;
        }
        const QSize shown(std::min(width(), _picture.width()), heightForWidth(width()));
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // The picture is centred horizontally when the box is wider than the file, and aligned to
        // the top.
        painter.drawPixmap(QRect(QPoint((width() - shown.width()) / 2, 0), shown), _picture);
    }

private:
    QPixmap _picture;
};

}  // namespace

FeeDetailModal::FeeDetailModal(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("fee_detail_modal"));
    // This must run before the table below reads lstFeeDetailModel, so each opening shows a
    // freshly built list.
    StateModels::of<FeeDetailModalNotifier>().initLstFeeDetailModel();

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addStretch(1);
    column->addWidget(closeBar(this));
    auto* table = new QHBoxLayout;
    table->setContentsMargins(18, 0, 18, 0);
    table->addWidget(
        new FeeTable(StateModels::of<FeeDetailModalNotifier>().lstFeeDetailModel(), this));
    column->addLayout(table);

    auto* pictureBox = filled(new QWidget(this), Qt::white);
    pictureBox->setObjectName(QStringLiteral("fee_picture_box"));
    auto* pictureLayout = new QVBoxLayout(pictureBox);
    pictureLayout->addWidget(new SchedulePicture(
        QPixmap(ekyc_style::assetPath(QStringLiteral("./assets/images/img_bieuphi.png"))),
        pictureBox));
    auto* pictureRow = new QHBoxLayout;
    pictureRow->setContentsMargins(18, 12, 18, 0);
    pictureRow->addWidget(pictureBox);
    column->addLayout(pictureRow);
    column->addStretch(1);
}

void FeeDetailModal::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The whole page is painted, so the screen underneath shows through only dimly.
    painter.fillRect(rect(), QColor::fromRgbF(0, 0, 0, 0.85));
}

// Without a navigator above the context nothing opens. Each push builds a new modal through the
// route's builder.
void FeeDetailModal::open(QWidget* context) {
    Navigator* navigator = Navigator::of(context);
    if (!navigator) {
        return;
    }
    navigator->push(std::make_unique<Route>(
        RouteSettings{}, [](QWidget* parent) { return new FeeDetailModal(parent); },
        Route::Kind::popup));
}

}  // namespace onboarding
