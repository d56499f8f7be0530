// The waiting screen's state model: no fields. `setAppInForeground` only notifies; the
// registration screen calls it after its close request.
#pragma once

#include "app/change_notifier.h"

namespace onboarding {

class SplashScreenNotifier : public ChangeNotifier {
    Q_OBJECT
public:
    using ChangeNotifier::ChangeNotifier;

    void setAppInForeground() { notifyListeners(); }
};

}  // namespace onboarding
