/*
 * Builds the face-cover classifier from ImageClassifier with timing logs on, loading its own model
 * or using one from elsewhere.
 */
#include "verification_engine/src/ai_service/face_liveness.h"

namespace verification_engine {

FaceLiveness::FaceLiveness(const EngineEnvironment& env) : ImageClassifier(env, nullptr, true) {
    if (env.platform->isAndroid()) {
        env.print("init model");
    }
    // No class count is given, so the load check accepts any number of float scores.
    slot().loadInBackground(env, modelPath, InterpreterOptions{},
                            [](const ModelInterpreter& interpreter) {
                                ImageClassifier::checkContract(interpreter, {});
                            });
}

FaceLiveness::FaceLiveness(const EngineEnvironment& env, ModelInterpreter* interpreter)
    : ImageClassifier(env, interpreter, true) {}

}  // namespace verification_engine
