/*
 * Runs every step request. The verb picks the ApiHelper call, and one answer handler turns the
 * exchange into either a JSON object or an ApiError for the caller. A transport failure passes its
 * own error on unchanged. A status other than 200 opens the retry-later toast on the screen and
 * reports a status error. A body that does not parse reports a decoding error carrying the
 * parser's text.
 */
#include "apis/step_api_call.h"

#include <QPointer>

#include "apis/api_helper.h"
#include "helpers/toast_helper.h"

namespace onboarding {

void sendStepRequest(QWidget* context, StepVerb verb, const QString& path,
                     const std::optional<QString>& body, ApiCallback<Json> done) {
    // The handler keeps a QPointer rather than the raw pointer, so it holds null if the widget is
    // destroyed before the answer arrives.
    QPointer<QWidget> screen(context);
    auto onAnswer = [screen, done = std::move(done)](ApiResult<HttpAnswer> result) {
        if (!result.ok()) {
            done(result.error());
            return;
        }
        const HttpAnswer& answer = result.value();
        // Only exactly 200 passes; a 201 or a 204 also takes the toast-and-error path.
        if (answer.statusCode != 200) {
            ToastHelper::show(screen, ApiHelper::kRetryLaterMessage);
            done(ApiError(ApiError::Kind::status, ApiHelper::kRetryLaterMessage));
            return;
        }
        std::optional<Json> object;
        try {
            object = parseJsonObject(answer.body);
        } catch (const DecodeError& error) {
            done(ApiError(ApiError::Kind::decoding, QString::fromStdString(error.what())));
            return;
        }
        // done runs outside the try block, so the catch covers parsing alone.
        done(std::move(*object));
    };
    const ApiHelper helper;
    switch (verb) {
        case StepVerb::post:
            helper.post(context, path, body, std::move(onAnswer));
            break;
        case StepVerb::get:
            helper.get(context, path, std::move(onAnswer));
            break;
        case StepVerb::getNoLog:
            helper.getNoLog(context, path, std::move(onAnswer));
            break;
    }
}

}  // namespace onboarding
