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
#include "components/whole_marks_label.h"
#include "helpers/navigator_helper.h"

namespace onboarding {
namespace {

constexpr int kSideMargin = 40;

}  // namespace

EKycAlertDialog* EKycAlertDialog::open(QWidget* context, const QString& key, const QString& body,
                                       std::vector<Action> actions, bool richBody) {
    return open(context, key, body, std::move(actions),
                Options{.richBody = richBody, .closesOnTapOutside = true});
}

EKycAlertDialog* EKycAlertDialog::openModal(QWidget* context, const QString& key,
                                            const QString& body, std::vector<Action> actions,
                                            bool richBody) {
    return open(context, key, body, std::move(actions),
                Options{.richBody = richBody, .closesOnTapOutside = false});
}

EKycAlertDialog* EKycAlertDialog::open(QWidget* context, const QString& key, const QString& body,
                                       std::vector<Action> actions, Options options) {
    // Over the whole module, also when the context sits inside a page's own stack.
    Navigator* navigator = Navigator::rootOf(context);
    if (!navigator) {
        return nullptr;
    }
    EKycAlertDialog* dialog = nullptr;
    auto route = std::make_unique<Route>(
        RouteSettings{},
        [&](QWidget* parent) {
            dialog = new EKycAlertDialog(body, options, parent);
            return dialog;
        },
        Route::Kind::popup);
    navigator->push(std::move(route));
    dialog->setObjectName(key);
    for (Action& action : actions) {
        dialog->addAction(std::move(action));
    }
    return dialog;
}

EKycAlertDialog::EKycAlertDialog(const QString& body, Options options, QWidget* parent)
    : QWidget(parent), _options(options) {
    _box = new QWidget(this);
    _box->setObjectName(QStringLiteral("ekyc_alert_box"));
    _box->setAttribute(Qt::WA_StyledBackground);
    _box->setStyleSheet(QStringLiteral("#ekyc_alert_box{background:#ffffff;border-radius:12px;}"));
    _boxColumn = new QVBoxLayout(_box);
    _boxColumn->setContentsMargins(24, 20, 24, 8);
    _boxColumn->setSpacing(16);

    auto* title = _title = new WholeMarksLabel(QStringLiteral("Thông báo"), _box);
    title->setObjectName(QStringLiteral("ekyc_alert_title"));
    title->setFont(ekyc_style::font(QStringLiteral("svn_gilroy_bold"), 18, QFont::Bold));
    _boxColumn->addWidget(title);

    auto* text = _text = new WholeMarksLabel(QString(), _box);
    text->setObjectName(QStringLiteral("ekyc_alert_body"));
    text->setTextFormat(_options.richBody ? Qt::RichText : Qt::PlainText);
    text->setText(body);
    text->setWordWrap(true);
    text->setFont(ekyc_style::medium(14));
    auto* scroll = _scroll = new QScrollArea(_box);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(text);
    scroll->setStyleSheet(QStringLiteral("background:transparent;"));
    // The box is as high as the message needs (resizeEvent); the body takes what the title and
    // the actions leave of it. A scroll area would otherwise keep the room of its scroll bars,
    // higher than a short body, and squeeze the actions below it.
    scroll->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
    _boxColumn->addWidget(scroll, 1);

    _actions = new QWidget(_box);
    // One action a line, at the right, so that long Vietnamese labels never get cut.
    auto* row = new QVBoxLayout(_actions);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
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
    static_cast<QVBoxLayout*>(_actions->layout())->addWidget(button, 0, Qt::AlignRight);
    button->show();
    resizeEvent(nullptr);
}

void EKycAlertDialog::close() {
    closeUnrecorded(this);
}

void EKycAlertDialog::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, 0x8A));
}

void EKycAlertDialog::mousePressEvent(QMouseEvent* event) {
    // The barrier takes the press either way: nothing below a dialog reacts to it.
    if (_options.closesOnTapOutside && !_box->geometry().contains(event->position().toPoint())) {
        close();
    }
}

void EKycAlertDialog::resizeEvent(QResizeEvent*) {
    const int boxWidth = std::max(0, width() - 2 * kSideMargin);
    const QMargins margins = _boxColumn->contentsMargins();
    const int textWidth = std::max(1, boxWidth - margins.left() - margins.right());
    // As high as the whole message needs; a message taller than the screen scrolls.
    const int wanted = margins.top() + _title->sizeHint().height() + _boxColumn->spacing() +
                       _text->heightForWidth(textWidth - 8) + 8 + _boxColumn->spacing() +
                       _actions->sizeHint().height() + margins.bottom() + 4;
    const int room = std::max(0, height() - 120);
    const int boxHeight = std::min(wanted, room);
    _scroll->setVerticalScrollBarPolicy(wanted > room ? Qt::ScrollBarAsNeeded
                                                      : Qt::ScrollBarAlwaysOff);
    _box->setFixedSize(boxWidth, boxHeight);
    _box->move((width() - boxWidth) / 2, (height() - boxHeight) / 2);
}

}  // namespace onboarding
