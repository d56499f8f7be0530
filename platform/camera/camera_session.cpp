/*
 * Shared base of the real controllers: it holds the description, the value, the preview and the
 * frame consumer. Subclasses call show() for each new picture, setValue() for each state change,
 * notReady() before an operation, and beginRelease() and answerRelease() when they release. Every
 * status answer goes through _answers, whose owed entries beginRelease hands to releaseAll. After
 * release, setValue and show do nothing, so no signal or frame leaves the session.
 */
#include "platform/camera/camera_session.h"

#include <QDir>
#include <QPointer>
#include <QTimer>
#include <QUuid>

namespace platform {
namespace {

// Picks the frame format by platform and, on Android only, the rotation that turns frames upright.
FrameLayout layoutFor(OperatingSystem os, const CameraDescription& camera) {
    FrameLayout layout;
    switch (os) {
        case OperatingSystem::ios:
            layout.format = ImageFormatGroup::bgra8888;
            break;
        case OperatingSystem::android:
            // Android frames come in the sensor's orientation; turning them clockwise by the
            // sensor orientation makes them upright again.
            layout.format = ImageFormatGroup::yuv420;
            // For example, sensor 90 gives (360 - 90) % 360 = 270, sensor 270 gives 90, and sensor
            // 0 gives 0.
            layout.rotation = (360 - camera.sensorOrientation % 360) % 360;
            break;
        case OperatingSystem::other:
            // Nothing turns frames on a platform that is neither phone (the engine turns them
            // on Android only), so they come upright, as a desktop camera gives them.
            layout.format = ImageFormatGroup::yuv420;
            break;
    }
    return layout;
}

}  // namespace

// Packs a Latin-1 code and a readable description into a CameraError.
CameraError cameraError(const char* code, const QString& description) {
    return {QString::fromLatin1(code), description};
}

// An empty directory means QDir::tempPath(). _frameMaker reads _description, which the class
// declares before it and so is already moved in; reordering those members would break this.
CameraSession::CameraSession(CameraDescription camera, ResolutionPreset preset, bool enableAudio,
                             OperatingSystem os, const QString& temporaryDirectory)
    : _description(std::move(camera)),
      _preset(preset),
      _enableAudio(enableAudio),
      _os(os),
      _tempDir(temporaryDirectory.isEmpty() ? QDir::tempPath() : temporaryDirectory),
      _frameMaker(layoutFor(os, _description)) {}

// No signal after release or when nothing differs by CameraValue::operator==.
void CameraSession::setValue(const CameraValue& value) {
    if (_released || value == _value) {
        return;
    }
    _value = value;
    emit valueChanged();
}

// Checks run in order: released, then unavailable(), then not initialised; the first that applies
// is the answer.
CameraStatus CameraSession::notReady() const {
    if (_released) {
        return cameraReleasedError();
    }
    if (CameraStatus gone = unavailable()) {
        return gone;
    }
    if (!_value.isInitialized) {
        return cameraError("cameraNotInitialized", QStringLiteral("The camera is not initialised"));
    }
    return std::nullopt;
}

// Answers no error unless the session is released.
void CameraSession::prepareForVideoRecording(StatusCallback done) {
    // Both recorders open quickly enough at the start of a recording: nothing to ready here.
    _answers.later(done, _released ? CameraStatus(cameraReleasedError()) : std::nullopt);
}

void CameraSession::startImageStream(FrameCallback onFrame, StatusCallback done) {
    if (CameraStatus failure = notReady()) {
        return _answers.later(done, failure);
    }
    // A second start is refused and keeps the first consumer.
    if (_value.isStreamingImages) {
        return _answers.later(
            done, cameraError("imageStreamAlreadyActive",
                              QStringLiteral("The camera is already streaming frames")));
    }
    _onFrame = std::move(onFrame);
    CameraValue v = _value;
    v.isStreamingImages = true;
    setValue(v);
    _answers.later(done, std::nullopt);
}

void CameraSession::stopImageStream(StatusCallback done) {
    if (_released) {
        return _answers.later(done, cameraReleasedError());
    }
    if (!_value.isStreamingImages) {
        return _answers.later(done,
                              cameraError("imageStreamNotActive",
                                          QStringLiteral("The camera is not streaming frames")));
    }
    // With no consumer, show() sends no more frames.
    _onFrame = {};
    CameraValue v = _value;
    v.isStreamingImages = false;
    setValue(v);
    _answers.later(done, std::nullopt);
}

// _preview is set before the signal so that slots reading previewImage() see the new picture. self
// turns null if a slot destroys the session, and _released is checked again because a slot may
// release it.
void CameraSession::show(const QImage& picture) {
    if (_released) {
        return;
    }
    _preview = picture;
    QPointer<CameraSession> self(this);
    emit previewImageChanged();
    if (self && !_released && _onFrame) {
        // The consumer may release or destroy the session from inside; a copy keeps the
        // callable alive while it runs.
        FrameCallback consumer = _onFrame;
        consumer(_frameMaker.make(picture));
    }
}

QString CameraSession::temporaryFile(const QString& prefix, const QString& suffix) const {
    // A fresh UUID between prefix and suffix makes each name unique, for example prefix + UUID +
    // ".mp4".
    return QDir(_tempDir).filePath(prefix + QUuid::createUuid().toString(QUuid::WithoutBraces) +
                                   suffix);
}

QString CameraSession::videoSuffix() const {
    return _os == OperatingSystem::ios ? QStringLiteral(".mov") : QStringLiteral(".mp4");
}

// _released is set first so that later setValue and show calls do nothing. _value is cleared
// directly, not through setValue, so no valueChanged is sent. A false return on repeat lets a
// subclass close the camera only once.
bool CameraSession::beginRelease() {
    if (_released) {
        return false;
    }
    _released = true;
    _onFrame = {};
    _value = {};
    _preview = {};
    emit releaseStarted();
    _answers.releaseAll();
    return true;
}

void CameraSession::answerRelease(std::function<void()> done) {
    if (done) {
        // With this as context, Qt drops the queued call if the session is destroyed first.
        QTimer::singleShot(0, this, done);
    }
}

}  // namespace platform
