// What the app lends the engine: its UI event loop, its assets, the model runtime, the
// platform it runs on, a clock and a console. One environment serves every controller.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "platform/platform_query.h"
#include "verification_engine/src/ai_service/model_interpreter.h"
#include "verification_engine/src/callback/ui_dispatcher.h"
#include "verification_engine/src/utils/asset_loader.h"

namespace verification_engine {

class Clock {
public:
    virtual ~Clock() = default;
    virtual std::chrono::steady_clock::time_point now() const = 0;
};

class SteadyClock final : public Clock {
public:
    std::chrono::steady_clock::time_point now() const override {
        return std::chrono::steady_clock::now();
    }
};

// Plain console lines without prefix; they never carry a secret.
using LogSink = std::function<void(const std::string& line)>;
LogSink consoleLog();

struct EngineEnvironment {
    std::shared_ptr<UiDispatcher> dispatcher;
    std::shared_ptr<AssetLoader> assets;
    std::shared_ptr<InterpreterFactory> interpreters = tfliteInterpreterFactory();
    std::shared_ptr<const platform::PlatformQuery> platform =
        std::make_shared<platform::FixedPlatform>();
    std::shared_ptr<const Clock> clock = std::make_shared<SteadyClock>();
    LogSink log = consoleLog();

    void print(const std::string& line) const {
        if (log) {
            log(line);
        }
    }
};

}  // namespace verification_engine
