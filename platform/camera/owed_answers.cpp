/*
 * Keeps one numbered ticket for each answer still owed, holding the callback that answers
 * "cameraReleased". later() queues the real answer on the context's event loop. Whichever takes
 * the ticket first, the queued answer or releaseAll(), is the one that answers, so no caller hears
 * twice.
 */
#include "platform/camera/owed_answers.h"

#include <QTimer>

namespace platform {

CameraError cameraReleasedError() {
    return {QStringLiteral("cameraReleased"), QStringLiteral("The camera has been released")};
}

int OwedAnswers::hold(std::function<void()> onRelease) {
    // Pre-increment makes the first ticket 1, and each later one is higher.
    const int ticket = ++_next;
    _owed.emplace(ticket, std::move(onRelease));
    return ticket;
}

bool OwedAnswers::settle(int ticket) {
    return _owed.erase(ticket) > 0;
}

void OwedAnswers::later(CameraController::StatusCallback done, CameraStatus status) {
    if (!done) {
        return;
    }
    const int ticket = hold([done] { done(cameraReleasedError()); });
    // The timer is tied to _context, so nothing fires once that object is gone. If releaseAll()
    // took the ticket first, settle() is false and the real status is dropped.
    QTimer::singleShot(0, _context, [this, ticket, done, status] {
        if (settle(ticket)) {
            done(status);
        }
    });
}

void OwedAnswers::later(CameraController::FileCallback done, CameraFileResult result) {
    if (!done) {
        return;
    }
    const int ticket = hold([done] { done({QString(), cameraReleasedError()}); });
    QTimer::singleShot(0, _context, [this, ticket, done, result] {
        if (settle(ticket)) {
            done(result);
        }
    });
}

void OwedAnswers::releaseAll() {
    // The map is emptied before the release answers are queued, so any settle() of these tickets
    // returns false and their queued real answers do nothing.
    auto owed = std::exchange(_owed, {});
    for (auto& [ticket, onRelease] : owed) {
        QTimer::singleShot(0, _context, onRelease);
    }
}

}  // namespace platform
