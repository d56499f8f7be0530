// A screen's subscription to the state models, which outlive it. The screen keeps one as its
// last member, so that the subscription ends as the screen's own destructor ends, before
// ~QWidget deletes the children: a child that goes then (a watch on a request, a field that
// loses the focus) may make a model notify, and no slot of the half-destroyed screen may run.
#pragma once

#include <QObject>
#include <utility>
#include <vector>

#include "app/change_notifier.h"

namespace onboarding {

class ChangeSubscription {
public:
    ChangeSubscription() = default;
    ~ChangeSubscription() { stop(); }
    ChangeSubscription(const ChangeSubscription&) = delete;
    ChangeSubscription& operator=(const ChangeSubscription&) = delete;

    // Each time `model` changes, `slot` runs: a member function of `receiver`, or a function
    // with `receiver` as its context.
    template <typename Receiver, typename Slot>
    void follow(const ChangeNotifier& model, const Receiver* receiver, Slot slot) {
        _connections.push_back(
            QObject::connect(&model, &ChangeNotifier::changed, receiver, std::move(slot)));
    }

    // Ends the subscription at once: for a destructor that changes a model itself.
    void stop() {
        for (const QMetaObject::Connection& connection : _connections) {
            QObject::disconnect(connection);
        }
        _connections.clear();
    }

private:
    std::vector<QMetaObject::Connection> _connections;
};

}  // namespace onboarding
