#include "apis/unrewindable_body.h"

#include <QNetworkRequest>
#include <cstring>

namespace onboarding {

UnrewindableBody::UnrewindableBody(QByteArrayList pieces, QObject* parent)
    : QIODevice(parent), _pieces(std::move(pieces)) {
    for (const QByteArray& piece : _pieces) {
        _length += piece.size();
    }
    // Unbuffered: Qt reads it in pieces of its own, a second copy inside the device would only
    // double what the file costs.
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

void UnrewindableBody::prepare(QNetworkRequest& request) const {
    request.setHeader(QNetworkRequest::ContentLengthHeader, _length);
    request.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
}

bool UnrewindableBody::isSequential() const {
    return true;
}

bool UnrewindableBody::reset() {
    // The whole point: a body that was sent once is not sent again.
    return false;
}

qint64 UnrewindableBody::bytesAvailable() const {
    return _length - _read + QIODevice::bytesAvailable();
}

qint64 UnrewindableBody::readData(char* data, qint64 maxSize) {
    if (_read == _length) {
        return maxSize > 0 ? -1 : 0;
    }
    qint64 copied = 0;
    while (copied < maxSize && _piece < _pieces.size()) {
        const QByteArray& piece = _pieces[_piece];
        const qint64 take = std::min<qint64>(maxSize - copied, piece.size() - _inPiece);
        std::memcpy(data + copied, piece.constData() + _inPiece, static_cast<size_t>(take));
        copied += take;
        _inPiece += take;
        if (_inPiece == piece.size()) {
            // What has been sent is not kept: nothing will read it again.
            _pieces[_piece] = QByteArray();
            ++_piece;
            _inPiece = 0;
        }
    }
    _read += copied;
    return copied;
}

qint64 UnrewindableBody::writeData(const char*, qint64) {
    return -1;
}

}  // namespace onboarding
