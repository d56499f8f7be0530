// The newest of a state model's requests of one kind.
//
// A model that starts a request asks `begin` for a ticket, and when the answer comes it asks
// `finish` whether that ticket is still current: only then does the answer count. A newer request
// makes the older tickets stale. A request begun for a screen also ends when that screen goes: a
// screen that leaves before its answer takes the answer with it, and what the model shows for the
// request (its loading flag) must not stay behind it, so `begin` takes what the model does then.
#pragma once

#include <QMetaObject>
#include <QObject>
#include <cstdint>
#include <functional>

namespace onboarding {

class ChangeNotifier;

class LatestRequest {
public:
    using Ticket = std::uint64_t;

    explicit LatestRequest(ChangeNotifier& model) : _model(model) {}
    ~LatestRequest() { dropWatch(); }
    LatestRequest(const LatestRequest&) = delete;
    LatestRequest& operator=(const LatestRequest&) = delete;

    // Starts a request; the one before it, if still running, is stale from now on. When `screen`
    // is given and goes while this request is still current, the request ends and
    // `onScreenGone` runs (after the model has stopped notifying that screen and its children:
    // their own classes are destroyed by then, and a rebuild of a half-destroyed screen would be
    // undefined behaviour). Without a screen the request ends only with its answer or a newer one.
    Ticket begin(QObject* screen = nullptr, std::function<void()> onScreenGone = {});

    // Whether this is the newest request and nothing has ended it.
    bool isCurrent(Ticket ticket) const { return _running && ticket == _current; }
    bool isRunning() const { return _running; }
    // Whether no request began after this one (it may have ended).
    bool isNewest(Ticket ticket) const { return ticket == _current; }

    // The answer of that request came: true when it counts (the request then ends), false when a
    // newer request or the screen's going made it stale.
    bool finish(Ticket ticket);

    // Ends the current request without waiting for its answer, which then changes nothing.
    void abandon();

private:
    void dropWatch();

    ChangeNotifier& _model;
    Ticket _current = 0;
    bool _running = false;
    QMetaObject::Connection _watch;
};

}  // namespace onboarding
