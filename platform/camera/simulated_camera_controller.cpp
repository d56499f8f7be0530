/*
 * Runs one simulated camera session. initialize() builds a SceneRenderer and starts a periodic
 * clock timer. Each tick() renders the scene at the elapsed time, shows it, and feeds it to the
 * VideoRecorder while recording. Every callback goes through _answers, so it is answered on a
 * later loop turn, or with cameraReleased after a release. The service calls setScene() and
 * disconnectCamera(); a disconnect stops frames, drops any recording and puts the error in the
 * value.
 */
#include "platform/camera/simulated_camera_controller.h"

#include <QTimer>

#include <algorithm>

namespace platform {
namespace {

CameraError disconnectedError() {
    return cameraError("cameraDisconnected", QStringLiteral("The camera was disconnected"));
}

// Only padding and chroma stride come from the options; the format and rotation of the existing
// layout are kept.
FrameLayout withOptions(FrameLayout layout, const SimulatedCameraOptions& options) {
    layout.extraRowPadding = options.extraRowPadding;
    layout.chromaPixelStride = options.chromaPixelStride;
    return layout;
}

}  // namespace

SimulatedCameraController::SimulatedCameraController(const SimulatedCameraOptions& options,
                                                     SimulatedCamera camera,
                                                     ResolutionPreset preset, bool enableAudio)
    : CameraSession(std::move(camera.description), preset, enableAudio, options.operatingSystem,
                    options.temporaryDirectory),
      _scene(std::move(camera.scene)),
      _frameInterval(std::max(options.frameInterval, Milliseconds(1))) {
    _frameMaker = FrameMaker(withOptions(_frameMaker.layout(), options));
}

SimulatedCameraController::~SimulatedCameraController() {
    _released = true;
    _frames.cancel();
    discardRecording();
}

void SimulatedCameraController::discardRecording() {
    if (_recorder) {
        _recorder->discard();
        _recorder.reset();
    }
}

QSize SimulatedCameraController::uprightSize() const {
    // presetSize() is laid out in landscape; transposing swaps the sides, so a W x H preset
    // becomes H x W upright.
    return presetSize(_preset).transposed();
}

CameraStatus SimulatedCameraController::unavailable() const {
    // nullopt means available; only a disconnect makes this session unavailable.
    return _disconnected ? CameraStatus(disconnectedError()) : std::nullopt;
}

void SimulatedCameraController::initialize(StatusCallback done) {
    if (_released) {
        return _answers.later(done, cameraReleasedError());
    }
    // A second initialize() is refused while the first is still pending too, because _initializing
    // is set before its answer is queued.
    if (_initializing || _value.isInitialized) {
        return _answers.later(done,
                              cameraError("cameraAlreadyInitialized",
                                          QStringLiteral("The camera is already initialised")));
    }
    _initializing = true;
    // The ticket is held before the work is queued. A release in between answers cameraReleased,
    // and the queued lambda then finds the ticket gone and does nothing.
    const int ticket = _answers.hold([done] { done(cameraReleasedError()); });
    QTimer::singleShot(0, this, [this, ticket, done] {
        if (!_answers.settle(ticket)) {
            return;
        }
        _initializing = false;
        CameraStatus failure = unavailable();
        // A disconnect is checked first, then loadError, then openError; only the first failure
        // found is reported.
        if (!failure && !_scene.loadError.isEmpty()) {
            failure = cameraError("sceneUnreadable", _scene.loadError);
        } else if (!failure && !_scene.openError.isEmpty()) {
            failure = cameraError("cameraOpenFailed", _scene.openError);
        }
        if (failure) {
            done(failure);
            return;
        }
        _renderer = std::make_unique<SceneRenderer>(_scene, uprightSize());
        // Frame time is counted from here, so render(0) below and every tick() share one time
        // base.
        _openedAt = Clock::instance().now();
        CameraValue v = _value;
        v.isInitialized = true;
        v.previewSize = presetSize(_preset);
        setValue(v);
        // The first preview is shown at once rather than after the first timer period.
        show(_renderer->render(0));
        startFrames();
        done(std::nullopt);
    });
}

void SimulatedCameraController::takePicture(FileCallback done) {
    if (CameraStatus failure = notReady()) {
        return _answers.later(done, {QString(), failure});
    }
    if (_value.isTakingPicture) {
        return _answers.later(
            done, {QString(), cameraError("captureAlreadyActive",
                                          QStringLiteral("A picture is already being taken"))});
    }
    CameraValue v = _value;
    // The flag is set straight away, so a second takePicture() in the same turn gets
    // captureAlreadyActive.
    v.isTakingPicture = true;
    setValue(v);
    const int ticket = _answers.hold([done] { done({QString(), cameraReleasedError()}); });
    QTimer::singleShot(0, this, [this, ticket, done] {
        if (!_answers.settle(ticket)) {
            return;
        }
        CameraFileResult result;
        // A scene's photoError wins over a disconnect that came meanwhile. Otherwise _preview is
        // saved as a JPEG at quality 95.
        if (!_scene.photoError.isEmpty()) {
            result.error = cameraError("captureFailed", _scene.photoError);
        } else if (CameraStatus gone = unavailable()) {
            result.error = gone;
        } else {
            const QString path = temporaryFile(QStringLiteral("CAP_"), QStringLiteral(".jpg"));
            if (_preview.save(path, "JPEG", 95)) {
                result.path = path;
            } else {
                result.error = cameraError(
                    "captureFailed", QStringLiteral("Cannot write the picture to %1").arg(path));
            }
        }
        CameraValue after = _value;
        // The flag is cleared on every path, failures included, before the caller hears.
        after.isTakingPicture = false;
        setValue(after);
        done(result);
    });
}

void SimulatedCameraController::startFrames() {
    // Guarded by the session itself: no frame fires into a session that has gone.
    _frames = Clock::instance().periodic(
        _frameInterval, [this] { tick(); }, this);
}

std::chrono::microseconds SimulatedCameraController::recordedSoFar() const {
    // Clamped at zero, so a clock reading earlier than the start never gives a negative timestamp.
    return std::max(Clock::instance().now() - _recordingStartedAt, Milliseconds(0));
}

void SimulatedCameraController::startVideoRecording(StatusCallback done) {
    if (CameraStatus failure = notReady()) {
        return _answers.later(done, failure);
    }
    if (_value.isRecordingVideo) {
        return _answers.later(done,
                              cameraError("videoRecordingAlreadyActive",
                                          QStringLiteral("A video is already being recorded")));
    }
    // The scene's recordingError fails the start before any recorder or file is made.
    if (!_scene.recordingError.isEmpty()) {
        return _answers.later(done, cameraError("videoRecordingFailed", _scene.recordingError));
    }
    VideoRecorder::Options options;
    options.path = temporaryFile(QStringLiteral("REC_"), videoSuffix());
    options.size = uprightSize();
    // iOS gets a QuickTime container; every other platform gets MP4.
    options.container = _os == OperatingSystem::ios ? VideoRecorder::Container::quickTime
                                                    : VideoRecorder::Container::mp4;
    QString failure;
    _recorder = VideoRecorder::start(options, &failure);
    if (!_recorder) {
        return _answers.later(done, cameraError("videoRecordingFailed", failure));
    }
    _videoPath = options.path;
    _recordingStartedAt = Clock::instance().now();
    // The current preview becomes the frame at time zero, so the video has a first frame before
    // the next tick.
    _recorder->addFrame(_preview, std::chrono::microseconds(0));
    CameraValue v = _value;
    v.isRecordingVideo = true;
    setValue(v);
    _answers.later(done, std::nullopt);
}

void SimulatedCameraController::stopVideoRecording(FileCallback done) {
    if (_released) {
        return _answers.later(done, {QString(), cameraReleasedError()});
    }
    // After disconnectCamera() both are off, so a stop then answers videoRecordingNotActive.
    if (!_value.isRecordingVideo || !_recorder) {
        return _answers.later(
            done, {QString(), cameraError("videoRecordingNotActive",
                                          QStringLiteral("No video is being recorded"))});
    }
    // isRecordingVideo goes false at once, so a new recording may start while this one is still
    // finishing.
    const int ticket = _answers.hold([done] { done({QString(), cameraReleasedError()}); });
    CameraValue v = _value;
    v.isRecordingVideo = false;
    setValue(v);
    const QString path = _videoPath;
    VideoRecorder* finishing = _recorder.get();
    _recorder->finish(recordedSoFar(), [this, ticket, done, path, finishing](QString failure) {
        // On the encoder's thread: the answer goes back to the UI loop, and is dropped there
        // if the controller is gone by then (its destructor waits for this thread first).
        QMetaObject::invokeMethod(
            this,
            [this, ticket, done, path, failure, finishing] {
                // Only the recorder that finished is reset. If a new recording started meanwhile,
                // _recorder holds that one and keeps it.
                if (_recorder.get() == finishing) {
                    _recorder.reset();
                }
                if (!_answers.settle(ticket)) {
                    return;
                }
                if (failure.isEmpty()) {
                    done({path, std::nullopt});
                } else {
                    done({QString(), cameraError("videoRecordingFailed", failure)});
                }
            },
            Qt::QueuedConnection);
    });
}

void SimulatedCameraController::release(std::function<void()> done) {
    if (beginRelease()) {
        // Teardown runs only when beginRelease() returns true, but answerRelease() is called
        // either way, so each caller's done is passed on.
        _frames.cancel();
        discardRecording();  // a recording nobody will be told of goes with its file
        _renderer.reset();
    }
    answerRelease(std::move(done));
}

void SimulatedCameraController::setScene(const SimulatedScene& scene) {
    // The scene is always stored. A running session also gets a fresh renderer, because
    // SceneRenderer keeps its own copy of the scene; motion time still counts from _openedAt.
    _scene = scene;
    if (_renderer) {
        _renderer = std::make_unique<SceneRenderer>(scene, uprightSize());
    }
}

void SimulatedCameraController::disconnectCamera() {
    // A second disconnect, or one after release, changes nothing.
    if (_released || _disconnected) {
        return;
    }
    _disconnected = true;
    _frames.cancel();
    // _onFrame is cleared along with the timer, so the stream delivers nothing more.
    _onFrame = {};
    CameraValue v = _value;
    v.isStreamingImages = false;
    v.error = disconnectedError();
    if (_recorder) {
        // What was recorded so far is lost with the camera; a stop answers the error.
        discardRecording();
        v.isRecordingVideo = false;
    }
    setValue(v);
}

void SimulatedCameraController::tick() {
    if (_released || !_renderer) {
        return;
    }
    // Elapsed time in fractional seconds. For example, 1.5 s after opening renders the sway three
    // quarters of the way through its two-second cycle.
    const std::chrono::duration<double> sinceOpened = Clock::instance().now() - _openedAt;
    const QImage picture = _renderer->render(sinceOpened.count());
    // The recorder gets time since recording started, not since the session opened.
    if (_recorder && _value.isRecordingVideo) {
        _recorder->addFrame(picture, recordedSoFar());
    }
    show(picture);
}

}  // namespace platform
