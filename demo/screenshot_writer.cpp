/*
 * Names and writes numbered PNG pictures of a widget into a folder made at construction; if mkpath
 * fails, the error it leaves makes every write refuse. fileNameFor builds names from the index and
 * the cleaned route and suffix, runPendingLayout flushes queued work before a grab, and write
 * grabs and saves.
 */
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

namespace {

// Letters, digits, '_' and '-' of `text`, anything else as '_', no leading '_'.
QString plainName(const QString& text) {
    QString name;
    for (const QChar c : text) {
        const bool plain = (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
                           (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
                           (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
                           c == QLatin1Char('_') || c == QLatin1Char('-');
        name += plain ? c : QLatin1Char('_');
    }
    while (name.startsWith(QLatin1Char('_'))) {
        name.remove(0, 1);
    }
    // Non-ASCII letters become '_' too: "/bước" gives "_b__c" and then "b__c" once the leading '_'
    // goes; the name is cut to 80 characters.
    return name.left(80);
}

}  // namespace

QString ScreenshotWriter::fileNameFor(int index, const QString& routeName, const QString& suffix) {
    QString name = plainName(routeName);
    if (name.isEmpty()) {
        name = QStringLiteral("root");
    }
    const QString dialog = plainName(suffix);
    if (!dialog.isEmpty()) {
        name += QLatin1Char('-') + dialog;
    }
    // The index is padded to three digits: 12 and "/step_one" give "012_step_one.png", and an
    // index over 999 simply grows longer.
    return QStringLiteral("%1_%2.png").arg(index, 3, 10, QLatin1Char('0')).arg(name);
}

void ScreenshotWriter::runPendingLayout() {
    // Without this a row of buttons of a new page would be missing from its picture.
    for (int pass = 0; pass < 3; ++pass) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    }
}

bool ScreenshotWriter::write(QWidget* window, const QString& routeName, const QString& suffix) {
    if (!isReady() || window == nullptr) {
        return false;
    }
    // The count rises before the save, so a failed write still uses up its number.
    const QString path = QDir(_dir).filePath(fileNameFor(++_count, routeName, suffix));
    if (!window->grab().save(path, "PNG")) {
        std::fprintf(stderr, "onboarding_demo: could not write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

}  // namespace demo
