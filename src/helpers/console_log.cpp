#include "helpers/console_log.h"

#include <cstdio>
#include <utility>

namespace onboarding {
namespace {

ConsoleLog::Sink& installedSink() {
    static ConsoleLog::Sink sink;
    return sink;
}

}  // namespace

void ConsoleLog::write(const QString& text) {
    if (const auto& sink = installedSink()) {
        sink(text);
        return;
    }
    // One write for the whole line: the sandbox and the host share the stream, and a line
    // written in pieces could be cut by theirs.
    const QByteArray line = text.toUtf8() + '\n';
    std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stderr);
    std::fflush(stderr);
}

ConsoleLog::Sink ConsoleLog::setSink(Sink sink) {
    return std::exchange(installedSink(), std::move(sink));
}

}  // namespace onboarding
