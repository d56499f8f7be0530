// Reads lines from a file descriptor (the demo's standard input) on the UI event loop, without
// blocking it: the descriptor is watched and read only when it has data. End of input stops the
// reading and is reported once; it ends nothing else.
//
// A line is held in memory only up to a limit given at construction: a writer that never sends a
// line break cannot make the reader grow without bound. The rest of a longer line is read and
// dropped up to its line break, and the line is reported as too long instead of delivered.
#pragma once

#include <QByteArray>
#include <QObject>

class QSocketNotifier;

namespace platform {

class LineReader final : public QObject {
    Q_OBJECT
public:
    // Does not own `fd`. Reading starts at once. A line may hold up to `maxLineBytes` bytes,
    // its line break (and a carriage return before it) not counted.
    LineReader(int fd, qsizetype maxLineBytes, QObject* parent = nullptr);
    ~LineReader() override;

    bool atEnd() const { return _atEnd; }
    qsizetype maxLineBytes() const { return _maxLineBytes; }

signals:
    // One line without its line break (and without a carriage return before it).
    void lineRead(const QByteArray& line);
    // A line passed the limit: emitted once, as soon as it does; none of it is delivered and
    // the reader drops the rest of it up to its line break.
    void lineTooLong();
    // End of input; a last line without a line break was delivered just before.
    void finished();

private:
    void readAvailable();
    // Splits freshly read bytes into lines; false when a receiver deleted this reader meanwhile.
    bool consume(const char* data, qsizetype size);
    // Whether the unfinished line in `_buffer` can no longer fit within the limit.
    bool pendingLineTooLong() const;
    void finish();

    int _fd;
    qsizetype _maxLineBytes;
    QSocketNotifier* _notifier = nullptr;
    QByteArray _buffer;      // the start of the line not yet ended
    bool _dropping = false;  // inside a line that passed the limit, until its line break
    bool _atEnd = false;
};

}  // namespace platform
