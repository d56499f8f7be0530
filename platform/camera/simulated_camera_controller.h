// One session of the simulated camera (see simulated_camera.h). It films on the clock of
// platform/clock/clock.h: frames come from its periodic timer, and the scene's motion and the
// recording's timestamps read its now(), so a test's ManualClock drives the camera too.
#pragma once

#include <chrono>
#include <memory>

#include "platform/camera/camera_session.h"
#include "platform/camera/scene_renderer.h"
#include "platform/camera/simulated_camera.h"
#include "platform/camera/video_recorder.h"
#include "platform/clock/clock.h"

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
    void startFrames();
    void tick();
    void discardRecording();
    std::chrono::microseconds recordedSoFar() const;
    QSize uprightSize() const;

    SimulatedScene _scene;
    bool _initializing = false;
    bool _disconnected = false;
    std::unique_ptr<SceneRenderer> _renderer;
    const Milliseconds _frameInterval;
    Timer _frames;
    Milliseconds _openedAt{0};
    std::unique_ptr<VideoRecorder> _recorder;
    QString _videoPath;
    Milliseconds _recordingStartedAt{0};
};

}  // namespace platform
