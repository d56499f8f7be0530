/*
 * Runs one session on a Qt Multimedia camera. Initialize finds the device by its stored id, picks
 * the format nearest the preset and waits for the camera to turn active. Frames, pictures and
 * recordings then flow through one capture session. Each operation under way is held as a Waiting
 * entry with a ticket from _answers. answer() empties that entry and calls its callback on a later
 * loop turn if _answers still settles the ticket. Backend signals settle the matching entry, or
 * record the failure in the value when nothing waits, and after release they are ignored.
 */
#include "platform/camera/desktop_camera_controller.h"

#include <QCameraDevice>
#include <QFile>
#include <QMediaDevices>
#include <QMediaFormat>
#include <QUrl>

#include <cstdlib>
#include <type_traits>

namespace platform {

DesktopCameraController::DesktopCameraController(CameraDescription camera, ResolutionPreset preset,
                                                 bool enableAudio, OperatingSystem os,
                                                 const QString& temporaryDirectory)
    : CameraSession(std::move(camera), preset, enableAudio, os, temporaryDirectory) {
    // The sink, image capture and recorder are members, so the session only points at them; the
    // camera joins in initialize.
    _session.setVideoSink(&_sink);
    _session.setImageCapture(&_imageCapture);
    _session.setRecorder(&_recorder);
    _openTimeout.setSingleShot(true);
    _openTimeout.setInterval(kOpenTimeoutMs);
    // If the camera has not turned active within kOpenTimeoutMs, the waiting initialize is
    // answered with cameraTimeout; any other answer to it stops the timer.
    connect(&_openTimeout, &QTimer::timeout, this, [this] {
        answer(_initializing, CameraStatus(cameraError("cameraTimeout",
                                                       QStringLiteral("The camera did not open"))));
    });
    _frameSlot->owner = this;
    // This handler runs directly on the backend's thread and touches only the shared slot, under
    // its mutex. It replaces the newest frame and queues at most one deliverNewestFrame until that
    // delivery clears queued, so a busy UI loop drops frames instead of piling up calls.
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
    // Results are matched to their waiting callback by capture id; an id with no entry is ignored
    // in finishPicture.
    connect(&_imageCapture, &QImageCapture::imageSaved, this, [this](int id, const QString& path) {
        finishPicture(id, {path, std::nullopt});
    });
    connect(&_imageCapture, &QImageCapture::errorOccurred, this,
            [this](int id, QImageCapture::Error, const QString& text) {
                finishPicture(id, {QString(), cameraError("captureFailed", text)});
            });
    connect(&_recorder, &QMediaRecorder::recorderStateChanged, this,
            &DesktopCameraController::onRecorderState);
    connect(&_recorder, &QMediaRecorder::errorOccurred, this,
            &DesktopCameraController::onRecorderError);
}

DesktopCameraController::~DesktopCameraController() {
    {
        // Clearing owner under the mutex first means a frame arriving from here on queues nothing
        // against this object.
        std::lock_guard lock(_frameSlot->mutex);
        _frameSlot->owner = nullptr;
    }
    // Set before stopping, so that signals emitted by the stop return early.
    _released = true;
    discardRecording();
    if (_camera) {
        _camera->stop();
    }
    _session.setVideoSink(nullptr);
}

template <class Callback, class Result>
void DesktopCameraController::answer(Waiting<Callback>& waiting, Result result) {
    // Only a StatusCallback entry can be _initializing, so the timer check is compiled for those
    // alone.
    if constexpr (std::is_same_v<Callback, StatusCallback>) {
        if (&waiting == &_initializing) {
            _openTimeout.stop();
        }
    }
    // The entry is emptied before anything else, so a second answer for the same operation finds
    // no callback and returns.
    Waiting<Callback> taken = std::exchange(waiting, {});
    if (!taken.done) {
        return;
    }
    // Always on a later turn of the loop: the backend may report inside the call that asked.
    QTimer::singleShot(0, this, [this, taken, result] {
        if (_answers.settle(taken.ticket)) {
            taken.done(result);
        }
    });
}

void DesktopCameraController::initialize(StatusCallback done) {
    // Each early failure goes through _answers.later instead of calling done inside this call.
    if (_released) {
        return _answers.later(done, cameraReleasedError());
    }
    if (_initializing.done || _value.isInitialized) {
        return _answers.later(done,
                              cameraError("cameraAlreadyInitialized",
                                          QStringLiteral("The camera is already initialised")));
    }
    const QByteArray id = QByteArray::fromStdString(_description.name);
    QCameraDevice device;
    // The loop keeps the last input whose id matches; with none, device stays null and the call
    // fails with cameraNotFound.
    for (const QCameraDevice& candidate : QMediaDevices::videoInputs()) {
        if (candidate.id() == id) {
            device = candidate;
        }
    }
    if (device.isNull()) {
        return _answers.later(
            done, cameraError("cameraNotFound",
                              QStringLiteral("No camera named %1").arg(QString::fromUtf8(id))));
    }
    // The held fallback answers cameraReleasedError if the session is released before the camera
    // opens.
    _initializing = {_answers.hold([done] { done(cameraReleasedError()); }), done};

    _camera = new QCamera(device, this);
    // The format nearest the preset's size, so that frames and recordings have its size.
    const QSize wanted = presetSize(_preset);
    // Formats are compared by pixel count. For high (1280 x 720 = 921600), a 1280 x 800 format
    // (1024000, off by 102400) wins over 640 x 480 (307200, off by 614400).
    auto distance = [&](const QCameraFormat& f) {
        return std::abs(f.resolution().width() * f.resolution().height() -
                        wanted.width() * wanted.height());
    };
    QCameraFormat best;
    for (const QCameraFormat& format : device.videoFormats()) {
        if (best.isNull() || distance(format) < distance(best)) {
            best = format;
        }
    }
    if (!best.isNull()) {
        _camera->setCameraFormat(best);
    }
    connect(_camera, &QCamera::errorOccurred, this, &DesktopCameraController::onCameraError);
    connect(_camera, &QCamera::activeChanged, this, [this, best](bool active) {
        // Success comes only from activeChanged(true) while initialize still waits; previewSize
        // falls back to the preset's size when the device lists no formats.
        if (active && _initializing.done) {
            CameraValue v = _value;
            v.isInitialized = true;
            v.previewSize = best.isNull() ? presetSize(_preset) : best.resolution();
            setValue(v);
            answer(_initializing, CameraStatus());
        }
    });
    _session.setCamera(_camera);
    // The timer starts before the camera, so a start that never reports is still answered.
    _openTimeout.start();
    _camera->start();
}

void DesktopCameraController::onCameraError(QCamera::Error, const QString& text) {
    if (_released) {
        return;
    }
    const CameraError failure = cameraError("cameraError", text);
    // An error while opening answers initialize; later, it becomes the value's error and clears
    // _onFrame, which ends image streaming.
    if (_initializing.done) {
        answer(_initializing, CameraStatus(failure));
        return;
    }
    CameraValue v = _value;
    v.error = failure;
    v.isStreamingImages = false;
    _onFrame = {};
    setValue(v);
}

void DesktopCameraController::deliverNewestFrame() {
    QVideoFrame frame;
    {
        // Taking the frame and clearing queued together means any frame arriving after this point
        // queues a fresh delivery.
        std::lock_guard lock(_frameSlot->mutex);
        frame = std::exchange(_frameSlot->newest, QVideoFrame());
        _frameSlot->queued = false;
    }
    if (_released || !frame.isValid()) {
        return;
    }
    const QImage image = frame.toImage().convertToFormat(QImage::Format_RGB32);
    if (!image.isNull()) {
        show(image);
    }
}

void DesktopCameraController::takePicture(FileCallback done) {
    // The checks run in order and the first failure wins: notReady, a picture already under way,
    // then a capture that is not ready.
    CameraStatus failure = notReady();
    if (!failure && _value.isTakingPicture) {
        failure =
            cameraError("captureAlreadyActive", QStringLiteral("A picture is already being taken"));
    }
    if (!failure && !_imageCapture.isReadyForCapture()) {
        failure = cameraError("captureFailed",
                              QStringLiteral("The camera is not ready to take a picture"));
    }
    if (failure) {
        return _answers.later(done, {QString(), failure});
    }
    _imageCapture.setFileFormat(QImageCapture::JPEG);
    const int id =
        _imageCapture.captureToFile(temporaryFile(QStringLiteral("CAP_"), QStringLiteral(".jpg")));
    // A negative id means the capture did not start; the capture's error string then answers.
    if (id < 0) {
        return _answers.later(
            done, {QString(), cameraError("captureFailed", _imageCapture.errorString())});
    }
    // Keyed by the capture id that imageSaved or errorOccurred later reports.
    _pictures[id] = {_answers.hold([done] { done({QString(), cameraReleasedError()}); }), done};
    CameraValue v = _value;
    v.isTakingPicture = true;
    setValue(v);
}

void DesktopCameraController::finishPicture(int id, CameraFileResult result) {
    auto it = _pictures.find(id);
    if (_released || it == _pictures.end()) {
        return;
    }
    Waiting<FileCallback> picture = std::move(it->second);
    _pictures.erase(it);
    CameraValue v = _value;
    // isTakingPicture stays true while other captures are still pending.
    v.isTakingPicture = !_pictures.empty();
    setValue(v);
    answer(picture, result);
}

void DesktopCameraController::startVideoRecording(StatusCallback done) {
    if (CameraStatus failure = notReady()) {
        return _answers.later(done, failure);
    }
    // A start still waiting also counts, because isRecordingVideo turns true only when the
    // recorder reports RecordingState.
    if (_value.isRecordingVideo || _startingRecording.done) {
        return _answers.later(done,
                              cameraError("videoRecordingAlreadyActive",
                                          QStringLiteral("A video is already being recorded")));
    }
    QMediaFormat format;
    // iOS gets a QuickTime container and every other platform MPEG-4, both with H.264.
    format.setFileFormat(_os == OperatingSystem::ios ? QMediaFormat::QuickTime
                                                     : QMediaFormat::MPEG4);
    format.setVideoCodec(QMediaFormat::VideoCodec::H264);
    _recorder.setMediaFormat(format);
    // Kept so that a recorder error can remove the file.
    _recordingPath = temporaryFile(QStringLiteral("REC_"), videoSuffix());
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
            done, {QString(), cameraError("videoRecordingNotActive",
                                          QStringLiteral("No video is being recorded"))});
    }
    // Answered in onRecorderState once the recorder reaches StoppedState.
    _stoppingRecording = {_answers.hold([done] {
                              done({QString(), cameraReleasedError()});
                          }),
                          done};
    _recorder.stop();
}

