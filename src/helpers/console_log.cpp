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
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

ConsoleLog::Sink ConsoleLog::setSink(Sink sink) {
    return std::exchange(installedSink(), std::move(sink));
}

}  // namespace onboarding
