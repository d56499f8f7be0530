// Any bytes as the host's whole standard input: the line reader takes them from a pipe, in reads
// whose sizes the input chooses, and hands its lines to the JSON-line bridge as the demo does.
//
// The input's first byte picks the size of the writes (so that lines and line breaks fall across
// reads in every way), its second the line limit: the demo's own when it is a multiple of 64,
// else that byte modulo 64 (so that short inputs reach the limit too). The rest is the stream.
//
// What the reader delivers must be exactly the stream's lines: each line within the limit as
// written (a carriage return before its line break dropped), one report for each longer line,
// the last line without a line break included, then the end once. The bridge, handed each of
// them up to 256 KiB, writes at most one line for each, always a JSON object.
#include "platform/host_bridge/json_line_host_bridge.h"
#include "platform/host_bridge/line_reader.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QList>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <iterator>

namespace {

// A delivered line, or (`tooLong`) the report of a line past the limit.
struct Event {
    bool tooLong = false;
    QByteArray line;
    bool operator==(const Event&) const = default;
};

constexpr qsizetype kLongestLineForTheBridge = 256 * 1024;

void require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

// The lines a reader with that limit must deliver for the whole stream.
QList<Event> expectedEvents(const QByteArray& stream, qsizetype limit) {
    QList<Event> events;
    const QList<QByteArray> parts = stream.split('\n');
    for (qsizetype i = 0; i < parts.size(); ++i) {
        QByteArray line = parts[i];
        const bool last = i == parts.size() - 1;
        if (last && line.isEmpty()) {
            break;
        }
        if (line.endsWith('\r')) {
            line.chop(1);
        }
        events.append(line.size() > limit ? Event{true, {}} : Event{false, line});
    }
    return events;
}

qsizetype unread(int fd) {
    int count = 0;
    return ::ioctl(fd, FIONREAD, &count) == 0 ? count : -1;
}

void processEventsUntilRead(int readEnd) {
    while (unread(readEnd) > 0) {
        QCoreApplication::processEvents();
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** argv) {
    static int qtArgc = 1;
    static char* qtArgv[] = {(*argv)[0], nullptr};
    new QCoreApplication(qtArgc, qtArgv);  // lives as long as the process
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) {
        return 0;
    }
    const QByteArray stream(reinterpret_cast<const char*>(data + 2),
                            static_cast<qsizetype>(size - 2));
    static constexpr qsizetype kWriteSizes[] = {1, 2, 3, 7, 64, 4093, 65536, 1 << 20};
    // Long inputs in a few hundred writes at most, so that each run stays short.
    const qsizetype writeSize =
        std::max(kWriteSizes[data[0] % std::size(kWriteSizes)], stream.size() / 256 + 1);
    const qsizetype limit = data[1] % 64 == 0 ? platform::kMaxHostLineBytes : data[1] % 64;

    int fds[2];
    require(::pipe(fds) == 0);
    require(::fcntl(fds[1], F_SETFL, O_NONBLOCK) == 0);

    QList<Event> events;
    int ends = 0;
    std::size_t bridgeLines = 0;
    std::size_t bridgeInputs = 0;
    {
        platform::JsonLineHostBridge bridge([&](const QByteArray& out) {
            ++bridgeLines;
            const auto json = platform::Json::parse(out.begin(), out.end(), nullptr, false);
            require(json.is_object());
        });
        bridge.setMethodCallHandler("config",
                                    [](const platform::HostMethodCall&, platform::HostReply reply) {
                                        // The value itself is the other host-line fuzzer's concern;
                                        // a line at the limit is parsed once here, not echoed.
                                        reply(platform::HostAnswer::success());
                                    });
        // A pending call, so that answer lines have one to meet.
        bridge.invokeMethod("close", "close", {}, nullptr, [](const platform::HostAnswer&) {});
        bridgeLines = 0;

        platform::LineReader reader(fds[0], limit);
        QObject::connect(&reader, &platform::LineReader::lineRead, [&](const QByteArray& line) {
            require(ends == 0);
            events.append(Event{false, line});
            // Parsing a line of megabytes takes this instrumented build some twenty seconds, past
            // the fuzzer's limit for one input; how the bridge takes long lines is the host-line
            // target's concern, the reader's delivery of them this one's.
            if (line.size() <= kLongestLineForTheBridge) {
                ++bridgeInputs;
                bridge.receiveLine(line);
            }
        });
        QObject::connect(&reader, &platform::LineReader::lineTooLong, [&] {
            require(ends == 0);
            events.append(Event{true, {}});
            ++bridgeInputs;
            bridge.receiveOverlongLine();
        });
        QObject::connect(&reader, &platform::LineReader::finished, [&] { ++ends; });

        for (qsizetype at = 0; at < stream.size();) {
            const qsizetype piece = std::min(writeSize, stream.size() - at);
            const ssize_t written =
                ::write(fds[1], stream.constData() + at, static_cast<std::size_t>(piece));
            if (written < 0) {
                require(errno == EAGAIN || errno == EINTR);
            } else {
                at += written;
            }
            processEventsUntilRead(fds[0]);
        }
        ::close(fds[1]);
        while (ends == 0) {
            QCoreApplication::processEvents();
        }
        require(reader.atEnd());
        ::close(fds[0]);
    }
    require(ends == 1);
    require(events == expectedEvents(stream, limit));
    require(bridgeLines <= bridgeInputs);
    return 0;
}
