/*
 * Validates the host's "init_channel" answer before anything in it is used. It must be a success
 * holding text, within the total byte limit and a JSON object. Then each of the three Tarsk
 * members is read by readText. Any failure returns no settings and a problem text that names a key
 * or a limit but never the answer itself.
 */
#include "capture/init_channel_answer.h"

#include "apis/models/json_fields.h"

namespace onboarding {
namespace {

InitChannelReading refused(QString problem) {
    return {std::nullopt, std::move(problem)};
}

// One member: a text within `limit` bytes, or none for null and absent; false for any other.
bool readText(const Json& object, const char* key, qsizetype limit, OptionalText& value,
              QString& problem) {
    // Absent and null members both leave the setting empty and count as valid.
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) {
        value.reset();
        return true;
    }
    if (!it->is_string()) {
        problem = QStringLiteral("the settings are not a JSON object of texts");
        return false;
    }
    const auto& text = it->get_ref<const std::string&>();
    // The limit counts UTF-8 bytes of the decoded string, not UTF-16 units.
    if (static_cast<qsizetype>(text.size()) > limit) {
        // Only the key and the limit go into the problem, never the value.
        problem = QStringLiteral("%1 is longer than %2 bytes").arg(QLatin1String(key)).arg(limit);
        return false;
    }
    value = QString::fromStdString(text);
    return true;
}

}  // namespace

InitChannelReading readInitChannelAnswer(const platform::HostAnswer& answer) {
    if (!answer.isSuccess() || !answer.value().isText()) {
        return refused(QStringLiteral("the host gave no settings text"));
    }
    const QString& text = answer.value().toText();
    // Every UTF-16 unit is at least one byte of UTF-8, so a text this long is too long in bytes.
    if (text.size() > kInitChannelAnswerLimit) {
        return refused(
            QStringLiteral("the settings are longer than %1 bytes").arg(kInitChannelAnswerLimit));
    }
    const QByteArray bytes = text.toUtf8();
    // The byte check is still needed. For example, 33,000 units of "Đ" pass the unit check, but at
    // 2 bytes each they make 66,000 bytes, above 65,536.
    if (bytes.size() > kInitChannelAnswerLimit) {
        return refused(
            QStringLiteral("the settings are longer than %1 bytes").arg(kInitChannelAnswerLimit));
    }
    Json object;
    try {
        // A valid JSON text that is not an object, such as "[1]", is refused here too.
        object = parseJsonObject(bytes);
    } catch (const DecodeError&) {
        return refused(QStringLiteral("the settings are not a JSON object of texts"));
    }
    TarskSettings settings;
    QString problem;
    // The checks stop at the first bad member, and its problem is the one reported; settings
    // already read are discarded.
    if (!readText(object, "tarsk_url", kTarskUrlLimit, settings.url, problem) ||
        !readText(object, "tarsk_token_key", kTarskTokenLimit, settings.tokenKey, problem) ||
        !readText(object, "tarsk_xcsrf_token", kTarskTokenLimit, settings.csrfToken, problem)) {
        return refused(problem);
    }
    // An empty problem goes with accepted settings.
    return {std::move(settings), {}};
}

}  // namespace onboarding
