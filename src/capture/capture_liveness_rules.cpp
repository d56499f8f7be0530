/*
 * Builds the liveness rules of the capture mode's face page. Prompts come from the string table by
 * key: a verdict name picks a prompt and whether the record control becomes ready, and the
 * head-turn step picks the next instruction. The rules are made on the first call, and every later
 * caller shares that one object.
 */
#include "capture/capture_liveness_rules.h"

#include "capture/capture_liveness_notifier.h"
#include "helpers/i18n_helper.h"

namespace onboarding {
namespace {

// The prompt of a face verdict, and whether it makes the record control ready (names compared
// exactly).
LivenessVerdict captureVerdict(const QString& name) {
    if (name == QLatin1String("MASK")) {
        return {captureLivenessText("capture_liveness_take_off_mask"), QString(), false};
    }
    if (name == QLatin1String("COVER") || name == QLatin1String("HAND")) {
        return {captureLivenessText("capture_liveness_face_covered"), QString(), false};
    }
    if (name == QLatin1String("SUNGLASSES")) {
        return {captureLivenessText("capture_liveness_take_off_sunglasses"), QString(), false};
    }
    if (name == QLatin1String("TWO_FACE")) {
        return {captureLivenessText("capture_liveness_two_face"), QString(), false};
    }
    if (name == QLatin1String("SMALL_FACE")) {
        return {captureLivenessText("capture_liveness_move_face_closer"), QString(), false};
    }
    // VALID is the only name whose third field is true, so no other verdict readies the record
    // control.
    if (name == QLatin1String("VALID")) {
        return {captureLivenessText("capture_liveness_click_button_record"), QString(), true};
    }
    if (name == QLatin1String("NO_FACE")) {
        return {captureLivenessText("capture_liveness_put_face_into_frame"), QString(), false};
    }
    // Any other name, including one that differs only in case such as "valid", falls through to a
    // default-constructed verdict.
    return {};
}

QString captureStepPrompt(int step) {
    switch (step) {
        case LivenessHeadTurnSteps::kFacing:
            return captureLivenessText("capture_liveness_turn_face_left");
        case LivenessHeadTurnSteps::kLeftSeen:
            return captureLivenessText("capture_liveness_turn_face_right");
        case LivenessHeadTurnSteps::kRightSeen:
            // The string table's key ends with a blank.
            return captureLivenessText("capture_liveness_keep_face_still ");
        default:
            // A negative step asks to centre the face; any other unlisted step gives an empty
            // prompt.
            return step < 0 ? captureLivenessText("capture_liveness_face_center") : QString();
    }
}

LivenessRules makeRules() {
    LivenessRules rules;
    rules.start = LivenessRules::Start::onTap;
    rules.failure = LivenessRules::Failure::startsOver;
    // The record control shows "recording" from the tap on.
    rules.states = {.waitingForFace = CaptureLivenessNotifier::kNotReady,
                    .faceReady = CaptureLivenessNotifier::kReady,
                    .startingRecording = CaptureLivenessNotifier::kRecording,
                    .recording = CaptureLivenessNotifier::kRecording,
                    .uploading = CaptureLivenessNotifier::kProcessing};
    // The face picture for the host comes from the video's own time.
    rules.headTurnsUntilTheFile = false;
    rules.verdict = captureVerdict;
    rules.stepPrompt = captureStepPrompt;
    rules.putFaceInFrame = [] {
        return captureLivenessText("capture_liveness_put_face_into_frame");
    };
    rules.processingVideo = [] { return captureLivenessText("processing_video"); };
    // An attempt that fails without a message of its own uses LivenessSession's kNotRecorded text.
    rules.defaultFailure = LivenessSession::kNotRecorded;
    return rules;
}

}  // namespace

// The key is read as Latin-1, which covers the plain ASCII keys passed in this file.
QString captureLivenessText(const char* key) {
    return I18NHelper::getString(QString::fromLatin1(key));
}

const LivenessRules& captureLivenessRules() {
    // A function-local static is built once, on first use, with thread-safe initialisation by the
    // language's rules; none of its lambdas capture anything, so it holds no dangling state.
    static const LivenessRules rules = makeRules();
    return rules;
}

}  // namespace onboarding
