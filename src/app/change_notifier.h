// The base of every state model (`…Notifier`): it owns its fields, its setters store and then
// notify, and screens rebuild when `changed` fires. Screens never keep a second copy of its state.
#pragma once

#include <QObject>
#include <functional>
#include <utility>

namespace onboarding {

class ChangeNotifier : public QObject {
    Q_OBJECT
public:
    explicit ChangeNotifier(QObject* parent = nullptr) : QObject(parent) {}

signals:
    void changed();

protected:
    void notifyListeners() { emit changed(); }

    // Calls `settle` when `screen` is destroyed. By then the screen's own class is gone while its
    // connections still stand, so the model first stops notifying it and its children: a rebuild
    // of a half-destroyed screen would be undefined behaviour.
    void whenScreenGoes(QObject* screen, std::function<void()> settle) {
        connect(screen, &QObject::destroyed, this,
                [this, settle = std::move(settle)](QObject* gone) {
                    for (QObject* child : gone->findChildren<QObject*>()) {
                        disconnect(this, nullptr, child, nullptr);
                    }
                    disconnect(this, nullptr, gone, nullptr);
                    settle();
                });
    }
};

}  // namespace onboarding
