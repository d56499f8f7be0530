/*
 * Builds, once, the rule set that step three's recording page hands to the shared liveness
 * session: a table from verdict names to a prompt and an analytics key, the state numbers of the
 * page's notifier, and fixed prompts and events. The rules are made on the first call of
 * ekycStepThreeLivenessRules, and every later call returns the same object, so a caller may keep
 * the reference.
 */
#include "step_three/ekyc_step_three_liveness_rules.h"

#include "step_three/ekyc_step_three_liveness.h"
#include "step_three/ekyc_step_three_liveness_notifier.h"

namespace onboarding {
namespace {

const QString kStepThreePutFaceInFrame = QStringLiteral("Đưa mặt vào khung hình");

// The prompt and the analytics key of a liveness verdict, by its name (compared exactly).
LivenessVerdict stepThreeVerdict(const QString& name) {
    if (name == QLatin1String("MASK")) {
        return {QStringLiteral("Hãy bỏ khẩu trang"), QStringLiteral("Face_covered"), false};
    }
    if (name == QLatin1String("COVER") || name == QLatin1String("HAND")) {
        // COVER and HAND share one prompt, and MASK, COVER, HAND and SUNGLASSES all report the
        // same Face_covered key.
        return {QStringLiteral("Khuôn mặt bị che"), QStringLiteral("Face_covered"), false};
    }
    if (name == QLatin1String("SUNGLASSES")) {
        return {QStringLiteral("Hãy bỏ kính"), QStringLiteral("Face_covered"), false};
    }
    if (name == QLatin1String("TWO_FACE")) {
        return {QStringLiteral("Nhiều khuôn mặt trong hình"), QStringLiteral("Many_Faces"), false};
    }
    if (name == QLatin1String("SMALL_FACE")) {
        return {QStringLiteral("Đưa mặt lại gần hơn"), QStringLiteral("Closer_Face"), false};
    }
    // VALID is the only name here whose third field is true, and it carries no analytics key.
    if (name == QLatin1String("VALID")) {
        return {QStringLiteral("Video sẽ tự động bắt đầu, vui lòng giữ nguyên khuôn mặt"),
                QString(), true};
    }
    if (name == QLatin1String("NO_FACE")) {
        return {kStepThreePutFaceInFrame, QStringLiteral("No_Face"), false};
    }
    // Any other name, an empty one included, gives a default-constructed verdict.
    return {};
}

LivenessRules makeRules() {
    LivenessRules rules;
    rules.start = LivenessRules::Start::afterCountdown;
    rules.failure = LivenessRules::Failure::waitsForRetry;
    // An accepted video puts the page back to the same number as waiting for a face, so after
    // acceptance the state alone looks like start-up.
    rules.states = {.waitingForFace = EKycStepThreeLivenessNotifier::kWaitingForFace,
                    .countingDown = EKycStepThreeLivenessNotifier::kStartCountdown,
                    .startingRecording = EKycStepThreeLivenessNotifier::kStartingRecording,
                    .recording = EKycStepThreeLivenessNotifier::kRecording,
                    .uploading = EKycStepThreeLivenessNotifier::kUploading,
                    .attemptFailed = EKycStepThreeLivenessNotifier::kAttemptFailed,
                    .accepted = EKycStepThreeLivenessNotifier::kWaitingForFace};
    // The page's state stays "recording" until the camera has handed over the file.
    rules.headTurnsUntilTheFile = true;
    rules.verdict = stepThreeVerdict;
    rules.stepPrompt = LivenessHeadTurnSteps::prompt;
    rules.putFaceInFrame = [] { return kStepThreePutFaceInFrame; };
    rules.processingVideo = [] { return QStringLiteral("Đang xử lý video"); };
    rules.verdictEvent = QStringLiteral("REGISTER_eKYC_OCR_CMND_BACK_precheck_fail");
    rules.defaultFailure = EKycStepThreeLiveness::kDefaultVideoError;
    rules.acceptedEvent = QStringLiteral("REGISTER_eKYC_VIDEO");
    rules.acceptedPrompt = QStringLiteral("Thành công");
    return rules;
}

}  // namespace

const LivenessRules& ekycStepThreeLivenessRules() {
    // A function-local static: made on the first call and kept until the program exits.
    static const LivenessRules rules = makeRules();
    return rules;
}

}  // namespace onboarding
