/*
 * Turns a CameraServiceChoice into a camera service: the desktop kind gets a DesktopCameraService
 * built from the operating system and temporary directory, and the simulated kind gets a
 * SimulatedCameraService whose options are built from the scene strings. simulated() reads each
 * scene as KEY=VALUE. The key cameras changes the camera list as a whole. A lens key sends each
 * ;-separated item, in order, to applyItem for every camera of that lens, so later items replace
 * or add to what earlier ones set. Any failure returns a null service with the reason in *error.
 */
#include "platform/camera/camera_factory.h"

#include "platform/camera/card_scenes.h"
#include "platform/camera/desktop_camera.h"
#include "platform/camera/face_scenes.h"
#include "platform/camera/simulated_camera.h"

namespace platform {
namespace {

// Appends to *out and needs exactly count comma-separated parts, each a number once trimmed. On
// failure *out may already hold some values, so callers pass a fresh vector. For example, "0.1,
// 0.2" with count 2 gives {0.1, 0.2}, and "1,x" fails at its second part.
bool parseNumbers(const QString& text, int count, std::vector<double>* out) {
    const QStringList parts = text.split(',');
    if (parts.size() != count) {
        return false;
    }
    for (const QString& part : parts) {
        bool ok = false;
        out->push_back(part.trimmed().toDouble(&ok));
        if (!ok) {
            return false;
        }
    }
    return true;
}

// Applies one item of a scene to `scene`; the empty text on success, else what is wrong.
QString applyItem(const QString& item, const QSizeF& screen, SimulatedScene* scene) {
    // The text after the prefix: for "fail-open:no lens", after("fail-open:") gives "no lens".
    auto after = [&](const char* prefix) { return item.mid(int(qstrlen(prefix))); };
    // Resets the whole scene to its defaults, including any failure texts that earlier items set;
    // the other scene items keep them.
    if (item == QLatin1String("nothing")) {
        *scene = SimulatedScene{};
    } else if (item.startsWith(QLatin1String("colour:")) ||
               item.startsWith(QLatin1String("color:"))) {
        // section(':', 1) takes only the text between the first and second colon.
        const QColor colour(item.section(':', 1));
        if (!colour.isValid()) {
            return QStringLiteral("not a colour: %1").arg(item);
        }
        // Replacing the picture keeps the fail-open, fail-photo and fail-record texts of earlier
        // items, so their order against picture items does not matter.
        const SimulatedScene failures = *scene;
        *scene = SimulatedScene::ofColour(colour);
        scene->openError = failures.openError;
        scene->photoError = failures.photoError;
        scene->recordingError = failures.recordingError;
    } else if (item.startsWith(QLatin1String("face:")) || item.startsWith(QLatin1String("card:"))) {
        // Both are built for the given screen; a non-empty loadError ends the item with that text.
        SimulatedScene drawn = item.startsWith(QLatin1String("face:"))
                                   ? straightFaceScene(after("face:"), {}, screen)
                                   : cardScene(after("card:"), screen);
        if (!drawn.loadError.isEmpty()) {
            return drawn.loadError;
        }
        drawn.openError = scene->openError;
        drawn.photoError = scene->photoError;
        drawn.recordingError = scene->recordingError;
        *scene = drawn;
    } else if (item.startsWith(QLatin1String("fail-open:"))) {
        scene->openError = after("fail-open:");
    } else if (item.startsWith(QLatin1String("fail-photo:"))) {
        scene->photoError = after("fail-photo:");
    } else if (item.startsWith(QLatin1String("fail-record:"))) {
        scene->recordingError = after("fail-record:");
    } else {
        QString path = item;
        std::optional<QRectF> placement;
        QPointF motion;
        if (const int tilde = path.lastIndexOf('~'); tilde > 0) {
            std::vector<double> v;
            if (!parseNumbers(path.mid(tilde + 1), 2, &v)) {
                return QStringLiteral("motion must be ~dx,dy: %1").arg(item);
            }
            motion = {v[0], v[1]};
            path.truncate(tilde);
        }
        if (const int at = path.lastIndexOf('@'); at > 0) {
            std::vector<double> v;
            // Width and height must be positive; x and y may take any value.
            if (!parseNumbers(path.mid(at + 1), 4, &v) || v[2] <= 0 || v[3] <= 0) {
                return QStringLiteral("placement must be @x,y,w,h: %1").arg(item);
            }
            placement = QRectF(v[0], v[1], v[2], v[3]);
            path.truncate(at);
        }
        SimulatedScene picture = SimulatedScene::ofPictureFile(path);
        if (!picture.loadError.isEmpty()) {
            return picture.loadError;
        }
        picture.placement = placement;
        picture.motion = motion;
        picture.openError = scene->openError;
        picture.photoError = scene->photoError;
        picture.recordingError = scene->recordingError;
        *scene = picture;
    }
    return {};
}

// Starts from the default SimulatedCameraOptions, whose camera list the lens items then edit.
std::unique_ptr<CameraService> simulated(const CameraServiceChoice& choice, QString* error) {
    SimulatedCameraOptions options;
    options.operatingSystem = choice.operatingSystem;
    options.temporaryDirectory = choice.temporaryDirectory;
    for (const QString& spec : choice.scenes) {
        const QString key = spec.section('=', 0, 0).trimmed();
        const QString value = spec.section('=', 1);
        if (!spec.contains('=')) {
            *error = QStringLiteral("a scene is LENS=WHAT: %1").arg(spec);
            return nullptr;
        }
        // none empties the list, so lens items after it find no camera; fail:TEXT keeps the text
        // after the five characters of "fail:" as listError.
        if (key == QLatin1String("cameras")) {
            if (value == QLatin1String("none")) {
                options.cameras.clear();
            } else if (value.startsWith(QLatin1String("fail:"))) {
                options.listError = value.mid(5);
            } else {
                *error = QStringLiteral("cameras=none or cameras=fail:TEXT: %1").arg(spec);
                return nullptr;
            }
            continue;
        }
        CameraLensDirection lens;
        if (key == QLatin1String("back")) {
            lens = CameraLensDirection::back;
        } else if (key == QLatin1String("front")) {
            lens = CameraLensDirection::front;
        } else {
            *error = QStringLiteral("the lens is back or front: %1").arg(spec);
            return nullptr;
        }
        // Items go to every camera of that lens. If no camera has the lens, the scene changes
        // nothing and is no error.
        for (SimulatedCamera& camera : options.cameras) {
            if (camera.description.lensDirection != lens) {
                continue;
            }
            // Empty items are skipped; the first wrong item ends the whole build.
            for (const QString& item : value.split(';', Qt::SkipEmptyParts)) {
                if (QString wrong = applyItem(item.trimmed(), choice.screen, &camera.scene);
                    !wrong.isEmpty()) {
                    *error = QStringLiteral("scene %1: %2").arg(spec, wrong);
                    return nullptr;
                }
            }
        }
    }
    return std::make_unique<SimulatedCameraService>(std::move(options));
}

}  // namespace

// error may be null, in which case a local string takes the reason. The desktop kind refuses
// scenes rather than ignoring them.
std::unique_ptr<CameraService> makeCameraService(const CameraServiceChoice& choice,
                                                 QString* error) {
    QString ignored;
    if (!error) {
        error = &ignored;
    }
    if (choice.kind == QLatin1String("desktop")) {
        if (!choice.scenes.isEmpty()) {
            *error = QStringLiteral("scenes are for the simulated camera only");
            return nullptr;
        }
        return std::make_unique<DesktopCameraService>(choice.operatingSystem,
                                                      choice.temporaryDirectory);
    }
    if (choice.kind == QLatin1String("simulated")) {
        return simulated(choice, error);
    }
    *error = QStringLiteral("the camera is desktop or simulated, not %1").arg(choice.kind);
    return nullptr;
}

// Two scene strings in the syntax that simulated() reads, back first, then front.
QStringList defaultDemoScenes(const QString& cardPicture, const QString& facePicture) {
    return {QStringLiteral("back=card:") + cardPicture,
            QStringLiteral("front=face:") + facePicture};
}

}  // namespace platform
