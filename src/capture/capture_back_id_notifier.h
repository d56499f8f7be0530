// The state model of the capture mode's back-of-card screen.
#pragma once

#include "app/change_notifier.h"

namespace onboarding {

class CaptureBackIDNotifier : public ChangeNotifier {
    Q_OBJECT
public:
    explicit CaptureBackIDNotifier(QObject* parent = nullptr) : ChangeNotifier(parent) {}
};

}  // namespace onboarding
