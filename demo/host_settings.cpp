/*
 * Builds the demo host's JSON texts: the settings message that opens a screen and the
 * "init_channel" answer, each getting its Tarsk fields from one shared helper.
 */
#include "demo/host_settings.h"

#include "platform/host_bridge/host_value_json.h"

namespace demo {
namespace {

void addTarsk(platform::Json& message, const TarskAccess& tarsk) {
    // An empty url leaves out all three Tarsk keys, tokens included, so the init_channel answer is
    // then an empty object.
    if (tarsk.url.isEmpty()) {
        return;
    }
    message["tarsk_url"] = tarsk.url.toStdString();
    message["tarsk_token_key"] = tarsk.tokenKey.toStdString();
    message["tarsk_xcsrf_token"] = tarsk.csrfToken.toStdString();
}

}  // namespace

QByteArray demoSettingsMessage(const QString& screen, const TarskAccess& tarsk) {
    // An empty screen gives screen_id "/step_one" and, below, no liveness_type.
    platform::Json message{{"partner_code", "DEMO"},
                           {"env", "dev"},
                           {"screen_id", screen.isEmpty() ? "/step_one" : screen.toStdString()},
                           {"language", "vi"}};
    if (!screen.isEmpty()) {
        // The sandbox's Tarsk service verifies a liveness video for this process.
        message["liveness_type"] = "OPEN_CARD";
    }
    addTarsk(message, tarsk);
    return platform::jsonToText(message);
}

QString initChannelAnswer(const TarskAccess& tarsk) {
    platform::Json answer = platform::Json::object();
    addTarsk(answer, tarsk);
    return QString::fromUtf8(platform::jsonToText(answer));
}

}  // namespace demo
