/*
 * Reads the liveness answer's envelope. "data" still passes through Data::fromJson, which checks
 * two text keys and returns an empty Data.
 */
#include "apis/models/response/capture_liveness_response_model.h"

namespace onboarding {

CaptureLivenessResponseModel::Data CaptureLivenessResponseModel::Data::fromJson(const Json& json) {
    const JsonFields fields(json);
    fields.test<QString>("issueDate");
    fields.test<QString>("issueLoc");
    return {};
}

CaptureLivenessResponseModel CaptureLivenessResponseModel::fromJson(const Json& json) {
    const JsonFields fields(json);
    CaptureLivenessResponseModel model;
    // A local is needed because the model has no data member to hold it.
    Data ignored;
    fields.read("data", ignored);
    model.readEnvelope(fields);
    return model;
}

}  // namespace onboarding
