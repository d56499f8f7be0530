// The bytes of a request's body as a device that can be read once, front to back, and never
// rewound.
//
// Qt's HTTP stack sends a request again by itself when its answer breaks before a status line
// comes (bytes that are not HTTP, a connection closed without an answer), up to three times, as
// long as it can rewind the body. A POST sent twice is two registrations, two one-time-password
// messages for one press; with a body it cannot rewind, the stack fails the request instead. Qt
// reads such a device as it sends (it does not copy it into a buffer of its own that it could
// rewind) only when the request also carries QNetworkRequest::DoNotBufferUploadDataAttribute and
// its Content-Length, which `prepare` sets.
#pragma once

#include <QByteArrayList>
#include <QIODevice>

class QNetworkRequest;

namespace onboarding {

class UnrewindableBody : public QIODevice {
public:
    // The body is the pieces one after another (a multipart body's head, its file and its tail,
    // so that the file is not copied to join them). Opened for reading.
    explicit UnrewindableBody(QByteArrayList pieces, QObject* parent = nullptr);

    // What the request needs for Qt to read this body as it sends it.
    void prepare(QNetworkRequest& request) const;

    bool isSequential() const override;
    bool reset() override;
    qint64 bytesAvailable() const override;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 maxSize) override;

private:
    QByteArrayList _pieces;
    qint64 _length = 0;
    qint64 _read = 0;
    qsizetype _piece = 0;    // the piece being read
    qsizetype _inPiece = 0;  // bytes of it already read
};

}  // namespace onboarding
