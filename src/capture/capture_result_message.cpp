/*
 * Builds the JSON texts of the "close_capture" message for a front result, a back result and a
 * liveness result. The two card variants share cardResult, which fills the card paths and answers
 * and leaves the liveness members empty; the liveness variant does the reverse. Members are set in
 * the order the host expects to read them, and each service answer is decoded with parseJson and
 * embedded as a JSON value.
 */
#include "capture/capture_result_message.h"

#include "app/route_names.h"

namespace onboarding {
namespace {

// Both values are stored as UTF-8 texts, so an empty QString becomes "" in the message rather than
// null.
Json pair(const char* firstKey, const QString& first, const char* secondKey,
          const QString& second) {
    Json map = Json::object();
    map[firstKey] = utf8(first);
    map[secondKey] = utf8(second);
    return map;
}

// A nullptr argument becomes JSON null, as in "back":null for a front result.
Json answers(Json front, Json back, Json liveness) {
    Json map = Json::object();
    map["front"] = std::move(front);
    map["back"] = std::move(back);
    map["liveness"] = std::move(liveness);
    return map;
}

QString cardResult(const QString& screenId, const QString& frontPath, const QString& backPath,
                   Json front, Json back) {
    Json message = Json::object();
    message["capture"] = pair("front", frontPath, "back", backPath);
    message["liveness"] = pair("video", QString(), "image", QString());
    message["screen_id"] = utf8(screenId);
    // Liveness data is always null for a card result.
    message["data"] = answers(std::move(front), std::move(back), nullptr);
    return toCompactText(message);
}

}  // namespace

QString frontCaptureResult(const QString& frontPath, const QByteArray& frontAnswer) {
    // The back path is empty and the back answer null. parseJson throws DecodeError if the front
    // answer is not JSON.
    return cardResult(routes::kCaptureFrontId, frontPath, QString(), parseJson(frontAnswer),
                      nullptr);
}

QString backCaptureResult(const QString& frontPath, const QByteArray& frontAnswer,
                          const QString& backPath, const QByteArray& backAnswer) {
    // The back of the card has no route of its own (it is pushed without a name), but the host
    // knows its results by this name.
    return cardResult(QStringLiteral("/capture_back_id"), frontPath, backPath,
                      parseJson(frontAnswer), parseJson(backAnswer));
}

QString livenessCaptureResult(const QString& videoPath, const QString& imagePath,
                              const QByteArray& livenessAnswer) {
    Json message = Json::object();
    message["capture"] = pair("front", QString(), "back", QString());
    // Here screen_id is set before liveness, so the member order in the output differs from the
    // card variant.
    message["screen_id"] = routes::kCaptureLiveness.toStdString();
    message["liveness"] = pair("video", videoPath, "image", imagePath);
    message["data"] = answers(nullptr, nullptr, parseJson(livenessAnswer));
    return toCompactText(message);
}

}  // namespace onboarding
