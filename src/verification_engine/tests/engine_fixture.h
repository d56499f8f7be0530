// An engine environment for tests: a manual UI loop, a clock the test moves, fake models
// served by asset name, a chosen platform and a captured console.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <string>
#include <vector>

#include <QFile>

#include "verification_engine/src/ai_service/card_liveness.h"
#include "verification_engine/src/ai_service/face_liveness.h"
#include "verification_engine/src/utils/engine_environment.h"
#include "verification_engine/tests/fake_models.h"

namespace verification_engine::testing {

class ManualClock final : public Clock {
public:
    std::chrono::steady_clock::time_point now() const override {
        return std::chrono::steady_clock::time_point(std::chrono::milliseconds(_ms.load()));
    }
    void advance(int ms) { _ms += ms; }

private:
    std::atomic<long long> _ms{1'000'000};
};

// Hands out "detector", "liveness" and "card" in place of the three model files; a model
// left out of `models` cannot be read.
class FakeAssets final : public AssetLoader {
public:
    QByteArray loadAsset(const QString& name) override {
        for (const auto& [path, model] : models) {
            if (name == QStringLiteral("assets/") + path) {
                return model;
            }
        }
        throw std::runtime_error("no asset " + name.toStdString());
    }
    QByteArray loadFile(const QString& path) override {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            throw std::runtime_error("cannot open " + path.toStdString());
        }
        return file.readAll();
    }

    std::vector<std::pair<QString, QByteArray>> models{{Detector::modelPath, "detector"},
                                                       {FaceLiveness::modelPath, "liveness"},
                                                       {CardLiveness::modelPath, "card"}};
};

class EngineTest : public ::testing::Test {
protected:
    EngineEnvironment environment() {
        EngineEnvironment env;
        env.dispatcher = dispatcher;
        env.assets = assets;
        env.interpreters = factory;
        env.platform = platform;
        env.clock = clock;
        env.log = [this](const std::string& line) {
            std::lock_guard lock(logMutex);
            logs.push_back(line);
        };
        return env;
    }

    int logCount(const std::string& prefix) {
        std::lock_guard lock(logMutex);
        int n = 0;
        for (const auto& line : logs) {
            n += line.rfind(prefix, 0) == 0 ? 1 : 0;
        }
        return n;
    }

    // Turns the UI loop until `done` holds or two seconds have passed.
    template <class Done>
    bool pumpUntil(Done done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            dispatcher->waitAndRun(5);
        }
        return true;
    }

    std::shared_ptr<ManualDispatcher> dispatcher = std::make_shared<ManualDispatcher>();
    std::shared_ptr<FakeAssets> assets = std::make_shared<FakeAssets>();
    std::shared_ptr<FakeModelFactory> factory = std::make_shared<FakeModelFactory>();
    std::shared_ptr<platform::FixedPlatform> platform = std::make_shared<platform::FixedPlatform>();
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    std::mutex logMutex;
    std::vector<std::string> logs;
};

}  // namespace verification_engine::testing
