// Writes PNGs of the phone window, numbered in order and named after the route
// ("003_step_one.png"), a dialog's with its own suffix after the route of the page under it
// ("014_step_four_point_two-EKycStepFourConfirm.png"); settled_screenshots.h says when. Route
// names come from host messages, so only letters, digits, '_' and '-' reach the file name:
// nothing can leave the folder.
#pragma once

#include <QString>

class QWidget;

namespace demo {

class ScreenshotWriter {
public:
    // Creates the folder; `error` says why it could not.
    explicit ScreenshotWriter(QString dir);

    bool isReady() const { return _error.isEmpty(); }
    const QString& error() const { return _error; }

    // The file name for the next picture of that route (and that dialog over it).
    static QString fileNameFor(int index, const QString& routeName, const QString& suffix = {});

    // Runs what a page that was just built still has waiting in the event queue (the showing of
    // new children, its layout), as it would run before the next frame on screen; whatever else
    // is queued runs too, and may bring another page on top.
    static void runPendingLayout();

    // Grabs `window` as drawn now; false (with a line on stderr) when the file was not written.
    bool write(QWidget* window, const QString& routeName, const QString& suffix = {});

private:
    QString _dir;
    QString _error;
    int _count = 0;
};

}  // namespace demo
