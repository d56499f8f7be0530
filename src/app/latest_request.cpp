/*
 * Hands out rising tickets so only the newest request's answer counts, and keeps at most one
 * watch, on the current request's screen; every end or new begin drops it.
 */
#include "app/latest_request.h"

#include "app/change_notifier.h"

namespace onboarding {

LatestRequest::Ticket LatestRequest::begin(QObject* screen, std::function<void()> onScreenGone) {
    dropWatch();
    // Tickets start at 1: after two begins, finish(1) is false and finish(2) is true.
    const Ticket ticket = ++_current;
    _running = true;
    if (screen) {
        _watch =
            QObject::connect(screen, &QObject::destroyed, &_model,
                             [this, ticket, onScreenGone = std::move(onScreenGone)](QObject* gone) {
                                 if (!isCurrent(ticket)) {
                                     return;
                                 }
                                 // The model's signals to the screen's remaining children and to
                                 // the screen itself are cut before onScreenGone runs, so its
                                 // notification reaches none of them.
                                 for (QObject* child : gone->findChildren<QObject*>()) {
                                     QObject::disconnect(&_model, nullptr, child, nullptr);
                                 }
                                 QObject::disconnect(&_model, nullptr, gone, nullptr);
                                 _running = false;
                                 _watch = {};
                                 if (onScreenGone) {
                                     onScreenGone();
                                 }
                             });
    }
    return ticket;
}

bool LatestRequest::finish(Ticket ticket) {
    if (!isCurrent(ticket)) {
        return false;
    }
    _running = false;
    dropWatch();
    return true;
}

// A later finish of the abandoned ticket then returns false, because isCurrent needs the request
// running.
void LatestRequest::abandon() {
    _running = false;
    dropWatch();
}

void LatestRequest::dropWatch() {
    if (_watch) {
        QObject::disconnect(_watch);
        _watch = {};
    }
}

}  // namespace onboarding
