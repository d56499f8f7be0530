// Reading the host's settings message, the argument of "set_config" on channel "config": a JSON
// text holding one object. No key is required and JSON null counts as absent; a text key holding
// another JSON type fails the whole message. "logo_ratio" never fails: a number is taken as a
// real, absent or null stays none, anything else becomes 1.0.
#pragma once

#include <QString>
#include <optional>

#include "helpers/app_config.h"
#include "platform/host_bridge/host_value.h"

namespace onboarding {

struct SetConfigMessage {
    ConfigValues values;
    // The route that replaces the waiting screen: "screen_id", or "/step_one" when absent or empty.
    QString targetRoute;
    // The message re-encoded without "tarsk_token_key" and "tarsk_xcsrf_token", each text cut and
    // the line escaped, for the log.
    QString loggableText;
};

struct SetConfigParse {
    // Set once the argument was found to be a JSON object text, also when a key failed later.
    std::optional<QString> loggableText;
    std::optional<SetConfigMessage> message;
    QString error;  // why the message was refused, when it was
};

SetConfigParse parseSetConfigArgument(const platform::HostValue& argument);

}  // namespace onboarding
