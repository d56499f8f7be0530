// Feeds arbitrary bytes to every answer decoder and to the log masking: each must either
// return a record or throw DecodeError, never crash or throw anything else.
#include <QByteArray>
#include <cstddef>
#include <cstdint>

#include "apis/log_masking.h"
#include "apis/models/response/base_response_model.h"
#include "apis/models/response/capture_back_response_model.h"
#include "apis/models/response/capture_front_response_model.h"
#include "apis/models/response/capture_id_model.h"
#include "apis/models/response/capture_liveness_response_model.h"
#include "apis/models/response/card_info_response_model.h"
#include "apis/models/response/dao_response_model.h"
#include "apis/models/response/finish_response_model.h"
#include "apis/models/response/lead_info_response_model.h"
#include "apis/models/response/lead_info_response_model41.h"
#include "apis/models/response/province_response_model.h"
#include "apis/models/response/search_special_account_response_model.h"
#include "apis/models/response/select_account_response_model.h"
#include "apis/models/response/step_one_confirm_otp_response_model.h"
#include "apis/models/response/step_one_response_model.h"
#include "apis/models/response/step_two_un_select_special_account_response_modal.h"

namespace {

using namespace onboarding;

// Only DecodeError is caught here; any other exception escapes and ends the run as a crash.
template <typename Record>
void tryDecode(const Json& object) {
    try {
        Record::fromJson(object);
    } catch (const DecodeError&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray body(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    (void)maskedBody(body);
    // Bytes that are not a JSON object stop the run early, but only after the masking has already
    // seen them.
    Json object;
    try {
        object = parseJsonObject(body);
    } catch (const DecodeError&) {
        return 0;
    }
    // Each decoder gets the same parsed object, and one decoder's DecodeError does not keep the
    // later decoders from running.
    tryDecode<BaseResponseModel>(object);
    tryDecode<CaptureFrontResponseModel>(object);
    tryDecode<CaptureBackResponseModel>(object);
    tryDecode<CaptureLivenessResponseModel>(object);
    // For this record, and for the card and finish records below, the decoded value is also
    // encoded back, so the encoders run on whatever their decoder accepted.
    try {
        (void)CaptureFrontIDModel::fromJson(object).toJson();
    } catch (const DecodeError&) {
    }
    tryDecode<CaptureBackIDModel>(object);
    tryDecode<StepOneResponseModel>(object);
    tryDecode<StepOneConfirmOTPResponseModel>(object);
    tryDecode<SearchSpecialAccountResponseModel>(object);
    tryDecode<SelectAccountResponseModel>(object);
    tryDecode<StepTwoUnSelectSpecialAccountResponseModal>(object);
    tryDecode<LeadInfoResponseModel41>(object);
    tryDecode<LeadInfoResponseModel>(object);
    tryDecode<DAOResponseModel>(object);
    tryDecode<ProvinceResponseModel>(object);
    try {
        const CardInfoResponseModel cards = CardInfoResponseModel::fromJson(object);
        (void)cards.toJson();
    } catch (const DecodeError&) {
    }
    try {
        (void)FinishResponseModel::fromJson(object).toJsonString();
    } catch (const DecodeError&) {
    }
    // Always 0, the value libFuzzer expects from a run that did not crash.
    return 0;
}
