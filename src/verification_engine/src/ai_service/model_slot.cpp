#include "verification_engine/src/ai_service/model_slot.h"

#include <exception>

namespace verification_engine {

ModelInterpreter* ModelSlot::interpreter() const {
    if (_borrowed != nullptr) {
        return _borrowed;
    }
    return _owned ? _owned->interpreter.get() : nullptr;
}

ModelInterpreter* ModelSlot::interpreterForRun(const LogSink& log) const {
    ModelInterpreter* ready = interpreter();
    if (ready == nullptr && log) {
        log("Interpreter not initialized");
    }
    return ready;
}

void ModelSlot::loadInBackground(const EngineEnvironment& env, const QString& modelPath,
                                 InterpreterOptions options,
                                 std::function<void(const ModelInterpreter&)> check) {
    _owned = std::make_shared<Owned>();
    // The task holds no owner of the dispatcher or of this slot: a slot dropped before the
    // loop turns simply loads nothing.
    env.dispatcher->post([owned = std::weak_ptr<Owned>(_owned), assets = env.assets,
                          factory = env.interpreters, log = env.log,
                          name = QStringLiteral("assets/") + modelPath, options,
                          check = std::move(check)] {
        const auto slot = owned.lock();
        if (!slot) {
            return;
        }
        try {
            if (!assets || !factory) {
                throw std::runtime_error("no asset loader or model runtime");
            }
            const QByteArray model = assets->loadAsset(name);
            std::unique_ptr<ModelInterpreter> interpreter;
            try {
                interpreter = factory->create(model, options);
            } catch (const std::exception& error) {
                // A GPU delegate can be made and still fail once the interpreter applies it
                // (a driver that refuses the model's operations): the processor runs every
                // model, so the card model is not lost for the whole screen.
                if (!options.gpuDelegate) {
                    throw;
                }
                if (log) {
                    log(std::string("GPU delegate failed, running on the processor: ") +
                        error.what());
                }
                InterpreterOptions onProcessor = options;
                onProcessor.gpuDelegate.reset();
                interpreter = factory->create(model, onProcessor);
            }
            if (check) {
                check(*interpreter);
            }
            slot->interpreter = std::move(interpreter);
        } catch (const std::exception& error) {
            if (log) {
                log(std::string("Error while creating interpreter: ") + error.what());
            }
        }
    });
}

}  // namespace verification_engine
