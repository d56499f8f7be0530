// The module's one console sink. Every log line of the module goes through here, so that the
// lines keep their exact text and tests can read them back.
//
// Module code calls `onboarding::consoleLog(text)`. By default a line goes to stderr (the demo
// keeps stdout for the host protocol). A test installs a sink with `ConsoleLog::setSink` (or the
// RAII `test_support::LogCapture`) and restores stderr with `ConsoleLog::setSink(nullptr)`.
// Lines must never carry a session token, a Tarsk token or a one-time password. A text that
// comes from outside (a service's answer, a host's setting or call) goes in through
// `loggableText`, `maskedBody` or `maskedAddress` (apis/log_masking.h), so that it cannot break
// its line or fill the log.
#pragma once

#include <QString>
#include <functional>

namespace onboarding {

class ConsoleLog {
public:
    using Sink = std::function<void(const QString& line)>;

    // One call is one log entry; a text with line breaks is written as it stands.
    static void write(const QString& text);
    // nullptr restores stderr. Returns the sink that was installed before.
    static Sink setSink(Sink sink);
};

inline void consoleLog(const QString& text) {
    ConsoleLog::write(text);
}

}  // namespace onboarding
