/*
 * Scripted camera double. Most controller calls are counted and answered on the next event-loop
 * turn with the outcome set in the TestCameraScript copied at creation. Controller state is kept
 * in one CameraValue, and valueChanged fires only when it really changes. After release every
 * queued reply, frame and change is dropped, and a held initialize is answered with the released
 * error. The service lists its cameras or a set error, and keeps non-owning handles to the
 * controllers it creates.
 */
#include "platform/camera/camera_test_double.h"

#include <QTimer>

namespace platform {

TestCameraController::TestCameraController(CameraDescription camera, ResolutionPreset preset,
                                           bool enableAudio, TestCameraScript script)
    : _description(std::move(camera)),
      _preset(preset),
      _enableAudio(enableAudio),
      _script(std::move(script)) {}

TestCameraController::~TestCameraController() = default;

CameraError TestCameraController::released() {
    return {QStringLiteral("cameraReleased"), QStringLiteral("The camera has been released")};
}

// Replies go out through a zero-delay timer on this object, so they never run inside the call. Any
// reply still queued when release happens is skipped.
void TestCameraController::later(std::function<void()> action) {
    QTimer::singleShot(0, this, [this, action = std::move(action)] {
        if (!_released) {
            action();
        }
    });
}

// Setting a value equal to the current one emits nothing, and after release nothing changes.
void TestCameraController::setValue(const CameraValue& value) {
    if (_released || value == _value) {
        return;
    }
    _value = value;
    emit valueChanged();
}

// Once released, this answers with the released error, still asynchronously.
void TestCameraController::initialize(StatusCallback done) {
    ++initializeCalls;
    if (_released) {
        QTimer::singleShot(0, this, [done] { done(released()); });
        return;
    }
    // Only a successful finish marks the camera initialized and copies the script's preview size.
    auto finish = [this, done](CameraStatus error) {
        if (!error) {
            CameraValue v = _value;
            v.isInitialized = true;
            v.previewSize = _script.previewSize;
            setValue(v);
        }
        done(error);
    };
    // With holdInitialize set, the reply waits until finishInitialize or release.
    if (_script.holdInitialize) {
        _heldInitialize = finish;
        return;
    }
    later([this, finish] { finish(_script.initializeError); });
}

void TestCameraController::finishInitialize() {
    // std::exchange clears the held reply, so a second call does nothing.
    if (auto held = std::exchange(_heldInitialize, {})) {
        held(_script.initializeError);
    }
}

void TestCameraController::prepareForVideoRecording(StatusCallback done) {
    ++prepareCalls;
    later([this, done] { done(_script.prepareError); });
}

void TestCameraController::startImageStream(FrameCallback onFrame, StatusCallback done) {
    _onFrame = std::move(onFrame);
    setStreamingImages(true, std::move(done));
}

void TestCameraController::stopImageStream(StatusCallback done) {
    _onFrame = {};
    setStreamingImages(false, std::move(done));
}

// The streaming flag changes at once; done is optional and, when given, gets a later reply with no
// error.
void TestCameraController::setStreamingImages(bool streaming, StatusCallback done) {
    CameraValue v = _value;
    v.isStreamingImages = streaming;
    setValue(v);
    if (done) {
        later([done] { done(std::nullopt); });
    }
}

void TestCameraController::takePicture(FileCallback done) {
    ++pictureCalls;
    later([this, done] {
        if (_script.pictureError) {
            // On a scripted failure the path is empty.
            done({QString(), _script.pictureError});
        } else {
            done({_script.picturePath, std::nullopt});
        }
    });
}

void TestCameraController::startVideoRecording(StatusCallback done) {
    ++startRecordingCalls;
    later([this, done] {
        if (!_script.startRecordingError) {
            CameraValue v = _value;
            v.isRecordingVideo = true;
            setValue(v);
        }
        done(_script.startRecordingError);
    });
}

void TestCameraController::stopVideoRecording(FileCallback done) {
    ++stopRecordingCalls;
    later([this, done] {
        // The recording flag is cleared even when stopping fails.
        CameraValue v = _value;
        v.isRecordingVideo = false;
        setValue(v);
        if (_script.stopRecordingError) {
            done({QString(), _script.stopRecordingError});
        } else {
            done({_script.videoPath, std::nullopt});
        }
    });
}

// Teardown runs only once. It clears the value directly, so no valueChanged is emitted. done is
// still called later on every call, including repeats.
void TestCameraController::release(std::function<void()> done) {
    ++releaseCalls;
    if (!_released) {
        _value = {};
        _preview = {};
        _onFrame = {};
        _released = true;
        emit releaseStarted();
        if (auto held = std::exchange(_heldInitialize, {})) {
            QTimer::singleShot(0, this, [held] { held(released()); });
        }
    }
    if (done) {
        QTimer::singleShot(0, this, done);
    }
}

// Frames are delivered synchronously, and only while a stream handler is set and the camera is
// live.
void TestCameraController::pushFrame(const CameraImage& frame) {
    if (!_released && _onFrame) {
        _onFrame(frame);
    }
}

void TestCameraController::setPreviewImage(const QImage& image) {
    if (_released) {
        return;
    }
    _preview = image;
    emit previewImageChanged();
}

// The error goes into the value, so listeners learn of it through valueChanged.
void TestCameraController::failWith(const CameraError& error) {
    CameraValue v = _value;
    v.error = error;
    setValue(v);
}

TestCameraService::TestCameraService()
    : TestCameraService({{"test-back", CameraLensDirection::back, 90},
                         {"test-front", CameraLensDirection::front, 270}}) {}

TestCameraService::TestCameraService(std::vector<CameraDescription> list)
    : cameras(std::move(list)) {}

CameraListResult TestCameraService::availableCameras() {
    if (listError) {
        return {{}, listError};
    }
    return {cameras, std::nullopt};
}

std::unique_ptr<CameraController> TestCameraService::createController(
    const CameraDescription& camera, ResolutionPreset preset, bool enableAudio) {
    // The controller takes the service's current script. Ownership goes to the caller, and the
    // service keeps only a handle for lastController.
    auto controller = std::make_unique<TestCameraController>(camera, preset, enableAudio, script);
    controllers.emplace_back(controller.get());
    return controller;
}

TestCameraController* TestCameraService::lastController() const {
    // Returns the newest controller, or null if none was ever created.
    return controllers.empty() ? nullptr : controllers.back().data();
}

}  // namespace platform
