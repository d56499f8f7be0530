#include "onboarding_module.h"

#include <QDir>

#include <stdexcept>

#include "app/app_shell.h"
#include "app/state_models.h"
#include "helpers/console_log.h"
#include "helpers/platform_services.h"
#include "helpers/private_folder.h"
#include "main.h"
#include "splash/splash_screen.h"

namespace onboarding {

OnboardingModule::OnboardingModule(OnboardingServices services, DeploymentSettings settings,
                                   QObject* parent)
    : QObject(parent), _hostBridge(services.hostBridge) {
    if (!services.hostBridge || !services.platformQuery) {
        throw std::invalid_argument("the module needs a host bridge and a platform query");
    }
    DeploymentSettings::setCurrent(std::move(settings));
    PlatformServices::current() = {services.hostBridge, services.platformQuery,
                                   services.cameraService, services.urlOpener};
    // A module stopped outright (killed, or a crash) never removed its folder: this one does.
    PrivateFolder::removeFoldersLeftBehind(QDir::tempPath());
    _folder = std::make_unique<PrivateFolder>();
    if (!_folder->isValid()) {
        // The module still starts; writing a picture then fails and says so on its screen.
        consoleLog(QStringLiteral("Error in creating the private folder: ") +
                   _folder->errorString());
    } else if (services.cameraService) {
        services.cameraService->setTemporaryDirectory(_folder->directory());
    }
    fetchCameras(services.cameraService);
    _models = std::make_unique<StateModels>();
    registerStateModels(*_models);
    _shell = new AppShell(&buildRoute);
    connect(_shell->navigator(), &Navigator::topRouteChanged, this, [this](Route* route) {
        // The host hears of the new page from the event loop, once the navigation that made it
        // has returned: the host may end the module in there, and the code that navigated goes
        // on after the navigation.
        QMetaObject::invokeMethod(
            this,
            [this, name = route ? route->requestedName() : QString()] {
                emit topRouteChanged(name);
            },
            Qt::QueuedConnection);
    });
    _shell->start();
}

OnboardingModule::~OnboardingModule() {
    // The host's later calls on "config" find no handler instead of a module that has gone.
    _hostBridge->setMethodCallHandler(SplashScreen::kConfigChannel, {});
    delete _shell.data();
    _models.reset();
    _folder.reset();
    PlatformServices::current() = {};
}

QWidget* OnboardingModule::view() const {
    return _shell.data();
}

bool OnboardingModule::handleBackAction() {
    return _shell && _shell->handleBack();
}

QString OnboardingModule::topRouteName() const {
    Route* top = _shell ? _shell->navigator()->topRoute() : nullptr;
    return top ? top->requestedName() : QString();
}

}  // namespace onboarding
