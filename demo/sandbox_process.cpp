#include "demo/sandbox_process.h"

#include "sandbox/launcher/sandbox_child.h"

namespace demo {

SandboxProcess::~SandboxProcess() {
    stop();
}

bool SandboxProcess::start(const QString& program, int timeoutMs) {
    _process = std::make_unique<QProcess>();
    QByteArray rest;
    const auto address = sandbox_launcher::startSandbox(
        *_process, program, {QStringLiteral("--port"), QStringLiteral("0")}, timeoutMs, rest,
        &_error);
    if (!address) {
        _process.reset();
        return false;
    }
    _baseUrl = address->baseUrl;
    _tarskBaseUrl = address->tarskBaseUrl;
    _tarskTokenKey = address->tarskTokenKey;
    _tarskCsrfToken = address->tarskCsrfToken;
    _ca = address->caCertificates;
    // Anything it prints later is drained so it never blocks on a full pipe; its stdout is
    // never the protocol's.
    QObject::connect(_process.get(), &QProcess::readyReadStandardOutput, _process.get(),
                     [process = _process.get()] { process->readAllStandardOutput(); });
    return true;
}

void SandboxProcess::stop() {
    if (_process) {
        sandbox_launcher::stopSandbox(*_process);
        _process.reset();
    }
}

}  // namespace demo
