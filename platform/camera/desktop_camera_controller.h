// One session on a machine's camera (see desktop_camera.h).
#pragma once

#include <QCamera>
#include <QImageCapture>
#include <QMediaCaptureSession>
#include <QMediaRecorder>
#include <QTimer>
#include <QVideoFrame>
#include <QVideoSink>

#include <map>
#include <memory>
#include <mutex>

#include "platform/camera/camera_controller.h"
#include "platform/camera/frame_layout.h"
#include "platform/camera/owed_answers.h"
#include "platform/platform_query.h"

namespace platform {

class DesktopCameraController final : public CameraController {
    Q_OBJECT

public:
    DesktopCameraController(CameraDescription camera, ResolutionPreset preset, bool enableAudio,
                            OperatingSystem os, QString temporaryDirectory);
    ~DesktopCameraController() override;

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

    // How long an opening may take before it is given up.
    static constexpr int kOpenTimeoutMs = 10000;

private:
    // What is under way, each with its ticket among the owed answers.
    struct Waiting {
        int ticket = 0;
        StatusCallback done;
    };

    void setValue(const CameraValue& value);
    CameraStatus notReady() const;
    void finishInitialize(CameraStatus status);
    void answerWaiting(Waiting& waiting, CameraStatus status);
    void onCameraError(QCamera::Error error, const QString& text);
    void onRecorderState(QMediaRecorder::RecorderState state);
    void onRecorderError(QMediaRecorder::Error error, const QString& text);
    void deliverNewestFrame();
    QString temporaryFile(const QString& prefix, const QString& suffix) const;

    CameraDescription _description;
    ResolutionPreset _preset;
    bool _enableAudio;
    OperatingSystem _os;
    QString _tempDir;
    FrameLayout _layout;
    FrameMaker _frameMaker;

    CameraValue _value;
    bool _released = false;
    QImage _preview;
    FrameCallback _onFrame;
    OwedAnswers _answers{this};

    QMediaCaptureSession _session;
    QCamera* _camera = nullptr;
    QVideoSink _sink;
    QImageCapture _imageCapture;
    QMediaRecorder _recorder;
    QTimer _openTimeout;

    Waiting _initializing;
    Waiting _startingRecording;
    int _stopTicket = 0;
    FileCallback _stoppingRecording;
    QString _recordingPath;
    struct Picture {
        int ticket;
        FileCallback done;
    };
    std::map<int, Picture> _pictures;  // by capture id

    // The media backend hands frames over on its own thread: only the newest is kept, and one
    // delivery at a time is queued to the UI loop.
    // The slot outlives the controller, so that a frame arriving while it is destroyed finds
    // no owner instead of a dangling one.
    struct FrameSlot {
        std::mutex mutex;
        QVideoFrame newest;
        bool queued = false;
        DesktopCameraController* owner = nullptr;
    };
    std::shared_ptr<FrameSlot> _frameSlot = std::make_shared<FrameSlot>();
};

}  // namespace platform
