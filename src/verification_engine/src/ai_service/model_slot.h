// The interpreter of one model: either loaded from an asset in the background on the UI loop
// (the controllers' side), or borrowed by address from that side (the workers').
#pragma once

#include <functional>
#include <memory>

#include <QString>

#include "verification_engine/src/utils/engine_environment.h"

namespace verification_engine {

class ModelSlot {
public:
    explicit ModelSlot(ModelInterpreter* borrowed = nullptr) : _borrowed(borrowed) {}

    // None until loading has ended, and for good when it failed.
    ModelInterpreter* interpreter() const;
    // The same, logging "Interpreter not initialized" when there is none.
    ModelInterpreter* interpreterForRun(const LogSink& log) const;

    // Reads "assets/<modelPath>" and creates the interpreter once the UI loop turns; never
    // waited for, never retried. `check` may refuse a model that does not fit its caller.
    void loadInBackground(const EngineEnvironment& env, const QString& modelPath,
                          InterpreterOptions options,
                          std::function<void(const ModelInterpreter&)> check = {});

private:
    struct Owned {
        std::unique_ptr<ModelInterpreter> interpreter;
    };
    std::shared_ptr<Owned> _owned;
    ModelInterpreter* _borrowed;
};

}  // namespace verification_engine