void DesktopCameraController::onRecorderState(QMediaRecorder::RecorderState state) {
    if (_released) {
        return;
    }
    CameraValue v = _value;
    v.isRecordingVideo = state == QMediaRecorder::RecordingState;
    setValue(v);
    // Answering an empty entry returns at once, so a repeated RecordingState does no harm.
    if (state == QMediaRecorder::RecordingState) {
        answer(_startingRecording, CameraStatus());
    }
    if (state == QMediaRecorder::StoppedState && _stoppingRecording.done) {
        const QString path = _recorder.actualLocation().toLocalFile();
        // A stopped recording counts only if the file actually written has a size above 0;
        // otherwise the file is removed and videoRecordingFailed answers.
        if (QFile(path).size() > 0) {
            answer(_stoppingRecording, CameraFileResult{path, std::nullopt});
        } else {
            QFile::remove(path);
            answer(_stoppingRecording,
                   CameraFileResult{QString(),
                                    cameraError("videoRecordingFailed",
                                                QStringLiteral("The recording wrote no video"))});
        }
    }
}

void DesktopCameraController::onRecorderError(QMediaRecorder::Error, const QString& text) {
    if (_released) {
        return;
    }
    const CameraError failure = cameraError("videoRecordingFailed", text);
    // A broken recording leaves nothing behind under its name.
    QFile::remove(_recordingPath);
    // The error goes to the waiting start first, then the waiting stop; with neither waiting, it
    // lands in the value and clears isRecordingVideo.
    if (_startingRecording.done) {
        answer(_startingRecording, CameraStatus(failure));
    } else if (_stoppingRecording.done) {
        answer(_stoppingRecording, CameraFileResult{QString(), failure});
    } else {
        CameraValue v = _value;
        v.error = failure;
        v.isRecordingVideo = false;
        setValue(v);
    }
}

void DesktopCameraController::discardRecording() {
    // Only a recorder that is not stopped is stopped and has its file removed.
    if (_recorder.recorderState() != QMediaRecorder::StoppedState) {
        _recorder.stop();
        // Unlinked while the backend may still write: nothing stays under its name.
        QFile::remove(_recordingPath);
    }
}

void DesktopCameraController::release(std::function<void()> done) {
    // Cleanup runs only when beginRelease returns true; either way, done goes to answerRelease.
    if (beginRelease()) {
        _openTimeout.stop();
        discardRecording();
        if (_camera) {
            _camera->stop();
        }
        // The entries are emptied without being called, so later backend signals find nothing to
        // answer.
        _initializing = {};
        _startingRecording = {};
        _stoppingRecording = {};
        _pictures.clear();
    }
    answerRelease(std::move(done));
}

}  // namespace platform
