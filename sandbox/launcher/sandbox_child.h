// Starting the sandbox program as a child process and reading where it listens: shared by the
// demo and the tests, so that the sandbox's announcement is read in one place.
//
//   QProcess process;
//   QByteArray rest;
//   QString error;
//   const auto address = sandbox_launcher::startSandbox(process, program, {}, 10000, rest, &error);
//
// The child is steered through its stdin (one JSON command a line) and ends when that closes,
// so it never outlives its parent. Its standard error is forwarded to the parent's.
#pragma once

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QSslCertificate>
#include <QString>
#include <QStringList>

#include <optional>

namespace sandbox_launcher {

// What the sandbox announces once it listens.
struct SandboxAddress {
    quint16 port = 0;
    QString baseUrl;       // "https://127.0.0.1:<port>/onboarding/"
    QString tarskBaseUrl;  // "https://127.0.0.1:<port>/tarsk/"
    QString tarskTokenKey;
    QString tarskCsrfToken;
    QList<QSslCertificate> caCertificates;  // what clients must trust, and nothing else
};

// Starts `program` with `arguments` and control through stdin, and waits up to `timeoutMs` for
// its announcement. `rest` receives whatever it printed after that line. None, with `error`
// set and the child stopped, when it did not start or said nothing usable.
std::optional<SandboxAddress> startSandbox(QProcess& process, const QString& program,
                                           const QStringList& arguments, int timeoutMs,
                                           QByteArray& rest, QString* error);

// Asks the child to stop and waits for it, killing it when it does not end. True when it
// ended by itself with exit code 0.
bool stopSandbox(QProcess& process);

// The announcement line read on its own; none when it is not one.
std::optional<SandboxAddress> readAnnouncement(const QByteArray& line);

}  // namespace sandbox_launcher
