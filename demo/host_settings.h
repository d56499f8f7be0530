// What the demo host tells the module of its own accord: the settings message it sends on
// "config"/"set_config" when it is given no --config file, and its answer to "init_channel".
#pragma once

#include <QByteArray>
#include <QString>

namespace demo {

// Where the sandbox's Tarsk service listens and the session tokens it accepts, as a host app
// holds them; an empty address when the sandbox did not start.
struct TarskAccess {
    QString url;
    QString tokenKey;
    QString csrfToken;
};

// The settings message that opens `screen`. Without a screen it opens "/step_one"; a screen
// named by --screen is a capture-mode route, so the message also names the liveness process.
QByteArray demoSettingsMessage(const QString& screen, const TarskAccess& tarsk);

// The JSON text that the demo answers "init_channel" with: the Tarsk address and tokens.
QString initChannelAnswer(const TarskAccess& tarsk);

}  // namespace demo
