// Where the engine reads its model files ("assets/models/…") and the photos a camera wrote.
#pragma once

#include <QByteArray>
#include <QString>

namespace verification_engine {

class AssetLoader {
public:
    virtual ~AssetLoader() = default;
    // The bytes of an app asset named like "assets/models/face_detection_back.tflite".
    // Raises std::runtime_error when it cannot be read.
    virtual QByteArray loadAsset(const QString& name) = 0;
    // The bytes of a file the platform wrote (a photo), by its absolute path.
    virtual QByteArray loadFile(const QString& path) = 0;
};

// Desktop and tests: assets lie in a folder that holds models/…, the way the build lays out
// its asset folder. Names that would leave the folder are refused.
class FolderAssetLoader final : public AssetLoader {
public:
    explicit FolderAssetLoader(QString folder);

    QByteArray loadAsset(const QString& name) override;
    QByteArray loadFile(const QString& path) override;

private:
    QString _folder;
};

}  // namespace verification_engine
