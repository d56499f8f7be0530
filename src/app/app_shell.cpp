#include "app/app_shell.h"

#include <QKeyEvent>
#include <QPointer>

#include "app/loading_overlay.h"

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
    _navigator->pushNamed(QStringLiteral("/"));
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

void AppShell::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Back || event->key() == Qt::Key_Escape) {
        handleBack();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

}  // namespace onboarding
