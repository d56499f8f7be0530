#include "platform/host_bridge/line_reader.h"

#include <QList>
#include <QPointer>
#include <QSocketNotifier>

#include <unistd.h>
#include <cerrno>

namespace platform {

LineReader::LineReader(int fd, QObject* parent) : QObject(parent), _fd(fd) {
    _notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(_notifier, &QSocketNotifier::activated, this, &LineReader::readAvailable);
}

LineReader::~LineReader() = default;

void LineReader::readAvailable() {
    char chunk[65536];
    // The notifier said the descriptor is readable, so this one read does not block.
    const ssize_t count = ::read(_fd, chunk, sizeof chunk);
    if (count < 0) {
        if (errno == EINTR || errno == EAGAIN) {
            return;
        }
        finish();
        return;
    }
    if (count == 0) {
        finish();
        return;
    }
    _buffer.append(chunk, count);
    QList<QByteArray> lines;
    qsizetype start = 0;
    for (qsizetype end = _buffer.indexOf('\n'); end >= 0; end = _buffer.indexOf('\n', start)) {
        QByteArray line = _buffer.mid(start, end - start);
        if (line.endsWith('\r')) {
            line.chop(1);
        }
        lines.append(line);
        start = end + 1;
    }
    _buffer.remove(0, start);
    // A receiver may delete this reader while handling a line: stop delivering then.
    const QPointer<LineReader> self(this);
    for (const QByteArray& line : lines) {
        if (!self) {
            return;
        }
        emit lineRead(line);
    }
}

void LineReader::finish() {
    if (_atEnd) {
        return;
    }
    _atEnd = true;
    _notifier->setEnabled(false);
    if (!_buffer.isEmpty()) {
        QByteArray last = std::move(_buffer);
        _buffer.clear();
        if (last.endsWith('\r')) {
            last.chop(1);
        }
        emit lineRead(last);
    }
    emit finished();
}

}  // namespace platform
