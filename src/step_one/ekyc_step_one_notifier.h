// The state model of step one, the registration. The waiting screen hands it the phone's camera
// list and the host's partner code.
#pragma once

#include <QString>
#include <vector>

#include "app/change_notifier.h"
#include "platform/camera/camera_frame.h"

namespace onboarding {

class EKycStepOneNotifier : public ChangeNotifier {
    Q_OBJECT
public:
    explicit EKycStepOneNotifier(QObject* parent = nullptr) : ChangeNotifier(parent) {}

    const std::vector<platform::CameraDescription>& cameras() const { return _cameras; }
    void setCameras(std::vector<platform::CameraDescription> cameras) {
        _cameras = std::move(cameras);
        notifyListeners();
    }

    const QString& partnerCode() const { return _partnerCode; }
    void setPartnerCode(const QString& code) {
        _partnerCode = code;
        notifyListeners();
    }

private:
    std::vector<platform::CameraDescription> _cameras;
    QString _partnerCode;
};

}  // namespace onboarding
