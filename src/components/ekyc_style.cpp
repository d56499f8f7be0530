/*
 * Reads the host's colour and logo settings through the app's configuration, builds fonts with a
 * fallback face, and finds picture files on disk, falling back to a resource path.
 */
#include "components/ekyc_style.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "helpers/app_config.h"

namespace onboarding::ekyc_style {

QColor brandColor() {
    return AppConfig::instance().getColor();
}

QString logo() {
    return AppConfig::instance().logo().value_or(QString());
}

std::optional<double> logoRatio() {
    return AppConfig::instance().logoRatio();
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
    // Both prefixes are optional: "./assets/images/ic_back.png" and "images/ic_back.png" both end
    // up as "images/ic_back.png".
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
    // Tries the program's folder and up to three folders above it, each as <folder>/assets/<name>.
    // If none has the file, the Qt resource path is returned without checking it.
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

}  // namespace onboarding::ekyc_style
