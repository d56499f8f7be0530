// An HTTPS server on 127.0.0.1 with canned answers per path, any status and headers: what the
// sandbox does not serve (a redirect). It answers one request per connection.
#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <utility>

#include "components/tests/web_view_fixture.h"

class QSslSocket;

namespace test_support {
class LoopbackTlsServer;
}

namespace onboarding::web_view_testing {

class LoopbackHttpsServer : public QObject {
    Q_OBJECT
public:
    struct Answer {
        int status = 200;
        QList<std::pair<QByteArray, QByteArray>> headers;
        QByteArray body;
    };

    // Serves a certificate of that authority for 127.0.0.1.
    explicit LoopbackHttpsServer(const Authority& authority);

    bool isListening() const;
    // "https://127.0.0.1:<port>"
    QString origin() const;

    void answer(const QString& path, Answer answer) { _answers.insert(path, std::move(answer)); }
    // The paths asked for, in order.
    const QStringList& requestedPaths() const { return _requested; }

private:
    void serve(QSslSocket* socket);

    test_support::LoopbackTlsServer* _server;  // a child
    QMap<QString, Answer> _answers;
    QStringList _requested;
};

}  // namespace onboarding::web_view_testing
