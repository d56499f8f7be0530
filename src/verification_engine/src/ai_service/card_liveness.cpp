/*
 * Builds the identity card classifier. On Android it requests a GPU delegate with the settings
 * below, then loads the model in the background. Once the interpreter is loaded, it is checked
 * against cardModelClassCount.
 */
#include "verification_engine/src/ai_service/card_liveness.h"

#include "verification_engine/src/utils/card_validation_result_handle.h"

namespace verification_engine {

GpuDelegateSettings CardLiveness::gpuSettings() {
    return GpuDelegateSettings{
        .isPrecisionLossAllowed = 0,
        .inferencePreference = 0,  // fast single answer
        .inferencePriority1 = 2,   // minimum latency
        .inferencePriority2 = 0,
        .inferencePriority3 = 0,
        .experimentalFlags = 1,  // quantised models allowed
        .maxDelegatedPartitions = 1,
    };
}

CardLiveness::CardLiveness(const EngineEnvironment& env) : ImageClassifier(env, nullptr, false) {
    InterpreterOptions options;
    if (env.platform->isAndroid()) {
        options.gpuDelegate = gpuSettings();
    }
    // The check callback receives the loaded interpreter and compares it with the expected number
    // of card classes.
    slot().loadInBackground(env, modelPath, options, [](const ModelInterpreter& interpreter) {
        ImageClassifier::checkContract(interpreter, cardModelClassCount);
    });
}

}  // namespace verification_engine
