/*
 * Turns detection verdicts into head-turn steps and maps each step to the page's prompt text.
 */
#include "components/liveness_head_turn_steps.h"

namespace onboarding {

LivenessHeadTurnSteps::Verdict LivenessHeadTurnSteps::onDetection(bool isValid, double percent) {
    Verdict verdict{_step, false};
    // Invalid detections, and any detection once step 3 is reached, leave the step alone. At step
    // 1, percent 60 gives 3, and a later -70 still keeps 3.
    if (isValid && _step < kRightSeen) {
        if (percent < -kTurnThreshold) {
            _step = kLeftSeen;
        } else if (percent > kTurnThreshold) {
            _step = kRightSeen;
        } else {
            _step = kFacing;
            verdict.facing = true;
        }
    }
    return verdict;
}

QString LivenessHeadTurnSteps::prompt(int step) {
    if (step < 0) {
        return QStringLiteral("Đưa mặt vào giữa khung hình");
    }
    switch (step) {
        case kFacing:
            return QStringLiteral("Quay sang trái");
        case kLeftSeen:
            return QStringLiteral("Quay sang phải");
        case kRightSeen:
            return QStringLiteral("Giữ nguyên khuôn mặt");
        default:
            return QString();
    }
}

}  // namespace onboarding
