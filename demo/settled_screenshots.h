// When the demo's --screenshots pictures are taken: each new page once it has settled (the
// app-wide loading veil gone, its cameras showing their first picture, its banner's logo shown
// or failed, its own load ended and its first prompt shown), and each dialog (a route without a
// name: an alert, a sheet, the terms dialog) once, named after the page it opens over with the
// dialog's own suffix. A page that has not settled after a while is taken as it stands, with a line
// on stderr, so that a spinner that never ends shows too; toasts get no picture of their own, and
// nothing is taken while the host keeps the module's view hidden.
#pragma once

#include "demo/screenshot_writer.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <vector>

namespace onboarding {
class Navigator;
class Route;
}  // namespace onboarding

namespace demo {

class SettledScreenshots final : public QObject {
    Q_OBJECT
public:
    // Watches `navigator` (the module's own) for dialogs; pictures of `window` go to `writer`.
    SettledScreenshots(ScreenshotWriter& writer, QWidget* window, onboarding::Navigator* navigator,
                       QObject* parent = nullptr);

    // The page now on top carries the route `name`: its picture once it has settled.
    void pageShown(const QString& name);

    // Whether the page or dialog looks as its user sees it after its start.
    static bool hasSettled(const QWidget* screen);

private:
    struct Waiting {
        QPointer<QWidget> screen;
        QString routeName;  // the page's, or that of the page under the dialog
        bool dialog;
        QElapsedTimer since;
    };

    void topRouteChanged(onboarding::Route* route);
    void wait(QWidget* screen, const QString& routeName, bool dialog);
    void takeSettled();
    // Whether `screen` is on top, toasts over it aside.
    bool isOnTop(const QWidget* screen) const;

    ScreenshotWriter& _writer;
    QPointer<QWidget> _window;
    QPointer<onboarding::Navigator> _navigator;
    std::vector<Waiting> _waiting;
    QSet<QString> _dialogsTaken;
    QTimer _poll;
    bool _looking = false;
};

}  // namespace demo
