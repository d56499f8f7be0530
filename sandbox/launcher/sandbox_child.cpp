/*
 * Launches the sandbox with control over its stdin, reads the first JSON line it prints on stdout
 * into a SandboxAddress, and stops it by command or by force. Every failure in startSandbox goes
 * through fail, which sets the error and stops the child, so a caller never keeps a half-started
 * process.
 */
#include "sandbox/launcher/sandbox_child.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace sandbox_launcher {

std::optional<SandboxAddress> readAnnouncement(const QByteArray& line) {
    const QJsonObject info = QJsonDocument::fromJson(line).object();
    SandboxAddress address;
    address.port = static_cast<quint16>(info[QStringLiteral("port")].toInt());
    address.baseUrl = info[QStringLiteral("onboarding")].toString();
    address.tarskBaseUrl = info[QStringLiteral("tarsk")].toString();
    address.tarskTokenKey = info[QStringLiteral("tarskTokenKey")].toString();
    address.tarskCsrfToken = info[QStringLiteral("tarskCsrfToken")].toString();
    const QString caFile = info[QStringLiteral("ca")].toString();
    // Missing keys read as 0 or empty; the port, the onboarding address and the CA file are
    // required, while the Tarsk fields are not.
    if (address.port == 0 || address.baseUrl.isEmpty() || caFile.isEmpty()) {
        return std::nullopt;
    }
    // The CA file must yield at least one PEM certificate, or the announcement counts as unusable.
    address.caCertificates = QSslCertificate::fromPath(caFile, QSsl::Pem);
    if (address.caCertificates.isEmpty()) {
        return std::nullopt;
    }
    return address;
}

std::optional<SandboxAddress> startSandbox(QProcess& process, const QString& program,
                                           const QStringList& arguments, int timeoutMs,
                                           QByteArray& rest, QString* error) {
    const auto fail = [&](const QString& text) -> std::optional<SandboxAddress> {
        *error = text;
        stopSandbox(process);
        return std::nullopt;
    };
    if (!QFile::exists(program)) {
        return fail(QStringLiteral("the sandbox program %1 is not built").arg(program));
    }
    // Its log goes where its parent's goes; its stdout carries the announcement and the
    // answers to steering commands.
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, QStringList{QStringLiteral("--control-stdin")} + arguments);
    if (!process.waitForStarted(timeoutMs)) {
        return fail(QStringLiteral("the sandbox did not start: ") + process.errorString());
    }
    QDeadlineTimer deadline(timeoutMs);
    QByteArray pending;
    while (!pending.contains('\n')) {
        if (process.state() != QProcess::Running || deadline.hasExpired()) {
            return fail(QStringLiteral("the sandbox did not say where it listens"));
        }
        // The remaining time is clamped to at least 1 ms, so the wait is never 0 (no wait) or -1
        // (which Qt takes as no time limit).
        process.waitForReadyRead(static_cast<int>(qMax<qint64>(1, deadline.remainingTime())));
        pending += process.readAllStandardOutput();
    }
    const qsizetype end = pending.indexOf('\n');
    const QByteArray line = pending.left(end).trimmed();
    // Output after the first newline, such as early steering answers, goes back to the caller
    // instead of being lost.
    rest = pending.mid(end + 1);
    auto address = readAnnouncement(line);
    if (!address) {
        return fail(QStringLiteral("the sandbox's first line gives no address or certificate: ") +
                    QString::fromUtf8(line));
    }
    return address;
}

bool stopSandbox(QProcess& process) {
    if (process.state() == QProcess::NotRunning) {
        return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    }
    // The stop command and the end of stdin each end the child; after 5 s without an exit it is
    // killed, and the result is false.
    process.write("{\"cmd\":\"stop\"}\n");
    process.closeWriteChannel();
    if (process.waitForFinished(5000)) {
        return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    }
    process.kill();
    process.waitForFinished(5000);
    return false;
}

}  // namespace sandbox_launcher
