/*
 * Grabs the widget's rendering and saves it as a PNG in the build's screenshots folder, returning
 * that path, or empty when any step fails.
 */
#include "test_support/screenshot.h"

#include <QDir>
#include <QPixmap>
#include <QRegularExpression>

namespace test_support {

QString saveScreenshot(QWidget* widget, const QString& name) {
    const QString dir = QStringLiteral(ONBOARDING_BINARY_DIR "/screenshots");
    if (!QDir().mkpath(dir)) {
        return {};
    }
    QString safe = name;
    // Every other character becomes '_', so "a b/c" gives "a_b_c".
    safe.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_.-]")), QStringLiteral("_"));
    const QString path = dir + '/' + safe + QStringLiteral(".png");
    return widget->grab().save(path, "PNG") ? path : QString();
}

}  // namespace test_support
