/*
 * Turns the host's settings argument into a SetConfigParse: either an error text, or a
 * SetConfigMessage plus a loggable copy of the settings. parseSetConfigArgument checks, in this
 * order, the argument's type, its nesting depth, that it is JSON and that it is an object. It
 * builds the log line from a copy without the two token keys, then reads each text key through
 * readText and the logo ratio through readLogoRatio. A bad text key stops parsing, but the
 * loggable text is already set by then.
 */
#include "splash/set_config_message.h"

#include "apis/log_masking.h"
#include "app/route_names.h"
#include "platform/json_nesting/json_nesting.h"

#include <nlohmann/json.hpp>
#include <vector>

namespace onboarding {
namespace {

using Json = nlohmann::ordered_json;

// Compact output with no indent. Bytes that are not valid UTF-8 are replaced rather than making
// dump throw.
QString toQString(const Json& json) {
    return QString::fromStdString(json.dump(-1, ' ', false, Json::error_handler_t::replace));
}

// The message as the log shows it: each text cut on its own, so that a huge value leaves the keys
// after it in the line, and the whole line made loggable (the JSON text escapes only C0).
QString loggableMessage(Json message) {
    // An explicit stack instead of recursion. Only string values are rewritten in place, never the
    // structure, so the stored child pointers stay valid.
    std::vector<Json*> pending{&message};
    while (!pending.empty()) {
        Json* node = pending.back();
        pending.pop_back();
        if (node->is_string()) {
            const QString text = QString::fromStdString(node->get_ref<const std::string&>());
            *node = cutLoggedText(text, kLoggedSettingLimit).toStdString();
        } else if (node->is_structured()) {
            // Iterating an object yields its values, so object keys are never cut; only the texts
            // under them are.
            for (Json& child : *node) {
                pending.push_back(&child);
            }
        }
    }
    return loggableText(toQString(message));
}

// Reads a text key; false when it holds another JSON type.
bool readText(const Json& object, const char* key, OptionalText& out) {
    const auto it = object.find(key);
    // A missing key and an explicit null both give an empty optional and count as valid.
    if (it == object.end() || it->is_null()) {
        out.reset();
        return true;
    }
    if (!it->is_string()) {
        return false;
    }
    out = QString::fromStdString(it->get<std::string>());
    return true;
}

std::optional<double> readLogoRatio(const Json& object) {
    const auto it = object.find("logo_ratio");
    if (it == object.end() || it->is_null()) {
        return std::nullopt;
    }
    // Integer and floating-point values are both read as double, so 2 gives 2.0.
    if (it->is_number()) {
        return it->get<double>();
    }
    // Any other type, such as a string or a bool, gives 1.0 instead of an error.
    return 1.0;
}

// Lists and objects nested this deep are no settings message; the JSON reader and writer work
// recursively, so deeper nesting would exhaust the stack instead of failing cleanly.
constexpr int kMaxNesting = 64;

bool nestsTooDeep(const std::string& text) {
    return platform::jsonNestsDeeperThan(text, kMaxNesting);
}

}  // namespace

SetConfigParse parseSetConfigArgument(const platform::HostValue& argument) {
    SetConfigParse result;
    // A null argument is read as empty text, which the parse below rejects as not JSON.
    if (!argument.isText() && !argument.isNull()) {
        result.error = QStringLiteral("the settings message must be a text");
        return result;
    }
    const std::string text = argument.isText() ? argument.toText().toStdString() : std::string();
    // The depth is checked on the raw text, before the parser ever sees it.
    if (nestsTooDeep(text)) {
        result.error = QStringLiteral("the settings message nests too deep");
        return result;
    }
    // Exceptions are turned off, so malformed input gives a discarded value instead of throwing.
    Json json = Json::parse(text, nullptr, false);
    if (json.is_discarded()) {
        result.error = QStringLiteral("the settings message is not JSON");
        return result;
    }
    if (!json.is_object()) {
        result.error = QStringLiteral("the settings message is not a JSON object");
        return result;
    }
    // The tokens are removed only from this copy. Erasing a key that is absent does nothing, and
    // the tokens are still read from json below.
    Json loggable = json;
    loggable.erase("tarsk_token_key");
    loggable.erase("tarsk_xcsrf_token");
    result.loggableText = loggableMessage(std::move(loggable));

    SetConfigMessage message;
    message.loggableText = *result.loggableText;
    ConfigValues& v = message.values;
    OptionalText screenId;
    // Each entry points into the message's values, or into the local screenId. The table's order
    // decides which bad key is reported when several are wrong.
    const std::pair<const char*, OptionalText*> textKeys[] = {
        {"partner_code", &v.partnerCode},
        {"color", &v.color},
        {"device_type", &v.deviceType},
        {"logo", &v.logo},
        {"referral_code", &v.referralCode},
        {"campaign_id", &v.campaignId},
        {"env", &v.env},
        {"screen_id", &screenId},
        {"tarsk_url", &v.tarskUrl},
        {"tarsk_token_key", &v.tarskTokenKey},
        {"tarsk_xcsrf_token", &v.tarskXCsrfToken},
        {"faceIdType", &v.faceIdType},
        {"liveness_type", &v.livenessType},
        {"language", &v.language},
        {"adjustAdid", &v.adjustAdid},
        {"adjustNetworkName", &v.adjustNetworkName},
        {"adjustCampaignName", &v.adjustCampaignName},
        {"adjustTrackerName", &v.adjustTrackerName},
        {"adjustAdgroupName", &v.adjustAdgroupName},
        {"adjustCreativeName", &v.adjustCreativeName},
    };
    // The first key holding a non-text value ends the parse, and its name goes into the error.
    for (const auto& [key, field] : textKeys) {
        if (!readText(json, key, *field)) {
            result.error = QStringLiteral("the setting \"%1\" must be a text").arg(key);
            return result;
        }
    }
    v.logoRatio = readLogoRatio(json);
    // A missing or empty screen_id opens step one; for example "screen_id": "/otp_step_one"
    // becomes the target route as given.
    message.targetRoute = (screenId && !screenId->isEmpty()) ? *screenId : routes::kStepOne;
    result.message = std::move(message);
    return result;
}

}  // namespace onboarding
