// Benchmarks and tools that need a Qt GUI application run on machines without a display (CI,
// a server): there they draw on the offscreen platform, as the tests do. Call before the
// application object is made; a platform chosen in the environment is kept.
#pragma once

#include <QtGlobal>

namespace platform {

inline void useOffscreenWithoutDisplay() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
}

}  // namespace platform
