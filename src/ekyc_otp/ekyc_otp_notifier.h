// The state model of the one-time-password screen of steps one and four.
#pragma once

#include "app/change_notifier.h"

namespace onboarding {

class EKycOTPNotifier : public ChangeNotifier {
    Q_OBJECT
public:
    explicit EKycOTPNotifier(QObject* parent = nullptr) : ChangeNotifier(parent) {}
};

}  // namespace onboarding
