#include "platform/camera/desktop_camera_controller.h"

#include <QCameraDevice>
#include <QDir>
#include <QFile>
#include <QMediaDevices>
#include <QMediaFormat>
#include <QUrl>
#include <QUuid>

#include <cstdlib>

namespace platform {
namespace {

CameraError error(const char* code, const QString& description) {
    return {QString::fromLatin1(code), description};
}

}  // namespace

DesktopCameraController::DesktopCameraController(CameraDescription camera, ResolutionPreset preset,
                                                 bool enableAudio, OperatingSystem os,
                                                 QString temporaryDirectory)
    : _description(std::move(camera)),
      _preset(preset),
      _enableAudio(enableAudio),
      _os(os),
      _tempDir(temporaryDirectory.isEmpty() ? QDir::tempPath() : temporaryDirectory) {
    _layout.format =
        os == OperatingSystem::ios ? ImageFormatGroup::bgra8888 : ImageFormatGroup::yuv420;
    _session.setVideoSink(&_sink);
    _session.setImageCapture(&_imageCapture);
    _session.setRecorder(&_recorder);
    _openTimeout.setSingleShot(true);
    _openTimeout.setInterval(kOpenTimeoutMs);
    connect(&_openTimeout, &QTimer::timeout, this, [this] {
        finishInitialize(error("cameraTimeout", QStringLiteral("The camera did not open")));
    });
    _frameSlot->owner = this;
    connect(
        &_sink, &QVideoSink::videoFrameChanged, this,
        [slot = _frameSlot](const QVideoFrame& frame) {
            std::lock_guard lock(slot->mutex);
            if (!slot->owner) {
                return;
            }
            slot->newest = frame;
            if (!slot->queued) {
                slot->queued = true;
                QMetaObject::invokeMethod(slot->owner, &DesktopCameraController::deliverNewestFrame,
                                          Qt::QueuedConnection);
            }
        },
        Qt::DirectConnection);
    connect(&_imageCapture, &QImageCapture::imageSaved, this, [this](int id, const QString& path) {
        auto it = _pictures.find(id);
        if (_released || it == _pictures.end()) {
            return;
        }
        Picture picture = std::move(it->second);
        _pictures.erase(it);
        CameraValue v = _value;
        v.isTakingPicture = !_pictures.empty();
        setValue(v);
        if (_answers.settle(picture.ticket)) {
            picture.done({path, std::nullopt});
        }
    });
    connect(&_imageCapture, &QImageCapture::errorOccurred, this,
            [this](int id, QImageCapture::Error, const QString& text) {
                auto it = _pictures.find(id);
                if (_released || it == _pictures.end()) {
                    return;
                }
                Picture picture = std::move(it->second);
                _pictures.erase(it);
                CameraValue v = _value;
                v.isTakingPicture = !_pictures.empty();
                setValue(v);
                if (_answers.settle(picture.ticket)) {
                    picture.done({QString(), error("captureFailed", text)});
                }
            });
    connect(&_recorder, &QMediaRecorder::recorderStateChanged, this,
            &DesktopCameraController::onRecorderState);
    connect(&_recorder, &QMediaRecorder::errorOccurred, this,
            &DesktopCameraController::onRecorderError);
}

DesktopCameraController::~DesktopCameraController() {
    {
        std::lock_guard lock(_frameSlot->mutex);
        _frameSlot->owner = nullptr;
    }
    _released = true;
    if (_recorder.recorderState() != QMediaRecorder::StoppedState) {
        _recorder.stop();
        QFile::remove(_recordingPath);
    }
    if (_camera) {
        _camera->stop();
    }
    _session.setVideoSink(nullptr);
}

void DesktopCameraController::setValue(const CameraValue& value) {
    if (_released || value == _value) {
        return;
    }
    _value = value;
    emit valueChanged();
}

CameraStatus DesktopCameraController::notReady() const {
    if (_released) {
        return cameraReleasedError();
    }
    if (!_value.isInitialized) {
        return error("cameraNotInitialized", QStringLiteral("The camera is not initialised"));
    }
    return std::nullopt;
}

void DesktopCameraController::answerWaiting(Waiting& waiting, CameraStatus status) {
    Waiting taken = std::exchange(waiting, {});
    if (!taken.done) {
        return;
    }
    // Always on a later turn of the loop: the backend may report inside the call that asked.
    QTimer::singleShot(0, this, [this, taken, status] {
        if (_answers.settle(taken.ticket)) {
            taken.done(status);
        }
    });
}

void DesktopCameraController::initialize(StatusCallback done) {
    if (CameraStatus failure =
            _released ? CameraStatus(cameraReleasedError())
            : (_initializing.done || _value.isInitialized)
                ? CameraStatus(error("cameraAlreadyInitialized",
                                     QStringLiteral("The camera is already initialised")))
                : std::nullopt) {
        return _answers.later(done, failure);
    }
    const QByteArray id = QByteArray::fromStdString(_description.name);
    QCameraDevice device;
    for (const QCameraDevice& candidate : QMediaDevices::videoInputs()) {
        if (candidate.id() == id) {
            device = candidate;
        }
    }
    if (device.isNull()) {
        return _answers.later(
            done, error("cameraNotFound", QStringLiteral("No camera named %1")
                                              .arg(QString::fromStdString(_description.name))));
    }
    _initializing = {_answers.hold([done] { done(cameraReleasedError()); }), done};

    _camera = new QCamera(device, this);
    // The format nearest the preset's size, so that frames and recordings have its size.
    const QSize wanted = presetSize(_preset);
    QCameraFormat best;
    for (const QCameraFormat& format : device.videoFormats()) {
        auto distance = [&](const QCameraFormat& f) {
            return std::abs(f.resolution().width() * f.resolution().height() -
                            wanted.width() * wanted.height());
        };
        if (best.isNull() || distance(format) < distance(best)) {
            best = format;
        }
    }
    if (!best.isNull()) {
        _camera->setCameraFormat(best);
    }
    connect(_camera, &QCamera::errorOccurred, this, &DesktopCameraController::onCameraError);
    connect(_camera, &QCamera::activeChanged, this, [this, best](bool active) {
        if (active && _initializing.done) {
            CameraValue v = _value;
            v.isInitialized = true;
            v.previewSize = best.isNull() ? presetSize(_preset) : best.resolution();
            setValue(v);
            finishInitialize(std::nullopt);
        }
    });
    _session.setCamera(_camera);
    _openTimeout.start();
    _camera->start();
}

void DesktopCameraController::finishInitialize(CameraStatus status) {
    _openTimeout.stop();
    answerWaiting(_initializing, status);
}

void DesktopCameraController::onCameraError(QCamera::Error, const QString& text) {
    if (_released) {
        return;
    }
    const CameraError failure = error("cameraError", text);
    if (_initializing.done) {
        finishInitialize(failure);
        return;
    }
    CameraValue v = _value;
    v.error = failure;
    v.isStreamingImages = false;
    _onFrame = {};
    setValue(v);
}

void DesktopCameraController::prepareForVideoRecording(StatusCallback done) {
    _answers.later(done, _released ? CameraStatus(cameraReleasedError()) : std::nullopt);
}

void DesktopCameraController::startImageStream(FrameCallback onFrame, StatusCallback done) {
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

void DesktopCameraController::stopImageStream(StatusCallback done) {
    if (_released) {
        return _answers.later(done, cameraReleasedError());
    }
    _onFrame = {};
    CameraValue v = _value;
    v.isStreamingImages = false;
    setValue(v);
    _answers.later(done, std::nullopt);
}

void DesktopCameraController::deliverNewestFrame() {
    QVideoFrame frame;
    {
        std::lock_guard lock(_frameSlot->mutex);
        frame = std::exchange(_frameSlot->newest, QVideoFrame());
        _frameSlot->queued = false;
    }
    if (_released || !frame.isValid()) {
        return;
    }
    const QImage image = frame.toImage().convertToFormat(QImage::Format_RGB32);
    if (image.isNull()) {
        return;
    }
    _preview = image;
    emit previewImageChanged();
    if (_onFrame && !_released) {
        FrameCallback consumer = _onFrame;
        consumer(_frameMaker.make(image));
    }
}

QString DesktopCameraController::temporaryFile(const QString& prefix, const QString& suffix) const {
    return QDir(_tempDir).filePath(prefix + QUuid::createUuid().toString(QUuid::WithoutBraces) +
                                   suffix);
}

void DesktopCameraController::takePicture(FileCallback done) {
    if (CameraStatus failure = notReady()) {
        return _answers.later(done, {QString(), failure});
    }
    if (_value.isTakingPicture) {
        return _answers.later(
            done, {QString(), error("captureAlreadyActive",
                                    QStringLiteral("A picture is already being taken"))});
    }
    if (!_imageCapture.isReadyForCapture()) {
        return _answers.later(
            done, {QString(), error("captureFailed",
                                    QStringLiteral("The camera is not ready to take a picture"))});
    }
    _imageCapture.setFileFormat(QImageCapture::JPEG);
    const int id =
        _imageCapture.captureToFile(temporaryFile(QStringLiteral("CAP_"), QStringLiteral(".jpg")));
    if (id < 0) {
        return _answers.later(done,
                              {QString(), error("captureFailed", _imageCapture.errorString())});
    }
    _pictures[id] = {_answers.hold([done] { done({QString(), cameraReleasedError()}); }), done};
    CameraValue v = _value;
    v.isTakingPicture = true;
    setValue(v);
}

void DesktopCameraController::startVideoRecording(StatusCallback done) {
    if (CameraStatus failure = notReady()) {
        return _answers.later(done, failure);
    }
    if (_value.isRecordingVideo || _startingRecording.done) {
        return _answers.later(done, error("videoRecordingAlreadyActive",
                                          QStringLiteral("A video is already being recorded")));
    }
    const bool quickTime = _os == OperatingSystem::ios;
    QMediaFormat format;
    format.setFileFormat(quickTime ? QMediaFormat::QuickTime : QMediaFormat::MPEG4);
    format.setVideoCodec(QMediaFormat::VideoCodec::H264);
    _recorder.setMediaFormat(format);
    _recordingPath = temporaryFile(QStringLiteral("REC_"),
                                   quickTime ? QStringLiteral(".mov") : QStringLiteral(".mp4"));
    _recorder.setOutputLocation(QUrl::fromLocalFile(_recordingPath));
    _startingRecording = {_answers.hold([done] { done(cameraReleasedError()); }), done};
    _recorder.record();
}

void DesktopCameraController::stopVideoRecording(FileCallback done) {
    if (_released) {
        return _answers.later(done, {QString(), cameraReleasedError()});
    }
    if (!_value.isRecordingVideo) {
        return _answers.later(
            done, {QString(),
                   error("videoRecordingNotActive", QStringLiteral("No video is being recorded"))});
    }
    _stopTicket = _answers.hold([done] { done({QString(), cameraReleasedError()}); });
    _stoppingRecording = done;
    _recorder.stop();
}

void DesktopCameraController::onRecorderState(QMediaRecorder::RecorderState state) {
    if (_released) {
        return;
    }
    CameraValue v = _value;
    v.isRecordingVideo = state == QMediaRecorder::RecordingState;
    setValue(v);
    if (state == QMediaRecorder::RecordingState) {
        answerWaiting(_startingRecording, std::nullopt);
    }
    if (state == QMediaRecorder::StoppedState && _stoppingRecording) {
        FileCallback done = std::exchange(_stoppingRecording, {});
        const QString path = _recorder.actualLocation().toLocalFile();
        const int ticket = _stopTicket;
        QTimer::singleShot(0, this, [this, done, path, ticket] {
            if (!_answers.settle(ticket)) {
                return;
            }
            if (QFile(path).size() > 0) {
                done({path, std::nullopt});
            } else {
                QFile::remove(path);
                done({QString(), error("videoRecordingFailed",
                                       QStringLiteral("The recording wrote no video"))});
            }
        });
    }
}

void DesktopCameraController::onRecorderError(QMediaRecorder::Error, const QString& text) {
    if (_released) {
        return;
    }
    const CameraError failure = error("videoRecordingFailed", text);
    // A broken recording leaves nothing behind under its name.
    QFile::remove(_recordingPath);
    if (_startingRecording.done) {
        answerWaiting(_startingRecording, failure);
        return;
    }
    if (_stoppingRecording) {
        FileCallback done = std::exchange(_stoppingRecording, {});
        const int ticket = _stopTicket;
        QTimer::singleShot(0, this, [this, done, ticket, failure] {
            if (_answers.settle(ticket)) {
                done({QString(), failure});
            }
        });
        return;
    }
    CameraValue v = _value;
    v.error = failure;
    v.isRecordingVideo = false;
    setValue(v);
}

void DesktopCameraController::release(std::function<void()> done) {
    if (!_released) {
        _released = true;
        _openTimeout.stop();
        _onFrame = {};
        if (_recorder.recorderState() != QMediaRecorder::StoppedState) {
            _recorder.stop();
            QFile::remove(_recordingPath);  // a recording cut short is discarded
        }
        if (_camera) {
            _camera->stop();
        }
        _value = {};
        _preview = {};
        _initializing = {};
        _startingRecording = {};
        _stoppingRecording = {};
        _pictures.clear();
        emit releaseStarted();
        _answers.releaseAll();
    }
    if (done) {
        QTimer::singleShot(0, this, done);
    }
}

}  // namespace platform
