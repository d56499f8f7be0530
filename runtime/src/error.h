// One exception type for everything that is wrong with a model or a call. It never leaves the
// library: the C functions catch it and turn it into a status or a null result with a message.
#pragma once

#include <stdexcept>
#include <string>

namespace tflrt {

class RuntimeError : public std::runtime_error {
public:
    explicit RuntimeError(const std::string& message) : std::runtime_error(message) {}
};

[[noreturn]] inline void fail(const std::string& message) {
    throw RuntimeError(message);
}

inline void check(bool condition, const std::string& message) {
    if (!condition) {
        fail(message);
    }
}

}  // namespace tflrt
