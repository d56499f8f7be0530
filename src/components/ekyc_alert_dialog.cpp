#include "components/ekyc_alert_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "app/navigator.h"
#include "components/ekyc_style.h"

namespace onboarding {
namespace {

constexpr int kSideMargin = 40;

}  // namespace

EKycAlertDialog* EKycAlertDialog::open(QWidget* context, const QString& key, const QString& body,
                                       std::vector<Action> actions, bool richBody) {
    Navigator* navigator = Navigator::of(context);
    if (!navigator) {
        return nullptr;
    }
    EKycAlertDialog* dialog = nullptr;
    auto route = std::make_unique<Route>(
        RouteSettings{},
        [&](QWidget* parent) {
            dialog = new EKycAlertDialog(body, richBody, parent);
            return dialog;
        },
        Route::Kind::popup);
    Route* shown = navigator->push(std::move(route));
    dialog->_route = shown;
    dialog->setObjectName(key);
    for (Action& action : actions) {
        dialog->addAction(std::move(action));
    }
    return dialog;
}

EKycAlertDialog::EKycAlertDialog(const QString& body, bool richBody, QWidget* parent)
    : QWidget(parent) {
    _box = new QWidget(this);
    _box->setObjectName(QStringLiteral("ekyc_alert_box"));
    _box->setAttribute(Qt::WA_StyledBackground);
    _box->setStyleSheet(QStringLiteral("#ekyc_alert_box{background:#ffffff;border-radius:12px;}"));
    _boxColumn = new QVBoxLayout(_box);
    _boxColumn->setContentsMargins(24, 20, 24, 8);
    _boxColumn->setSpacing(16);

    auto* title = new QLabel(QStringLiteral("Thông báo"), _box);
    title->setObjectName(QStringLiteral("ekyc_alert_title"));
    title->setFont(ekyc_style::font(QStringLiteral("svn_gilroy_bold"), 18, QFont::Bold));
    _boxColumn->addWidget(title);

    auto* text = new QLabel(_box);
    text->setObjectName(QStringLiteral("ekyc_alert_body"));
    text->setTextFormat(richBody ? Qt::RichText : Qt::PlainText);
    text->setText(body);
    text->setWordWrap(true);
    text->setFont(ekyc_style::medium(14));
    auto* scroll = new QScrollArea(_box);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(text);
    scroll->setStyleSheet(QStringLiteral("background:transparent;"));
    _boxColumn->addWidget(scroll, 1);

    _actions = new QWidget(_box);
    auto* row = new QHBoxLayout(_actions);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch(1);
    _boxColumn->addWidget(_actions);
}

void EKycAlertDialog::addAction(Action action) {
    auto* button = new QPushButton(action.text, _actions);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setFont(ekyc_style::medium(14, QFont::DemiBold));
    button->setStyleSheet(QStringLiteral("QPushButton{border:none;padding:10px 8px;color:%1;}")
                              .arg(ekyc_style::brandColor().name()));
    connect(button, &QPushButton::clicked, this, [this, onPressed = std::move(action.onPressed)] {
        // The action may open another route or leave the screen; the dialog goes first.
        const auto run = onPressed;
        close();
        if (run) {
            run();
        }
    });
    _actions->layout()->addWidget(button);
    resizeEvent(nullptr);
}

void EKycAlertDialog::close() {
    if (!_route) {
        return;
    }
    QPointer<Route> route = _route;
    _route = nullptr;
    if (Navigator* navigator = Navigator::of(this); navigator && navigator->holds(route)) {
        navigator->removeRoute(route);
    }
}

void EKycAlertDialog::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, 0x8A));
}

void EKycAlertDialog::mousePressEvent(QMouseEvent* event) {
    if (!_box->geometry().contains(event->position().toPoint())) {
        close();
    }
}

void EKycAlertDialog::resizeEvent(QResizeEvent*) {
    const int boxWidth = std::max(0, width() - 2 * kSideMargin);
    _box->setFixedWidth(boxWidth);
    const int wanted = _box->layout()->heightForWidth(boxWidth) > 0
                           ? _box->layout()->heightForWidth(boxWidth)
                           : _box->sizeHint().height();
    const int boxHeight = std::min(wanted, std::max(0, height() - 120));
    _box->setFixedHeight(boxHeight);
    _box->move((width() - boxWidth) / 2, (height() - boxHeight) / 2);
}

}  // namespace onboarding
