// Collects the module's console lines while it lives (tests that link the module only), and puts
// back the sink that was installed before.
#pragma once

#include <QString>
#include <QStringList>

#include "helpers/console_log.h"

namespace test_support {

class LogCapture {
public:
    LogCapture() {
        _previous =
            onboarding::ConsoleLog::setSink([this](const QString& line) { _lines << line; });
    }
    ~LogCapture() { onboarding::ConsoleLog::setSink(_previous); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const QStringList& lines() const { return _lines; }
    void clear() { _lines.clear(); }
    bool contains(const QString& line) const { return _lines.contains(line); }
    // Every line joined with line breaks, for searching a fragment anywhere.
    QString text() const { return _lines.join('\n'); }
    // The lines logged that start with the prefix.
    QStringList startingWith(const QString& prefix) const {
        QStringList found;
        for (const QString& line : _lines) {
            if (line.startsWith(prefix)) {
                found << line;
            }
        }
        return found;
    }

private:
    QStringList _lines;
    onboarding::ConsoleLog::Sink _previous;
};

}  // namespace test_support
