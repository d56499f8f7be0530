// The base of every state model (`…Notifier`): it owns its fields, its setters store and then
// notify, and screens rebuild when `changed` fires. Screens never keep a second copy of its state.
#pragma once

#include <QObject>

namespace onboarding {

class ChangeNotifier : public QObject {
    Q_OBJECT
public:
    explicit ChangeNotifier(QObject* parent = nullptr) : QObject(parent) {}

signals:
    void changed();

protected:
    void notifyListeners() { emit changed(); }
};

}  // namespace onboarding
