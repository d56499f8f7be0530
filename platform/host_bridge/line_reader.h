// Reads lines from a file descriptor (the demo's standard input) on the UI event loop, without
// blocking it: the descriptor is watched and read only when it has data. End of input stops the
// reading and is reported once; it ends nothing else.
#pragma once

#include <QByteArray>
#include <QObject>

class QSocketNotifier;

namespace platform {

class LineReader final : public QObject {
    Q_OBJECT
public:
    // Does not own `fd`. Reading starts at once.
    explicit LineReader(int fd, QObject* parent = nullptr);
    ~LineReader() override;

    bool atEnd() const { return _atEnd; }

signals:
    // One line without its line break (and without a carriage return before it).
    void lineRead(const QByteArray& line);
    // End of input; a last line without a line break was delivered just before.
    void finished();

private:
    void readAvailable();
    void finish();

    int _fd;
    QSocketNotifier* _notifier = nullptr;
    QByteArray _buffer;
    bool _atEnd = false;
};

}  // namespace platform
