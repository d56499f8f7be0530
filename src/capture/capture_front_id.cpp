#include "capture/capture_front_id.h"

#include "apis/api_tarsk_helper.h"
#include "apis/models/json_fields.h"
#include "app/state_models.h"
#include "capture/capture_front_id_notifier.h"
#include "capture/capture_host.h"
#include "capture/capture_texts.h"
#include "helpers/app_config.h"
#include "helpers/console_log.h"
#include "helpers/host_call.h"
#include "helpers/toast_helper.h"

namespace onboarding {
namespace {

// One member of the settings answer: a text, or none for null and absent; false for any other
// type.
bool readText(const Json& object, const char* key, OptionalText& value) {
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) {
        value.reset();
        return true;
    }
    if (!it->is_string()) {
        return false;
    }
    value = QString::fromStdString(it->get<std::string>());
    return true;
}

}  // namespace

CaptureFrontID::CaptureFrontID(std::vector<platform::CameraDescription> cameras, QWidget* parent)
    : CaptureCardPage(true, std::move(cameras), parent) {
    setObjectName(QStringLiteral("capture_front_id"));
    getConfig();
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
    OptionalText url;
    OptionalText tokenKey;
    OptionalText csrfToken;
    bool ok = answer.isSuccess() && answer.value().isText();
    if (!ok) {
        consoleLog(QStringLiteral("SET-CONFIG error: the host gave no settings text"));
    } else {
        try {
            const Json object = parseJsonObject(answer.value().toText().toUtf8());
            ok = readText(object, "tarsk_url", url) &&
                 readText(object, "tarsk_token_key", tokenKey) &&
                 readText(object, "tarsk_xcsrf_token", csrfToken);
        } catch (const DecodeError&) {
            ok = false;
        }
        if (!ok) {
            consoleLog(
                QStringLiteral("SET-CONFIG error: the settings are not a JSON object "
                               "of texts"));
        }
    }
    if (!ok) {
        _settings = Settings::failed;
        ToastHelper::showError(this, capture_texts::settingsFailed());
        return;
    }
    AppConfig::instance().setConfigTarsk(url, tokenKey, csrfToken);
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
