// The state model of the fee page of step two: the fixed rows of the fee schedule.
#pragma once

#include <vector>

#include "app/change_notifier.h"
#include "step_two/fee_modal/fee_detail_model.h"

namespace onboarding {

class FeeDetailModalNotifier : public ChangeNotifier {
    Q_OBJECT
public:
    explicit FeeDetailModalNotifier(QObject* parent = nullptr) : ChangeNotifier(parent) {}

    const std::vector<FeeDetailModel>& lstFeeDetailModel() const { return _lstFeeDetailModel; }
    // Puts back the four rows of the schedule, so every opening of the page starts alike.
    void initLstFeeDetailModel();

private:
    std::vector<FeeDetailModel> _lstFeeDetailModel;
};

}  // namespace onboarding
