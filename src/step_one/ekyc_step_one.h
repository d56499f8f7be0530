// Step one of the account-opening flow, route "/step_one": the phone number and the number of
// the identity card, and "Tiếp tục". Its back arrow is the way out of the module.
#pragma once

#include <QPointer>
#include <QWidget>
#include <vector>

#include "app/change_subscription.h"
#include "platform/camera/camera_frame.h"

class QVBoxLayout;

namespace onboarding {

class CloseRequest;
class EKycButtonAction;
class EKycEditText;
class EKycEditTextPhoneNumber;
class EKycStepOneNotifier;

class EKycStepOne : public QWidget {
    Q_OBJECT

public:
    explicit EKycStepOne(std::vector<platform::CameraDescription> cameras,
                         QWidget* parent = nullptr);

    EKycEditTextPhoneNumber* phoneField() const { return _phone; }
    EKycEditText* idNumberField() const { return _idNumber; }
    EKycButtonAction* submitButton() const { return _submit; }

    void onStepOneBackPressed();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Every notification of the model re-creates the fields and the button from its values.
    void build();

    std::vector<platform::CameraDescription> _cameras;
    EKycStepOneNotifier& _model;
    QVBoxLayout* _column = nullptr;
    EKycEditTextPhoneNumber* _phone = nullptr;
    EKycEditText* _idNumber = nullptr;
    EKycButtonAction* _submit = nullptr;
    CloseRequest* _closeRequest = nullptr;
    bool _stale = false;
    // Last, so that it ends first: no model notice reaches this widget as it goes.
    ChangeSubscription _subscription;
};

}  // namespace onboarding
