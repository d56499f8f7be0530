// The state model of step one, the registration: what the customer types with the errors shown
// under the fields, the partner code and camera list handed over at start-up, the registration
// request and its accepted answer, and the one-time-password session token.
#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "apis/models/response/step_one_response_model.h"
#include "app/change_notifier.h"
#include "app/latest_request.h"
#include "platform/camera/camera_frame.h"

class QWidget;

namespace onboarding {

class EKycStepOneNotifier : public ChangeNotifier {
    Q_OBJECT

public:
    static inline const QString kPhoneFormatError =
        QStringLiteral("Định dạng số điện thoại không đúng, vui lòng thử lại.");
    static inline const QString kIdNumberFormatError =
        QStringLiteral("Số CMND không đúng định dạng");

    explicit EKycStepOneNotifier(QObject* parent = nullptr) : ChangeNotifier(parent) {}

    // A 0, a digit from 1 to 9, then eight digits.
    static bool isValidPhoneNumber(const QString& phone);

    const QString& phoneNumberError() const { return _phoneNumberError; }
    const QString& phoneNumber() const { return _phoneNumber; }
    const QString& leadCode() const { return _leadCode; }
    const QString& partnerCode() const { return _partnerCode; }
    const QString& idNumberError() const { return _idNumberError; }
    const QString& idNumber() const { return _idNumber; }
    bool isLoading() const { return _isLoading; }

    const std::vector<platform::CameraDescription>& cameras() const { return _cameras; }
    const std::optional<StepOneResponseModel>& stepOneResponseModel() const {
        return _stepOneResponseModel;
    }
    const std::optional<QString>& sessionToConfirmed() const { return _sessionToConfirmed; }

    void setPhoneNumber(const QString& phone);
    void setIdNumber(const QString& idNumber);
    void setPartnerCode(const QString& code);
    void setCameras(std::vector<platform::CameraDescription> cameras);
    void setIsLoading(bool loading);
    void setStepOneResponseModel(const StepOneResponseModel& answer);
    void setSessionToConfirmed(const QString& token);

    void validatePhoneNumber();
    // "Tiếp tục" of the registration screen: checks both fields, then starts the request.
    void onSubmit(QWidget* context);
    // The registration (or, with `replacePhone`, the request that replaces the phone number on
    // record). Ignored while a registration is in flight.
    void callStepOne(QWidget* context, bool replacePhone);

    // The one-time-password screen's resends of the first and of the final password.
    void resendOtp(QWidget* context);
    void resendOtpStepFour(QWidget* context);

private:
    void onStepOneAnswer(QWidget* context, const StepOneResponseModel& answer);
    void showLead02Dialog(QWidget* context, const QString& phoneOnRecord);

    QString _phoneNumberError;
    QString _phoneNumber;
    QString _leadCode;
    QString _partnerCode;
    QString _idNumberError;
    QString _idNumber;
    std::vector<platform::CameraDescription> _cameras;
    bool _isLoading = false;
    std::optional<StepOneResponseModel> _stepOneResponseModel;
    std::optional<QString> _sessionToConfirmed;
    // Tells the answer of the registration in flight from a late one; the screen's going ends it.
    LatestRequest _registration{*this};
};

}  // namespace onboarding
