// The bank's sandbox services, started by the demo as a child process on loopback HTTPS. The
// demo trusts exactly the certificate that the sandbox made for this run.
#pragma once

#include <QList>
#include <QProcess>
#include <QSslCertificate>
#include <QString>

#include <memory>

namespace demo {

class SandboxProcess {
public:
    SandboxProcess() = default;
    ~SandboxProcess();
    SandboxProcess(const SandboxProcess&) = delete;
    SandboxProcess& operator=(const SandboxProcess&) = delete;

    // Starts `program` and waits until it listens; false with errorString() otherwise.
    bool start(const QString& program, int timeoutMs = 10000);
    void stop();

    QString errorString() const { return _error; }
    QString baseUrl() const { return _baseUrl; }
    QString tarskBaseUrl() const { return _tarskBaseUrl; }
    QList<QSslCertificate> caCertificates() const { return _ca; }
    // The session tokens its Tarsk service accepts, as the host app would hold them.
    QString tarskTokenKey() const { return _tarskTokenKey; }
    QString tarskCsrfToken() const { return _tarskCsrfToken; }

private:
    std::unique_ptr<QProcess> _process;
    QString _error;
    QString _baseUrl;
    QString _tarskBaseUrl;
    QString _tarskTokenKey;
    QString _tarskCsrfToken;
    QList<QSslCertificate> _ca;
};

}  // namespace demo
