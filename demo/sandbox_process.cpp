#include "demo/sandbox_process.h"

#include "platform/host_bridge/host_value_json.h"

#include <QDeadlineTimer>
#include <QFile>

namespace demo {

SandboxProcess::~SandboxProcess() {
    stop();
}

bool SandboxProcess::fail(const QString& text) {
    _error = text;
    stop();
    return false;
}

bool SandboxProcess::start(const QString& program, int timeoutMs) {
    if (!QFile::exists(program)) {
        return fail(QStringLiteral("the sandbox program %1 is not built").arg(program));
    }
    if (!_dir.isValid()) {
        return fail(QStringLiteral("no temporary folder for the sandbox's certificate"));
    }
    const QString caFile = _dir.filePath(QStringLiteral("sandbox-ca.pem"));
    _process = std::make_unique<QProcess>();
    // Its log goes where the module's goes; its stdout is ours to read, never the protocol's.
    _process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Steered through its stdin, it also ends when that closes: it never outlives the demo.
    _process->start(
        program, {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--ca-out"), caFile,
                  QStringLiteral("--control-stdin")});
    if (!_process->waitForStarted(timeoutMs)) {
        return fail(QStringLiteral("the sandbox did not start: ") + _process->errorString());
    }

    // The sandbox announces itself with one JSON line once it listens.
    QDeadlineTimer deadline(timeoutMs);
    QByteArray line;
    while (!_process->canReadLine()) {
        if (deadline.hasExpired() || _process->state() != QProcess::Running ||
            !_process->waitForReadyRead(static_cast<int>(deadline.remainingTime()))) {
            if (_process->canReadLine()) {
                break;
            }
            return fail(QStringLiteral("the sandbox did not say where it listens"));
        }
    }
    line = _process->readLine().trimmed();
    const auto json = platform::Json::parse(line.begin(), line.end(), nullptr, false);
    const auto text = [&](const char* key) {
        return json.is_object() && json.contains(key) && json[key].is_string()
                   ? QString::fromStdString(json[key].get<std::string>())
                   : QString();
    };
    _baseUrl = text("onboarding");
    _tarskBaseUrl = text("tarsk");
    _tarskTokenKey = text("tarskTokenKey");
    _tarskCsrfToken = text("tarskCsrfToken");
    if (_baseUrl.isEmpty()) {
        return fail(QStringLiteral("the sandbox's first line is not its address: ") +
                    QString::fromUtf8(line));
    }
    _ca = QSslCertificate::fromPath(caFile, QSsl::Pem);
    if (_ca.isEmpty()) {
        return fail(QStringLiteral("the sandbox wrote no certificate to ") + caFile);
    }
    // Anything it prints later is drained so it never blocks on a full pipe.
    QObject::connect(_process.get(), &QProcess::readyReadStandardOutput, _process.get(),
                     [process = _process.get()] { process->readAllStandardOutput(); });
    return true;
}

void SandboxProcess::stop() {
    if (!_process) {
        return;
    }
    if (_process->state() != QProcess::NotRunning) {
        _process->closeWriteChannel();
        if (_process->waitForFinished(2000)) {
            _process.reset();
            return;
        }
        _process->terminate();
        if (!_process->waitForFinished(3000)) {
            _process->kill();
            _process->waitForFinished(3000);
        }
    }
    _process.reset();
}

}  // namespace demo
