// The state model of the capture mode's front-of-card screen.
#pragma once

#include "app/change_notifier.h"

namespace onboarding {

class CaptureFrontIDNotifier : public ChangeNotifier {
    Q_OBJECT
public:
    explicit CaptureFrontIDNotifier(QObject* parent = nullptr) : ChangeNotifier(parent) {}
};

}  // namespace onboarding
