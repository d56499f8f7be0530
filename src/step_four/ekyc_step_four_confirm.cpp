#include "step_four/ekyc_step_four_confirm.h"

namespace onboarding {

EKycStepFourConfirm::EKycStepFourConfirm(QWidget* parent) : QWidget(parent) {}

}  // namespace onboarding
