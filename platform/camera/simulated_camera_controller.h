// One session of the simulated camera (see simulated_camera.h).
#pragma once

#include <QElapsedTimer>
#include <QTimer>

#include <memory>

#include "platform/camera/camera_session.h"
#include "platform/camera/scene_renderer.h"
#include "platform/camera/simulated_camera.h"
#include "platform/camera/video_recorder.h"

namespace platform {

class SimulatedCameraController final : public CameraSession {
    Q_OBJECT

public:
    SimulatedCameraController(const SimulatedCameraOptions& options, SimulatedCamera camera,
                              ResolutionPreset preset, bool enableAudio);
    ~SimulatedCameraController() override;

    void initialize(StatusCallback done) override;
    void takePicture(FileCallback done) override;
    void startVideoRecording(StatusCallback done) override;
    void stopVideoRecording(FileCallback done) override;
    void release(std::function<void()> done = {}) override;

    // From the service.
    void setScene(const SimulatedScene& scene);
    void disconnectCamera();

private:
    CameraStatus unavailable() const override;
    void tick();
    void discardRecording();
    std::chrono::microseconds recordedSoFar() const;
    QSize uprightSize() const;

    SimulatedScene _scene;
    bool _initializing = false;
    bool _disconnected = false;
    std::unique_ptr<SceneRenderer> _renderer;
    QTimer _frames;
    QElapsedTimer _clock;
    std::unique_ptr<VideoRecorder> _recorder;
    QString _videoPath;
    QElapsedTimer _recordingClock;
};

}  // namespace platform
