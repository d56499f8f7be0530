// A camera service without hardware: cameras that film chosen scenes and deliver what a phone
// delivers: frames at the preset's size and rate in the platform's layout (YUV 4:2:0 in the
// sensor's landscape orientation on Android, upright YUV 4:2:0 on a platform that is neither,
// upright BGRA 8888 on iOS), still
// photos as JPEG files, and recordings as real H.264 videos. Tests and the demo choose the
// scenes, including the failures.
#pragma once

#include <QColor>
#include <QImage>
#include <QPointer>
#include <QRectF>

#include <chrono>
#include <memory>
#include <vector>

#include "platform/camera/camera_service.h"
#include "platform/camera/frame_layout.h"
#include "platform/clock/clock.h"
#include "platform/platform_query.h"

namespace platform {

struct SimulatedScene {
    enum class Kind { nothing, colour, picture };
    Kind kind = Kind::nothing;  // nothing: black frames

    QColor colour = Qt::black;  // the background, and the whole picture for Kind::colour
    QImage picture;             // Kind::picture
    QString source;             // where the picture came from, for messages
    // Where the picture sits, in fractions of the upright frame; the picture is fitted inside
    // keeping its aspect ratio. None: the picture covers the whole frame.
    std::optional<QRectF> placement;
    // The picture sways by this much (fractions of the frame), one cycle every two seconds.
    QPointF motion;

    // Failures. Each non-empty text makes that operation fail with it.
    QString loadError;       // the picture could not be read: initialise fails
    QString openError;       // initialise fails
    QString photoError;      // takePicture fails
    QString recordingError;  // startVideoRecording fails

    static SimulatedScene ofColour(const QColor& colour);
    // Reads the picture; a missing file or one that is no picture sets loadError.
    static SimulatedScene ofPictureFile(const QString& path);
    static SimulatedScene ofPicture(const QImage& picture);
};

struct SimulatedCamera {
    CameraDescription description;
    SimulatedScene scene;
};

struct SimulatedCameraOptions {
    OperatingSystem operatingSystem = OperatingSystem::android;
    // A back camera (sensor orientation 90) and a front camera (270), both filming nothing.
    std::vector<SimulatedCamera> cameras = defaultCameras();
    // Set: the camera list cannot be read and answers this text.
    QString listError;
    std::chrono::milliseconds frameInterval{33};
    // Row padding and chroma interleaving of the frames (see frame_layout.h).
    int extraRowPadding = 0;
    int chromaPixelStride = 2;
    // Where stills and recordings go; the system's temporary directory when empty.
    QString temporaryDirectory;

    static std::vector<SimulatedCamera> defaultCameras();
};

// One change of a schedule: from `after` on (counted on the clock from when the schedule was
// given) the camera films `scene`.
struct ScheduledScene {
    Milliseconds after{0};
    SimulatedScene scene;
};

class SimulatedCameraController;

class SimulatedCameraService final : public CameraService {
public:
    explicit SimulatedCameraService(SimulatedCameraOptions options = {});
    ~SimulatedCameraService() override;

    CameraListResult availableCameras() override;
    std::unique_ptr<CameraController> createController(const CameraDescription& camera,
                                                       ResolutionPreset preset,
                                                       bool enableAudio) override;
    void setTemporaryDirectory(const QString& directory) override {
        _options.temporaryDirectory = directory;
    }

    const SimulatedCameraOptions& options() const { return _options; }
    // Changes what a camera films from now on, also for sessions already open. Ends the
    // camera's schedule.
    void setScene(const QString& cameraName, const SimulatedScene& scene);
    // Changes the camera's scene at the given times on the clock (platform/clock/clock.h), in
    // the sessions open then and for the sessions opened later. Replaces the camera's earlier
    // schedule; changes that fall due at the same time happen in the schedule's order.
    void scheduleScenes(const QString& cameraName, const std::vector<ScheduledScene>& schedule);
    // Whether a session of the camera is open and filming now.
    bool isFilming(const QString& cameraName) const;
    // The camera goes away: its open sessions stop streaming and recording and report the
    // error "cameraDisconnected" in their value; new sessions fail to initialise.
    void disconnectCamera(const QString& cameraName);

private:
    const SimulatedCamera* find(const QString& cameraName) const;
    void applyScene(const QString& cameraName, const SimulatedScene& scene);
    void cancelSchedule(const QString& cameraName);

    struct PendingChange {
        QString cameraName;
        Timer timer;
    };

    SimulatedCameraOptions _options;
    std::vector<PendingChange> _schedule;
    std::vector<QString> _disconnected;
    std::vector<QPointer<SimulatedCameraController>> _controllers;
};

}  // namespace platform
