#include "platform/camera/simulated_camera_controller.h"

#include <QDir>
#include <QPointer>
#include <QUuid>

namespace platform {
namespace {

CameraError error(const char* code, const QString& description) {
    return {QString::fromLatin1(code), description};
}

CameraError releasedError() {
    return cameraReleasedError();
}

}  // namespace

SimulatedCameraController::SimulatedCameraController(SimulatedCameraService* service,
                                                     SimulatedCamera camera,
                                                     ResolutionPreset preset, bool enableAudio)
    : _camera(std::move(camera)),
      _preset(preset),
      _enableAudio(enableAudio),
      _os(service->options().operatingSystem) {
    const SimulatedCameraOptions& options = service->options();
    _layout.extraRowPadding = options.extraRowPadding;
    _layout.chromaPixelStride = options.chromaPixelStride;
    if (_os == OperatingSystem::ios) {
        _layout.format = ImageFormatGroup::bgra8888;
    } else {
        _layout.format = ImageFormatGroup::yuv420;
        _layout.rotation = (360 - _camera.description.sensorOrientation % 360) % 360;
    }
    _frameMaker = FrameMaker(_layout);
    _tempDir = options.temporaryDirectory.isEmpty() ? QDir::tempPath() : options.temporaryDirectory;
    _frames.setInterval(options.frameInterval);
    connect(&_frames, &QTimer::timeout, this, &SimulatedCameraController::tick);
}

SimulatedCameraController::~SimulatedCameraController() {
    _released = true;
    _frames.stop();
    _recorder.reset();
}

QSize SimulatedCameraController::uprightSize() const {
    return presetSize(_preset).transposed();
}

void SimulatedCameraController::setValue(const CameraValue& value) {
    if (_released || value == _value) {
        return;
    }
    _value = value;
    emit valueChanged();
}

CameraStatus SimulatedCameraController::notReady() const {
    if (_released) {
        return releasedError();
    }
    if (_disconnected) {
        return error("cameraDisconnected", QStringLiteral("The camera was disconnected"));
    }
    if (!_value.isInitialized) {
        return error("cameraNotInitialized", QStringLiteral("The camera is not initialised"));
    }
    return std::nullopt;
}

void SimulatedCameraController::initialize(StatusCallback done) {
    if (_released) {
        return _answers.later(done, releasedError());
    }
    if (_initializing || _value.isInitialized) {
        return _answers.later(done, error("cameraAlreadyInitialized",
                                          QStringLiteral("The camera is already initialised")));
    }
    _initializing = true;
    const int id = _answers.hold([done] { done(releasedError()); });
    QTimer::singleShot(0, this, [this, id, done] {
        if (!_answers.settle(id)) {
            return;
        }
        _initializing = false;
        const SimulatedScene& scene = _camera.scene;
        CameraStatus failure;
        if (_disconnected) {
            failure = error("cameraDisconnected", QStringLiteral("The camera was disconnected"));
        } else if (!scene.loadError.isEmpty()) {
            failure = error("sceneUnreadable", scene.loadError);
        } else if (!scene.openError.isEmpty()) {
            failure = error("cameraOpenFailed", scene.openError);
        }
        if (failure) {
            done(failure);
            return;
        }
        _renderer = std::make_unique<SceneRenderer>(scene, uprightSize());
        _clock.start();
        _preview = _renderer->render(0);
        CameraValue v = _value;
        v.isInitialized = true;
        v.previewSize = presetSize(_preset);
        setValue(v);
        emit previewImageChanged();
        _frames.start();
        done(std::nullopt);
    });
}

void SimulatedCameraController::prepareForVideoRecording(StatusCallback done) {
    // The encoder opens quickly enough at the start of a recording; nothing to ready here.
    _answers.later(done, _released ? CameraStatus(releasedError()) : std::nullopt);
}

void SimulatedCameraController::startImageStream(FrameCallback onFrame, StatusCallback done) {
    if (CameraStatus failure = notReady()) {
        return _answers.later(done, failure);
    }
    if (_value.isStreamingImages) {
        return _answers.later(done,
                              error("imageStreamAlreadyActive",
                                    QStringLiteral("The camera is already streaming frames")));
    }
    _onFrame = std::move(onFrame);
    CameraValue v = _value;
    v.isStreamingImages = true;
    setValue(v);
    _answers.later(done, std::nullopt);
}

void SimulatedCameraController::stopImageStream(StatusCallback done) {
    if (_released) {
        return _answers.later(done, releasedError());
    }
    if (!_value.isStreamingImages) {
        return _answers.later(done, error("imageStreamNotActive",
                                          QStringLiteral("The camera is not streaming frames")));
    }
    _onFrame = {};
    CameraValue v = _value;
    v.isStreamingImages = false;
    setValue(v);
    _answers.later(done, std::nullopt);
}

QString SimulatedCameraController::temporaryFile(const QString& prefix,
                                                 const QString& suffix) const {
    return QDir(_tempDir).filePath(prefix + QUuid::createUuid().toString(QUuid::WithoutBraces) +
                                   suffix);
}

void SimulatedCameraController::takePicture(FileCallback done) {
    if (CameraStatus failure = notReady()) {
        return _answers.later(done, {QString(), failure});
    }
    if (_value.isTakingPicture) {
        return _answers.later(
            done, {QString(), error("captureAlreadyActive",
                                    QStringLiteral("A picture is already being taken"))});
    }
    CameraValue v = _value;
    v.isTakingPicture = true;
    setValue(v);
    const int id = _answers.hold([done] { done({QString(), releasedError()}); });
    QTimer::singleShot(0, this, [this, id, done] {
        if (!_answers.settle(id)) {
            return;
        }
        CameraFileResult result;
        if (!_camera.scene.photoError.isEmpty()) {
            result.error = error("captureFailed", _camera.scene.photoError);
        } else if (_disconnected) {
            result.error =
                error("cameraDisconnected", QStringLiteral("The camera was disconnected"));
        } else {
            const QString path = temporaryFile(QStringLiteral("CAP_"), QStringLiteral(".jpg"));
            if (_preview.save(path, "JPEG", 95)) {
                result.path = path;
            } else {
                result.error = error("captureFailed",
                                     QStringLiteral("Cannot write the picture to %1").arg(path));
            }
        }
        CameraValue after = _value;
        after.isTakingPicture = false;
        setValue(after);
        done(result);
    });
}

std::chrono::microseconds SimulatedCameraController::recordedSoFar() const {
    return std::chrono::microseconds(_recordingClock.nsecsElapsed() / 1000);
}

void SimulatedCameraController::startVideoRecording(StatusCallback done) {
    if (CameraStatus failure = notReady()) {
        return _answers.later(done, failure);
    }
    if (_value.isRecordingVideo) {
        return _answers.later(done, error("videoRecordingAlreadyActive",
                                          QStringLiteral("A video is already being recorded")));
    }
    if (!_camera.scene.recordingError.isEmpty()) {
        return _answers.later(done, error("videoRecordingFailed", _camera.scene.recordingError));
    }
    const bool quickTime = _os == OperatingSystem::ios;
    VideoRecorder::Options options;
    options.path = temporaryFile(QStringLiteral("REC_"),
                                 quickTime ? QStringLiteral(".mov") : QStringLiteral(".mp4"));
    options.size = uprightSize();
    options.container =
        quickTime ? VideoRecorder::Container::quickTime : VideoRecorder::Container::mp4;
    QString failure;
    _recorder = VideoRecorder::start(options, &failure);
    if (!_recorder) {
        return _answers.later(done, error("videoRecordingFailed", failure));
    }
    _videoPath = options.path;
    _recordingClock.start();
    _recorder->addFrame(_preview, std::chrono::microseconds(0));
    CameraValue v = _value;
    v.isRecordingVideo = true;
    setValue(v);
    _answers.later(done, std::nullopt);
}

void SimulatedCameraController::stopVideoRecording(FileCallback done) {
    if (_released) {
        return _answers.later(done, {QString(), releasedError()});
    }
    if (!_value.isRecordingVideo || !_recorder) {
        return _answers.later(
            done, {QString(),
                   error("videoRecordingNotActive", QStringLiteral("No video is being recorded"))});
    }
    const int id = _answers.hold([done] { done({QString(), releasedError()}); });
    CameraValue v = _value;
    v.isRecordingVideo = false;
    setValue(v);
    const QString path = _videoPath;
    QPointer<SimulatedCameraController> self(this);
    _recorder->finish(recordedSoFar(), [this, id, done, path](QString failure) {
        // On the encoder's thread: the answer goes back to the UI loop, and is dropped there
        // if the controller is gone by then.
        QMetaObject::invokeMethod(
            this,
            [this, id, done, path, failure] {
                _recorder.reset();
                if (!_answers.settle(id)) {
                    return;
                }
                if (failure.isEmpty()) {
                    done({path, std::nullopt});
                } else {
                    done({QString(), error("videoRecordingFailed", failure)});
                }
            },
            Qt::QueuedConnection);
    });
}

void SimulatedCameraController::release(std::function<void()> done) {
    if (!_released) {
        _released = true;
        _frames.stop();
        _onFrame = {};
        _recorder.reset();  // an unfinished recording is discarded with its file
        _value = {};
        _preview = {};
        _renderer.reset();
        emit releaseStarted();
        _answers.releaseAll();
    }
    if (done) {
        QTimer::singleShot(0, this, done);
    }
}

void SimulatedCameraController::setScene(const SimulatedScene& scene) {
    _camera.scene = scene;
    if (_renderer) {
        _renderer = std::make_unique<SceneRenderer>(scene, uprightSize());
    }
}

void SimulatedCameraController::disconnectCamera() {
    if (_released || _disconnected) {
        return;
    }
    _disconnected = true;
    _frames.stop();
    _onFrame = {};
    CameraValue v = _value;
    v.isStreamingImages = false;
    v.error = error("cameraDisconnected", QStringLiteral("The camera was disconnected"));
    if (_recorder) {
        // What was recorded so far is lost with the camera; a stop answers the error.
        _recorder.reset();
        v.isRecordingVideo = false;
    }
    setValue(v);
}

void SimulatedCameraController::tick() {
    if (_released || !_renderer) {
        return;
    }
    _preview = _renderer->render(_clock.nsecsElapsed() / 1e9);
    if (_recorder && _value.isRecordingVideo) {
        _recorder->addFrame(_preview, recordedSoFar());
    }
    QPointer<SimulatedCameraController> self(this);
    emit previewImageChanged();
    if (self && _onFrame) {
        // The consumer may release or destroy the controller from inside; a copy keeps the
        // callable alive while it runs.
        FrameCallback consumer = _onFrame;
        consumer(_frameMaker.make(_preview));
    }
}

}  // namespace platform
