// The state model of step two, the choice of the account number.
#pragma once

#include <QString>

#include "app/change_notifier.h"

class QWidget;

namespace onboarding {

class EKycStepTwoNotifier : public ChangeNotifier {
    Q_OBJECT
public:
    explicit EKycStepTwoNotifier(QObject* parent = nullptr) : ChangeNotifier(parent) {}

    // The service's progress code of the application, set by step one and by the first
    // one-time-password answer; the step's own operations leave it alone.
    const QString& lastStep() const { return _lastStep; }
    void setLastStep(const QString& lastStep) {
        _lastStep = lastStep;
        notifyListeners();
    }

    // Empties the step's choice without a notification; keeps `lastStep`.
    void clearData();
    // After a completed choice: clears the model and pushes the route of `lastStep` (step
    // three at the least); a code that leads nowhere leaves the customer on step two.
    void navigateStep(QWidget* context);

private:
    QString _lastStep;
};

}  // namespace onboarding
