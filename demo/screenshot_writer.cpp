#include "demo/screenshot_writer.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QPixmap>
#include <QWidget>

#include <cstdio>

namespace demo {

ScreenshotWriter::ScreenshotWriter(QString dir) : _dir(std::move(dir)) {
    if (!QDir().mkpath(_dir)) {
        _error = QStringLiteral("cannot create the screenshot folder ") + _dir;
    }
}

QString ScreenshotWriter::fileNameFor(int index, const QString& routeName) {
    QString name;
    for (const QChar c : routeName) {
        const bool plain = (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
                           (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
                           (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
                           c == QLatin1Char('_') || c == QLatin1Char('-');
        name += plain ? c : QLatin1Char('_');
    }
    while (name.startsWith(QLatin1Char('_'))) {
        name.remove(0, 1);
    }
    if (name.isEmpty()) {
        name = QStringLiteral("root");
    }
    return QStringLiteral("%1_%2.png").arg(index, 3, 10, QLatin1Char('0')).arg(name.left(80));
}

bool ScreenshotWriter::write(QWidget* window, const QString& routeName) {
    if (!isReady() || window == nullptr) {
        return false;
    }
    const QString path = QDir(_dir).filePath(fileNameFor(++_count, routeName));
    // A page that was just built still has its showing of new children and its layout waiting
    // in the event queue (a row of buttons would be missing from the picture): let them run, as
    // they would before the next frame on screen, then draw the window as it now stands.
    for (int pass = 0; pass < 3; ++pass) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    }
    if (!window->grab().save(path, "PNG")) {
        std::fprintf(stderr, "onboarding_demo: could not write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

}  // namespace demo
