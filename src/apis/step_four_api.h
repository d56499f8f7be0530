// Step four: the final one-time password, the two forms, the lead record in its two shapes,
// the card catalogue, the referrer lookup and the province trees.
#pragma once

#include <QPointer>
#include <QWidget>

#include "apis/api_result.h"
#include "apis/models/request/four_point_one_request_model.h"
#include "apis/models/request/four_point_two_request_model.h"
#include "apis/models/response/base_response_model.h"
#include "apis/models/response/card_info_response_model.h"
#include "apis/models/response/dao_response_model.h"
#include "apis/models/response/finish_response_model.h"
#include "apis/models/response/lead_info_response_model.h"
#include "apis/models/response/lead_info_response_model41.h"
#include "apis/models/response/province_response_model.h"
#include "apis/models/response/step_one_response_model.h"

namespace onboarding {

class StepFourApi {
public:
    explicit StepFourApi(QWidget* context) : context(context) {}

    // These two use the context they are given, not the member.
    void registerOTPFinalStep(QWidget* context, ApiCallback<StepOneResponseModel> done) const;
    void stepFourConfirmOtp(QWidget* context, const QString& sessionToConfirmed, const QString& otp,
                            ApiCallback<FinishResponseModel> done) const;

    void submitFourPointOne(const FourPointOneRequestModel& request,
                            ApiCallback<BaseResponseModel> done) const;
    void submitFourPointTwo(const FourPointTwoRequestModel& request,
                            ApiCallback<BaseResponseModel> done) const;
    void getListCards(ApiCallback<CardInfoResponseModel> done) const;
    void getDAO(const QString& daoNumber, ApiCallback<DAOResponseModel> done) const;
    void getLeadInfo41(ApiCallback<LeadInfoResponseModel41> done) const;
    void getLeadInfo42(ApiCallback<LeadInfoResponseModel> done) const;
    void getProvinceHasBranch(ApiCallback<ProvinceResponseModel> done) const;
    void getProvinceNotHasBranch(ApiCallback<ProvinceResponseModel> done) const;

    QPointer<QWidget> context;
};

}  // namespace onboarding
