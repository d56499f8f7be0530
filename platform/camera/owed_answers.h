// The answers a controller still owes its callers. Every answer is given later on the UI loop,
// never inside the call that asked; a release answers whatever is still owed with the error
// "cameraReleased", so nobody waits forever; a destroyed controller answers nothing.
#pragma once

#include <QObject>

#include <functional>
#include <map>

#include "platform/camera/camera_controller.h"

namespace platform {

CameraError cameraReleasedError();

class OwedAnswers {
public:
    explicit OwedAnswers(QObject* context) : _context(context) {}

    // Owes an answer; `onRelease` gives it if release comes first. Returns its ticket.
    int hold(std::function<void()> onRelease);
    // Takes a ticket back: true when the answer was still owed (give it now).
    bool settle(int ticket);
    // Owes, then gives on the next turn of the loop.
    void later(CameraController::StatusCallback done, CameraStatus status);
    void later(CameraController::FileCallback done, CameraFileResult result);
    // Answers everything still owed with cameraReleasedError(), later.
    void releaseAll();

private:
    QObject* _context;
    int _next = 0;
    std::map<int, std::function<void()>> _owed;
};

}  // namespace platform
