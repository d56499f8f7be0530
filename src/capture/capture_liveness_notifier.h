// The state model of the capture mode's face-liveness screen.
#pragma once

#include "app/change_notifier.h"

namespace onboarding {

class CaptureLivenessNotifier : public ChangeNotifier {
    Q_OBJECT
public:
    explicit CaptureLivenessNotifier(QObject* parent = nullptr) : ChangeNotifier(parent) {}
};

}  // namespace onboarding
