#include "step_three/liveness_video_upload.h"

#include "apis/api_helper.h"
#include "apis/models/response/capture_liveness_response_model.h"
#include "helpers/mounted.h"

namespace onboarding {

LivenessUploadOutcome judgeLivenessAnswer(const HttpAnswer& answer) {
    LivenessUploadOutcome outcome;
    std::optional<CaptureLivenessResponseModel> model;
    try {
        model = CaptureLivenessResponseModel::fromJson(parseJsonObject(answer.body));
    } catch (const DecodeError&) {
        // Not the liveness answer (not JSON, or cut short): a refusal that the customer hears of
        // in the client's own words for a failed exchange, not as a face that was not seen.
    }
    outcome.message = model ? model->message : ApiHelper::kRetryMessage;
    outcome.kind = answer.statusCode == 200 && model && model->status == QLatin1String("SUCCESS")
                       ? LivenessUploadOutcome::Kind::accepted
                       : LivenessUploadOutcome::Kind::refused;
    return outcome;
}

void uploadLivenessVideo(QObject* context, const QString& videoPath,
                         std::function<void(LivenessUploadOutcome)> done) {
    QPointer<QObject> guard(context);
    ApiHelper().uploadVideo(
        context, videoPath, [guard, done = std::move(done)](ApiResult<HttpAnswer> result) {
            if (!isMounted(guard.data())) {
                return;
            }
            if (!result.ok()) {
                done({LivenessUploadOutcome::Kind::unreadable, result.error().message()});
                return;
            }
            done(judgeLivenessAnswer(result.value()));
        });
}

}  // namespace onboarding
