// Small helpers of the camera tests: answers caught into optionals, waiting on the event loop.
#pragma once

#include <QTest>

#include <optional>

#include "platform/camera/camera_controller.h"

namespace camera_test {

template <class T>
struct Caught {
    std::optional<T> value;
    int calls = 0;
    auto callback() {
        return [this](T v) {
            value = std::move(v);
            ++calls;
        };
    }
    bool wait(int ms = 5000) {
        return QTest::qWaitFor([this] { return calls > 0; }, ms);
    }
};

using CaughtStatus = Caught<platform::CameraStatus>;
using CaughtFile = Caught<platform::CameraFileResult>;

// Initialises a controller and waits; the test fails if it does not succeed.
inline bool initialise(platform::CameraController& controller) {
    CaughtStatus done;
    controller.initialize(done.callback());
    return done.wait() && done.value && !done.value->has_value();
}

inline QString errorCode(const platform::CameraStatus& status) {
    return status ? status->code : QString();
}

}  // namespace camera_test
