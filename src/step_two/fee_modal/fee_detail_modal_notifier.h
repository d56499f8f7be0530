// The state model of the fee page of step two.
#pragma once

#include "app/change_notifier.h"

namespace onboarding {

class FeeDetailModalNotifier : public ChangeNotifier {
    Q_OBJECT
public:
    explicit FeeDetailModalNotifier(QObject* parent = nullptr) : ChangeNotifier(parent) {}
};

}  // namespace onboarding
