// A camera that a test drives by hand: every operation answers what the test scripted, frames
// and preview pictures arrive when the test pushes them, and the calls are counted. For tests
// of the screens that want no timing of their own; the simulated camera films real scenes.
#pragma once

#include <QPointer>

#include <memory>
#include <vector>

#include "platform/camera/camera_service.h"

namespace platform {

struct TestCameraScript {
    CameraStatus initializeError;
    CameraStatus prepareError;
    CameraStatus pictureError;
    CameraStatus startRecordingError;
    CameraStatus stopRecordingError;
    // The files answered by takePicture and stopVideoRecording.
    QString picturePath = QStringLiteral("/tmp/test-camera-picture.jpg");
    QString videoPath = QStringLiteral("/tmp/test-camera-video.mp4");
    QSize previewSize{1280, 720};
    // Initialise answers only when the test calls finishInitialize().
    bool holdInitialize = false;
};

class TestCameraController final : public CameraController {
    Q_OBJECT

public:
    TestCameraController(CameraDescription camera, ResolutionPreset preset, bool enableAudio,
                         TestCameraScript script);
    ~TestCameraController() override;

    const CameraDescription& description() const override { return _description; }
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

    // Test side.
    TestCameraScript& script() { return _script; }
    // Answers a held initialise with the script's initializeError.
    void finishInitialize();
    // Hands a frame to the stream's consumer, if streaming.
    void pushFrame(const CameraImage& frame);
    void setPreviewImage(const QImage& image);
    // Reports an error in the value, as a camera that went away does.
    void failWith(const CameraError& error);
    bool isReleased() const { return _released; }

    int initializeCalls = 0;
    int prepareCalls = 0;
    int pictureCalls = 0;
    int startRecordingCalls = 0;
    int stopRecordingCalls = 0;
    int releaseCalls = 0;

private:
    void setValue(const CameraValue& value);
    // The stream's flag in the value, and `done` answered later without an error.
    void setStreamingImages(bool streaming, StatusCallback done);
    // Runs on the UI loop later, unless the controller is released or gone by then.
    void later(std::function<void()> action);
    static CameraError released();

    CameraDescription _description;
    ResolutionPreset _preset;
    bool _enableAudio;
    TestCameraScript _script;
    CameraValue _value;
    QImage _preview;
    FrameCallback _onFrame;
    StatusCallback _heldInitialize;
    bool _released = false;
};

class TestCameraService final : public CameraService {
public:
    TestCameraService();
    explicit TestCameraService(std::vector<CameraDescription> cameras);

    CameraListResult availableCameras() override;
    std::unique_ptr<CameraController> createController(const CameraDescription& camera,
                                                       ResolutionPreset preset,
                                                       bool enableAudio) override;

    // The list answered, or the error instead of it.
    std::vector<CameraDescription> cameras;
    CameraStatus listError;
    // Copied into every controller made from now on.
    TestCameraScript script;
    // Every controller made, in order; entries turn null once the controller is destroyed.
    std::vector<QPointer<TestCameraController>> controllers;

    TestCameraController* lastController() const;
};

}  // namespace platform
