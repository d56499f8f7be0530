#include "verification_engine/src/utils/engine_environment.h"

#include <cstdio>

namespace verification_engine {

LogSink consoleLog() {
    return [](const std::string& line) {
        // Standard error, so that a program printing results on standard output stays clean.
        std::fprintf(stderr, "%s\n", line.c_str());
        std::fflush(stderr);
    };
}

}  // namespace verification_engine
