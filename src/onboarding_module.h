// The embedding API. A host app creates one `OnboardingModule` with its platform services and its
// deployment settings and shows `view()`; from then on the module talks to the host only through
// the host bridge (settings on "config", events, close and results on the module's channels).
//
// While it lives the module installs the process-wide pieces that module code reaches without a
// screen: `PlatformServices::current()`, `DeploymentSettings::current()`, the state models
// (`StateModels::of<T>()`), the shell (`AppShell::of`, `Navigator::of`) and its private folder
// for pictures and videos (`PrivateFolder::path()`), which it removes with its files when it goes.
// One module at a time.
//
// A host calls nothing before making its QApplication: the address scheme of the module's web
// view is registered with the browser engine while the program loads, before main()
// (components/trusted_web_view.h).
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <memory>

#include "helpers/deployment_settings.h"
#include "platform/camera/camera_service.h"
#include "platform/host_bridge/host_bridge.h"
#include "platform/platform_query.h"
#include "platform/url_opener/url_opener.h"

namespace onboarding {

class AppShell;
class PrivateFolder;
class StateModels;

struct OnboardingServices {
    // Required; each must outlive the module.
    platform::HostBridge* hostBridge = nullptr;
    platform::PlatformQuery* platformQuery = nullptr;
    // The phone's cameras; without one the camera list is empty (logged at start-up).
    platform::CameraService* cameraService = nullptr;
    // Opens addresses (terms documents, the bank's web site) outside the module; without one
    // every address counts as one that cannot be opened.
    platform::UrlOpener* urlOpener = nullptr;
};

class OnboardingModule : public QObject {
    Q_OBJECT
public:
    // Starts the module: makes its private folder (the camera service writes there too), reads
    // the cameras, registers the state models, builds the shell and opens the waiting screen "/".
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
    // A new top route, with its name as `topRouteName()` gives it; sent from the event loop after
    // the navigation, never from inside it, so a host may end the module in its handler.
    void topRouteChanged(const QString& routeName);

private:
    platform::HostBridge* _hostBridge;
    std::unique_ptr<PrivateFolder> _folder;
    std::unique_ptr<StateModels> _models;
    QPointer<AppShell> _shell;
};

}  // namespace onboarding
