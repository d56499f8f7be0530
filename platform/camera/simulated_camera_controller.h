// One session of the simulated camera (see simulated_camera.h).
#pragma once

#include <QElapsedTimer>
#include <QTimer>

#include <memory>

#include "platform/camera/camera_controller.h"
#include "platform/camera/frame_layout.h"
#include "platform/camera/owed_answers.h"
#include "platform/camera/scene_renderer.h"
#include "platform/camera/simulated_camera.h"
#include "platform/camera/video_recorder.h"

namespace platform {

class SimulatedCameraController final : public CameraController {
    Q_OBJECT

public:
    SimulatedCameraController(SimulatedCameraService* service, SimulatedCamera camera,
                              ResolutionPreset preset, bool enableAudio);
    ~SimulatedCameraController() override;

    const CameraDescription& description() const override { return _camera.description; }
    ResolutionPreset resolutionPreset() const override { return _preset; }
    bool enableAudio() const override { return _enableAudio; }
    CameraValue value() const override { return _value; }

    void initialize(StatusCallback done) override;
    void prepareForVideoRecording(StatusCallback done) override;
    void startImageStream(FrameCallback onFrame, StatusCallback done = {}) override;
    void stopImageStream(StatusCallback done = {}) override;
    void takePicture(FileCallback done) override;
    void startVideoRecording(StatusCallback done) override;
    void stopVideoRecording(FileCallback done) override;
    void release(std::function<void()> done = {}) override;
    QImage previewImage() const override { return _preview; }

    // From the service.
    void setScene(const SimulatedScene& scene);
    void disconnectCamera();

private:
    void setValue(const CameraValue& value);
    void tick();
    QString temporaryFile(const QString& prefix, const QString& suffix) const;
    CameraStatus notReady() const;
    std::chrono::microseconds recordedSoFar() const;
    QSize uprightSize() const;

    SimulatedCamera _camera;
    ResolutionPreset _preset;
    bool _enableAudio;
    OperatingSystem _os;
    FrameLayout _layout;
    FrameMaker _frameMaker;
    QString _tempDir;

    CameraValue _value;
    bool _initializing = false;
    bool _released = false;
    bool _disconnected = false;
    QImage _preview;
    std::unique_ptr<SceneRenderer> _renderer;
    QTimer _frames;
    QElapsedTimer _clock;
    FrameCallback _onFrame;
    std::unique_ptr<VideoRecorder> _recorder;
    QString _videoPath;
    QElapsedTimer _recordingClock;
    OwedAnswers _answers{this};
};

}  // namespace platform
