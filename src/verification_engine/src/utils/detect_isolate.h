// The detection worker: converts a camera frame, turns it upright on Android, and finds
// faces in the whole picture and in the capture window.
#pragma once

#include "verification_engine/src/utils/isolate_messages.h"
#include "verification_engine/src/utils/worker.h"

namespace verification_engine {

class DetectIsolate {
public:
    explicit DetectIsolate(const EngineEnvironment& env);

    void start() { _worker.start("InferenceIsolate"); }
    std::shared_ptr<Inbox<IsolateData>> sendPort() const { return _worker.sendPort(); }

    // One request, answered exactly once on its response port: a request that cannot be
    // served answers with no faces and no pictures.
    static DetectionAnswer serve(const EngineEnvironment& env, const IsolateData& request);

private:
    Worker<IsolateData> _worker;
};

}  // namespace verification_engine
