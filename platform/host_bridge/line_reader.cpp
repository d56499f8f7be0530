#include "platform/host_bridge/line_reader.h"

#include <QPointer>
#include <QSocketNotifier>

#include <unistd.h>
#include <cerrno>
#include <cstring>
#include <utility>

namespace platform {

LineReader::LineReader(int fd, qsizetype maxLineBytes, QObject* parent)
    : QObject(parent), _fd(fd), _maxLineBytes(maxLineBytes) {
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
    // A receiver that runs an event loop of its own must not have the next bytes read (and
    // their lines delivered) before the rest of these.
    _notifier->setEnabled(false);
    if (!consume(chunk, count)) {
        return;
    }
    if (!_atEnd) {
        _notifier->setEnabled(true);
    }
}

bool LineReader::consume(const char* data, qsizetype size) {
    // A receiver may delete this reader while handling a line: stop delivering then.
    const QPointer<LineReader> self(this);
    const char* const end = data + size;
    const char* at = data;
    if (_dropping) {
        const char* lineEnd = static_cast<const char*>(std::memchr(at, '\n', end - at));
        if (!lineEnd) {
            return true;
        }
        _dropping = false;
        at = lineEnd + 1;
    }
    while (at < end) {
        const char* lineEnd = static_cast<const char*>(std::memchr(at, '\n', end - at));
        if (!lineEnd) {
            _buffer.append(at, end - at);
            if (pendingLineTooLong()) {
                _buffer = QByteArray();
                _dropping = true;
                emit lineTooLong();
            }
            return static_cast<bool>(self);
        }
        _buffer.append(at, lineEnd - at);
        at = lineEnd + 1;
        QByteArray line = std::exchange(_buffer, QByteArray());
        if (line.endsWith('\r')) {
            line.chop(1);
        }
        if (line.size() > _maxLineBytes) {
            emit lineTooLong();
        } else {
            emit lineRead(line);
        }
        if (!self) {
            return false;
        }
    }
    return true;
}

bool LineReader::pendingLineTooLong() const {
    // One byte more may still be the carriage return of a line break to come.
    const qsizetype size = _buffer.size();
    return size > _maxLineBytes + 1 || (size == _maxLineBytes + 1 && !_buffer.endsWith('\r'));
}

void LineReader::finish() {
    if (_atEnd) {
        return;
    }
    _atEnd = true;
    _notifier->setEnabled(false);
    if (!_buffer.isEmpty()) {
        QByteArray last = std::exchange(_buffer, QByteArray());
        if (last.endsWith('\r')) {
            last.chop(1);
        }
        const QPointer<LineReader> self(this);
        emit lineRead(last);
        if (!self) {
            return;
        }
    }
    emit finished();
}

}  // namespace platform
