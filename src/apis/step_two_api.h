// Step two: search, hold and release of a preferred account number.
#pragma once

#include <QPointer>
#include <QWidget>

#include "apis/api_result.h"
#include "apis/models/request/search_special_account_request_model.h"
#include "apis/models/response/search_special_account_response_model.h"
#include "apis/models/response/select_account_response_model.h"
#include "apis/models/response/step_two_un_select_special_account_response_modal.h"

namespace onboarding {

// Client for the step-two calls. It keeps a guarded pointer to the screen, and each call answers
// through its callback.
class StepTwoApi {
public:
    explicit StepTwoApi(QWidget* context) : context(context) {}

    void searchSpecialAccount(const SearchSpecialAccountRequestModel& request,
                              ApiCallback<SearchSpecialAccountResponseModel> done) const;
    // isPhone goes into the hold request beside the number.
    void selectSpecialAccount(const QString& accountNumber, bool isPhone,
                              ApiCallback<SelectAccountResponseModel> done) const;
    // Takes no number, so the request carries no body; the answer has only the envelope.
    void uselectedSpecialAccount(
        ApiCallback<StepTwoUnSelectSpecialAccountResponseModal> done) const;

    // Not owned, and it becomes null when the widget is destroyed.
    QPointer<QWidget> context;
};

}  // namespace onboarding
