// The embedding API. A host app creates one `OnboardingModule` with its platform services and its
// deployment settings and shows `view()`; from then on the module talks to the host only through
// the host bridge (settings on "config", events, close and results on the module's channels).
//
// While it lives the module installs the process-wide pieces that module code reaches without a
// screen: `PlatformServices::current()`, `DeploymentSettings::current()`, the state models
// (`StateModels::of<T>()`) and the shell (`AppShell::of`, `Navigator::of`). One module at a time.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <memory>

#include "helpers/deployment_settings.h"
#include "platform/camera/camera_service.h"
#include "platform/host_bridge/host_bridge.h"
#include "platform/platform_query.h"

namespace onboarding {

class AppShell;
class StateModels;

struct OnboardingServices {
    // Required; each must outlive the module.
    platform::HostBridge* hostBridge = nullptr;
    platform::PlatformQuery* platformQuery = nullptr;
    // The phone's cameras; without one the camera list is empty (logged at start-up).
    platform::CameraService* cameraService = nullptr;
};

class OnboardingModule : public QObject {
    Q_OBJECT
public:
    // Starts the module: reads the cameras, registers the state models, builds the shell and
    // opens the waiting screen "/".
    OnboardingModule(OnboardingServices services, DeploymentSettings settings = {},
                     QObject* parent = nullptr);
    ~OnboardingModule() override;

    // The one widget to show. The module deletes it when it goes, unless the host deleted it first.
    QWidget* view() const;

    // The system back action (a phone's back button); true when the module dealt with it.
    bool handleBackAction();

    // The name of the top route as it was pushed (generated routes included); empty for sheets
    // and dialogs pushed without a name.
    QString topRouteName() const;

signals:
    void topRouteChanged(const QString& routeName);

private:
    platform::HostBridge* _hostBridge;
    std::unique_ptr<StateModels> _models;
    QPointer<AppShell> _shell;
};

}  // namespace onboarding
