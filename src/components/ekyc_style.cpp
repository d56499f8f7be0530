#include "components/ekyc_style.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace ekyc_style {

QColor brandColor() {
    return QColor(0x4C, 0xAF, 0x50);
}

QString logo() {
    return {};
}

std::optional<double> logoRatio() {
    return std::nullopt;
}

QFont font(const QString& family, qreal pixelSize, QFont::Weight weight, bool italic) {
    QFont f;
    f.setFamilies({family, QStringLiteral("DejaVu Sans")});
    f.setPixelSize(qRound(pixelSize));
    f.setWeight(weight);
    f.setItalic(italic);
    return f;
}

QString assetPath(const QString& assetName) {
    QString relative = assetName;
    if (relative.startsWith(QLatin1String("./"))) {
        relative.remove(0, 2);
    }
    if (relative.startsWith(QLatin1String("assets/"))) {
        relative.remove(0, 7);
    }
    const QString fromEnvironment = qEnvironmentVariable("ONBOARDING_ASSET_DIR");
    if (!fromEnvironment.isEmpty()) {
        return QDir(fromEnvironment).filePath(relative);
    }
    // Beside the program, or one folder up, as the build lays out its asset folder.
    QDir dir(QCoreApplication::applicationDirPath());
    for (int up = 0; up < 4; ++up) {
        const QString candidate = dir.filePath(QStringLiteral("assets/") + relative);
        if (QFileInfo::exists(candidate)) {
            return candidate;
        }
        if (!dir.cdUp()) {
            break;
        }
    }
    return QStringLiteral(":/assets/") + relative;
}

}  // namespace ekyc_style
