// The liveness worker: classifies the capture-window image with the face liveness model.
#pragma once

#include "verification_engine/src/utils/isolate_messages.h"
#include "verification_engine/src/utils/worker.h"

namespace verification_engine {

class FaceLivenessIsolate {
public:
    explicit FaceLivenessIsolate(const EngineEnvironment& env);

    void start() { _worker.start("InferenceIsolate"); }
    std::shared_ptr<Inbox<FaceLivenessIsolateData>> sendPort() const { return _worker.sendPort(); }

    // The answers to one request: one without scores when it names no face, else one per
    // face; a failed run answers without scores.
    static std::vector<LivenessAnswer> serve(const EngineEnvironment& env,
                                             const FaceLivenessIsolateData& request);

private:
    Worker<FaceLivenessIsolateData> _worker;
};

}  // namespace verification_engine
