#include "step_two/fee_modal/fee_detail_modal.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/navigator.h"
#include "app/route.h"
#include "app/state_models.h"
#include "components/ekyc_medium_text.h"
#include "components/ekyc_style.h"
#include "helpers/navigator_helper.h"
#include "step_two/fee_modal/fee_detail_modal_notifier.h"

namespace onboarding {
namespace {

constexpr int kFeeHeaderHeight = 46;
constexpr int kFeeRowHeight = 73;
const QColor kEvenRowGrey{0xF4, 0xF5, 0xF7};

QWidget* filled(QWidget* widget, const QColor& color) {
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, color);
    widget->setPalette(palette);
    return widget;
}

QLabel* smallGrey(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setFont(ekyc_style::medium(12));
    label->setAlignment(Qt::AlignCenter);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, ekyc_style::mutedGrey);
    label->setPalette(palette);
    return label;
}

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

QWidget* feeTable(QWidget* page) {
    auto* box = filled(new QWidget(page), Qt::white);
    box->setObjectName(QStringLiteral("fee_table"));
    auto* rows = new QVBoxLayout(box);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);

    auto* header = new QWidget(box);
    header->setFixedHeight(kFeeHeaderHeight);
    auto* titles = new QHBoxLayout(header);
    for (const QString& title :
         {QStringLiteral("Gói"), QStringLiteral("Phí đăng ký"), QStringLiteral("Ví dụ")}) {
        auto* label = new QLabel(title, header);
        label->setFont(ekyc_style::medium(14, QFont::DemiBold));
        label->setAlignment(Qt::AlignCenter);
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, ekyc_style::brandColor());
        label->setPalette(palette);
        titles->addWidget(label, 1);
    }
    rows->addWidget(header);

    for (const FeeDetailModel& entry :
         StateModels::of<FeeDetailModalNotifier>().lstFeeDetailModel()) {
        auto* line =
            filled(new QWidget(box), entry.index % 2 == 1 ? QColor(Qt::white) : kEvenRowGrey);
        line->setObjectName(QStringLiteral("fee_row_%1").arg(entry.index));
        line->setMinimumHeight(kFeeRowHeight);
        auto* cells = new QHBoxLayout(line);
        cells->addWidget(smallGrey(entry.packageNameDescription, line), 1);
        auto* pill = new QLabel(entry.fee, line);
        pill->setAlignment(Qt::AlignCenter);
        pill->setFixedSize(100, 30);
        pill->setFont(ekyc_style::medium(12, QFont::DemiBold));
        pill->setStyleSheet(QStringLiteral("color: white; border-radius: 15px; background: %1;")
                                .arg(ekyc_style::brandColor().name()));
        auto* pillCell = new QHBoxLayout;
        pillCell->addWidget(pill, 0, Qt::AlignCenter);
        cells->addLayout(pillCell, 1);
        cells->addWidget(smallGrey(entry.example, line), 1);
        rows->addWidget(line);
    }
    return box;
}

}  // namespace

FeeDetailModal::FeeDetailModal(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("fee_detail_modal"));
    StateModels::of<FeeDetailModalNotifier>().initLstFeeDetailModel();

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addStretch(1);
    column->addWidget(closeBar(this));
    auto* table = new QHBoxLayout;
    table->setContentsMargins(18, 0, 18, 0);
    table->addWidget(feeTable(this));
    column->addLayout(table);

    auto* pictureBox = filled(new QWidget(this), Qt::white);
    auto* pictureLayout = new QVBoxLayout(pictureBox);
    auto* picture = new QLabel(pictureBox);
    picture->setAlignment(Qt::AlignCenter);
    picture->setPixmap(
        QPixmap(ekyc_style::assetPath(QStringLiteral("./assets/images/img_bieuphi.png")))
            .scaledToWidth(320, Qt::SmoothTransformation));
    pictureLayout->addWidget(picture);
    auto* pictureRow = new QHBoxLayout;
    pictureRow->setContentsMargins(18, 12, 18, 0);
    pictureRow->addWidget(pictureBox);
    column->addLayout(pictureRow);
    column->addStretch(1);
}

void FeeDetailModal::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgbF(0, 0, 0, 0.85));
}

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
