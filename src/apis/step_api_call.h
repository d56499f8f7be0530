// What every step call does: send through `ApiHelper`, refuse an HTTP status other than 200
// with the plain toast, decode the body with the answer record.
#pragma once

#include <QString>
#include <QWidget>
#include <optional>

#include "apis/api_result.h"
#include "apis/models/json_fields.h"

namespace onboarding {

enum class StepVerb { post, get, getNoLog };

// The shared part: the exchange, the status check and the JSON object of the body.
void sendStepRequest(QWidget* context, StepVerb verb, const QString& path,
                     const std::optional<QString>& body, ApiCallback<Json> done);

// The record of an answer's JSON object, or the error that stopped it.
template <typename Record>
ApiResult<Record> decodeStepAnswer(const ApiResult<Json>& object) {
    if (!object.ok()) {
        return object.error();
    }
    try {
        return Record::fromJson(object.value());
    } catch (const DecodeError& error) {
        return ApiError(ApiError::Kind::decoding, QString::fromStdString(error.what()));
    }
}

template <typename Record>
void stepCall(QWidget* context, StepVerb verb, const QString& path,
              const std::optional<QString>& body, ApiCallback<Record> done) {
    // Decoded before the caller hears anything, so that whatever the caller throws is its own
    // and never taken for a decoding error that would call it a second time.
    sendStepRequest(context, verb, path, body, [done = std::move(done)](ApiResult<Json> object) {
        done(decodeStepAnswer<Record>(object));
    });
}

}  // namespace onboarding
