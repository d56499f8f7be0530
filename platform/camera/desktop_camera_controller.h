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

#include "platform/camera/camera_session.h"

namespace platform {

class DesktopCameraController final : public CameraSession {
    Q_OBJECT

public:
    DesktopCameraController(CameraDescription camera, ResolutionPreset preset, bool enableAudio,
                            OperatingSystem os, const QString& temporaryDirectory);
    ~DesktopCameraController() override;

    void initialize(StatusCallback done) override;
    void takePicture(FileCallback done) override;
    void startVideoRecording(StatusCallback done) override;
    void stopVideoRecording(FileCallback done) override;
    void release(std::function<void()> done = {}) override;

    // How long an opening may take before it is given up.
    static constexpr int kOpenTimeoutMs = 10000;

private:
    // An operation under way, with its ticket among the owed answers.
    template <class Callback>
    struct Waiting {
        int ticket = 0;
        Callback done;
    };
    template <class Callback, class Result>
    void answer(Waiting<Callback>& waiting, Result result);

    void finishPicture(int id, CameraFileResult result);
    void onCameraError(QCamera::Error error, const QString& text);
    void onRecorderState(QMediaRecorder::RecorderState state);
    void onRecorderError(QMediaRecorder::Error error, const QString& text);
    void deliverNewestFrame();
    void discardRecording();

    QMediaCaptureSession _session;
    QCamera* _camera = nullptr;
    QVideoSink _sink;
    QImageCapture _imageCapture;
    QMediaRecorder _recorder;
    QTimer _openTimeout;

    Waiting<StatusCallback> _initializing;
    Waiting<StatusCallback> _startingRecording;
    Waiting<FileCallback> _stoppingRecording;
    QString _recordingPath;
    std::map<int, Waiting<FileCallback>> _pictures;  // by capture id

    // The media backend hands frames over on its own thread: only the newest is kept, and one
    // delivery at a time is queued to the UI loop. The slot outlives the controller, so that a
    // frame arriving while it is destroyed finds no owner instead of a dangling one.
    struct FrameSlot {
        std::mutex mutex;
        QVideoFrame newest;
        bool queued = false;
        DesktopCameraController* owner = nullptr;
    };
    std::shared_ptr<FrameSlot> _frameSlot = std::make_shared<FrameSlot>();
};

}  // namespace platform
