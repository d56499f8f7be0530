#include "app/app_shell.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>

#include "app/loading_overlay.h"
#include "app/route_names.h"

namespace onboarding {
namespace {

QPointer<AppShell>& runningShell() {
    static QPointer<AppShell> shell;
    return shell;
}

}  // namespace

AppShell::AppShell(Navigator::RouteFactory routes, QWidget* parent)
    : QWidget(parent),
      _navigator(new Navigator(std::move(routes), this)),
      _overlay(new LoadingOverlay(this)) {
    setObjectName(QStringLiteral("appShell"));
    QFont font = this->font();
    font.setFamilies({defaultFontFamily(), QStringLiteral("DejaVu Sans")});
    setFont(font);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Highlight, primarySwatch());
    palette.setColor(QPalette::Button, primarySwatch());
    setPalette(palette);
    setWindowTitle(QString());
    setFocusPolicy(Qt::StrongFocus);
    runningShell() = this;
    Navigator::setPrimary(_navigator);
    // Key events go to the focused widget, or to the host's window when none has the focus: only
    // a filter of the application sees them all first.
    qApp->installEventFilter(this);
}

AppShell::~AppShell() {
    if (runningShell() == this) {
        runningShell() = nullptr;
    }
}

AppShell* AppShell::of(const QWidget* context) {
    for (const QWidget* w = context; w; w = w->parentWidget()) {
        if (auto* shell = qobject_cast<AppShell*>(const_cast<QWidget*>(w))) {
            return shell;
        }
    }
    return runningShell().data();
}

QColor AppShell::primarySwatch() {
    return QColor::fromRgba(0xFF4CAF50);
}

void AppShell::start() {
    _navigator->pushNamed(routes::kWaitingScreen);
}

bool AppShell::handleBack() {
    if (_overlay->isShowing()) {
        return true;
    }
    return _navigator->handleBack();
}

void AppShell::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    _navigator->setGeometry(rect());
    _overlay->setGeometry(rect());
}

bool AppShell::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_Back || key == Qt::Key_Escape) &&
            takesBackKeyFor(static_cast<QWidget*>(watched))) {
            handleBack();
            event->accept();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool AppShell::takesBackKeyFor(const QWidget* receiver) const {
    if (!isVisible()) {
        return false;
    }
    // isAncestorOf stays within one window, so a popup window's own widgets are not ours.
    if (receiver == this || isAncestorOf(receiver)) {
        return true;
    }
    // The host's window gets the key when no widget has the focus; a host widget that has the
    // focus and passes the key on to its window keeps it the host's.
    return receiver == window() && QApplication::focusWidget() == nullptr;
}

}  // namespace onboarding
