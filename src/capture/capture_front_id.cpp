#include "capture/capture_front_id.h"

#include "apis/api_tarsk_helper.h"
#include "app/state_models.h"
#include "capture/capture_front_id_notifier.h"
#include "capture/capture_host.h"
#include "capture/capture_texts.h"
#include "capture/init_channel_answer.h"
#include "helpers/app_config.h"
#include "helpers/console_log.h"
#include "helpers/host_call.h"
#include "helpers/mounted.h"
#include "helpers/toast_helper.h"

namespace onboarding {

CaptureFrontID::CaptureFrontID(std::vector<platform::CameraDescription> cameras, QWidget* parent)
    : CaptureCardPage(true, std::move(cameras), parent) {
    setObjectName(QStringLiteral("capture_front_id"));
    // Asked once the navigation that builds this page has returned, not from in here: the host
    // may end the view or the whole module inside the call, and its settings message inside the
    // call must find the waiting screen already replaced.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (isMounted(this)) {
                getConfig();
            }
        },
        Qt::QueuedConnection);
}

void CaptureFrontID::getConfig() {
    _settings = Settings::pending;
    consoleLog(QStringLiteral("EKYC SET-CONFIG start version 1.0.4"));
    callHost(QStringLiteral("init_channel"), QStringLiteral("set_config"), {}, this,
             kInitChannelLimit,
             [this](const platform::HostAnswer& answer) { onConfigAnswer(answer); });
}

void CaptureFrontID::onConfigAnswer(const platform::HostAnswer& answer) {
    // The answer carries the host's tokens: only fixed texts are logged about it.
    consoleLog(QStringLiteral("SET-CONFIG result "));
    const InitChannelReading reading = readInitChannelAnswer(answer);
    if (!reading.settings) {
        consoleLog(QStringLiteral("SET-CONFIG error: ") + reading.problem);
        _settings = Settings::failed;
        ToastHelper::showError(this, capture_texts::settingsFailed());
        return;
    }
    const TarskSettings& settings = *reading.settings;
    AppConfig::instance().setConfigTarsk(settings.url, settings.tokenKey, settings.csrfToken);
    _settings = Settings::received;
}

bool CaptureFrontID::readyToCapture() {
    switch (_settings) {
        case Settings::received:
            return true;
        case Settings::pending:
            return false;
        case Settings::failed:
            break;
    }
    // The settings of the host's settings message still serve when they name a service;
    // otherwise a press asks the host again.
    if (isAbsoluteHttpsAddress(AppConfig::instance().tarskUrl().value_or(QString()))) {
        return true;
    }
    getConfig();
    return false;
}

void CaptureFrontID::onBackPressed() {
    if (!beginBackAction()) {
        return;
    }
    disposeCamera();
    dropKeyboardFocus();
    auto& model = StateModels::of<CaptureFrontIDNotifier>();
    model.setIsLoading(false);
    model.setIsCapturedFrontImage();
    leaveToWaitingScreen();
}

}  // namespace onboarding
