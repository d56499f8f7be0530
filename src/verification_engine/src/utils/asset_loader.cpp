/*
 * Reads engine assets from a folder on disk and files by path, raising std::runtime_error when
 * either cannot be read.
 */
#include "verification_engine/src/utils/asset_loader.h"

#include <stdexcept>

#include <QDir>
#include <QFile>

namespace verification_engine {

FolderAssetLoader::FolderAssetLoader(QString folder) : _folder(std::move(folder)) {}

QByteArray FolderAssetLoader::loadAsset(const QString& name) {
    const QString prefix = QStringLiteral("assets/");
    // Example: "assets/models/a.tflite" becomes "models/a.tflite", which is read from inside the
    // folder.
    const QString relative = name.startsWith(prefix) ? name.mid(prefix.size()) : name;
    const QString cleaned = QDir::cleanPath(relative);
    // cleanPath folds ".." first, so "models/../../x" becomes "../x" and is refused. An empty name
    // is refused too.
    if (cleaned.isEmpty() || QDir::isAbsolutePath(cleaned) || cleaned == ".." ||
        cleaned.startsWith("../")) {
        throw std::runtime_error("asset name outside the asset folder: " + name.toStdString());
    }
    return loadFile(QDir(_folder).filePath(cleaned));
}

// No folder check happens here: any path the caller passes is read.
QByteArray FolderAssetLoader::loadFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw std::runtime_error("cannot read " + path.toStdString() + ": " +
                                 file.errorString().toStdString());
    }
    return file.readAll();
}

}  // namespace verification_engine
