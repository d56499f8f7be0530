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

template <typename Record>
void stepCall(QWidget* context, StepVerb verb, const QString& path,
              const std::optional<QString>& body, ApiCallback<Record> done) {
    sendStepRequest(context, verb, path, body, [done = std::move(done)](ApiResult<Json> object) {
        if (!object.ok()) {
            done(object.error());
            return;
        }
        try {
            done(Record::fromJson(object.value()));
        } catch (const DecodeError& error) {
            done(ApiError(ApiError::Kind::decoding, QString::fromStdString(error.what())));
        }
    });
}

}  // namespace onboarding
