/*
 * Serves liveness requests on the worker, sending each answer a request produces to its response
 * port.
 */
#include "verification_engine/src/utils/face_liveness_isolate.h"

#include "verification_engine/src/ai_service/face_liveness.h"

namespace verification_engine {

FaceLivenessIsolate::FaceLivenessIsolate(const EngineEnvironment& env)
    : _worker(env, [env](const FaceLivenessIsolateData& request) {
          // The sender's isRecog stays set until an answer arrives; serve returns at least one
          // answer per request.
          for (LivenessAnswer& answer : serve(env, request)) {
              if (request.responsePort) {
                  request.responsePort->send(std::move(answer));
              }
          }
      }) {}

std::vector<LivenessAnswer> FaceLivenessIsolate::serve(const EngineEnvironment& env,
                                                       const FaceLivenessIsolateData& request) {
    // One answer without scores even when no face is listed, so the sender still hears back.
    if (request.faces.empty()) {
        return {LivenessAnswer{std::nullopt, request.image}};
    }
    std::vector<LivenessAnswer> answers;
    // Each listed face runs the model once on the same whole window image; the face's position is
    // not used.
    for (std::size_t i = 0; i < request.faces.size(); ++i) {
        LivenessAnswer answer{std::nullopt, request.image};
        try {
            FaceLiveness liveness(env, interpreterAt(request.interpreterAddress));
            if (auto scores = liveness.predict(request.image)) {
                answer.scores = std::vector<double>(scores->begin(), scores->end());
            }
        } catch (const std::exception& error) {
            env.print(std::string("Error in face liveness: ") + error.what());
        }
        answers.push_back(std::move(answer));
    }
    return answers;
}

}  // namespace verification_engine
