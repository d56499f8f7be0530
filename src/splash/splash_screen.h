// Route "/": the empty, transparent waiting screen. While it is up it owns the host's "config"
// channel: the host's "set_config" message fills `AppConfig`, gives the partner code to the
// registration model and replaces this screen by the route the message names. Each new waiting
// screen installs the handler again; once none is up, "set_config" is refused.
#pragma once

#include <QWidget>
#include <vector>

#include "platform/camera/camera_frame.h"
#include "platform/host_bridge/host_bridge.h"

namespace onboarding {

class SplashScreen : public QWidget {
    Q_OBJECT
public:
    SplashScreen(std::vector<platform::CameraDescription> cameras, QWidget* parent = nullptr);

    const std::vector<platform::CameraDescription>& cameras() const { return _cameras; }

    static inline const QString kConfigChannel = QStringLiteral("config");

private:
    std::vector<platform::CameraDescription> _cameras;
};

// The "config" channel's handler of the given waiting screen (installed by each one as it opens).
platform::HostMethodHandler configHandler(SplashScreen* screen);

}  // namespace onboarding
