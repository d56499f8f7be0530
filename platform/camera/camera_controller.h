// One camera session: created for a camera and a preset with audio off, started with
// initialize(), released with release(). Everything answers on the UI event loop, never inside
// the call that asked. Once release() has begun no frame and no valueChanged() reach the caller;
// operations still waiting are answered with the error "cameraReleased" (so that nobody waits
// forever), and so is every later call. A controller destroyed without release() releases
// itself and answers nothing more.
#pragma once

#include <QImage>
#include <QObject>

#include <functional>

#include "platform/camera/camera_types.h"

namespace platform {

class CameraController : public QObject {
    Q_OBJECT

public:
    using StatusCallback = std::function<void(CameraStatus)>;
    using FileCallback = std::function<void(CameraFileResult)>;
    using FrameCallback = std::function<void(const CameraImage&)>;

    ~CameraController() override = default;

    virtual const CameraDescription& description() const = 0;
    virtual ResolutionPreset resolutionPreset() const = 0;
    virtual bool enableAudio() const = 0;
    virtual CameraValue value() const = 0;

    // Opens the camera. Answers once: success, or the error that kept it closed (its text is
    // what "Camera Error " is followed by). A second call while one runs, or once initialised,
    // answers an error and changes nothing.
    virtual void initialize(StatusCallback done) = 0;

    // Readies the recorder so that startVideoRecording() starts without delay. Works before and
    // after initialize().
    virtual void prepareForVideoRecording(StatusCallback done) = 0;

    // Frames of the camera's stream reach onFrame, the newest only: a consumer slower than the
    // camera misses frames instead of queueing them. A frame's bytes stay valid for as long as
    // the consumer keeps the frame. Needs an initialised camera; a second start is an error.
    virtual void startImageStream(FrameCallback onFrame, StatusCallback done = {}) = 0;
    virtual void stopImageStream(StatusCallback done = {}) = 0;

    // A still photo of what the camera shows, as a JPEG file in the temporary directory.
    // A photo asked while one is being taken answers an error.
    virtual void takePicture(FileCallback done) = 0;

    // A silent video of what the camera shows, written in the temporary directory: MP4 (H.264)
    // on Android and the desktop, QuickTime on iOS. A start while recording answers an error.
    virtual void startVideoRecording(StatusCallback done) = 0;
    // Ends the recording and answers its file. A failed recording answers its error and leaves
    // no file behind under the name it would have had.
    virtual void stopVideoRecording(FileCallback done) = 0;

    // Stops stream and recording (a recording in progress is discarded) and closes the camera.
    // Waitable and idempotent: every call answers once the camera is closed; it is safe while
    // initialising, taking a picture or recording.
    virtual void release(std::function<void()> done = {}) = 0;

    // The newest picture of the camera upright, as the preview shows it; a null image until
    // the first picture after initialise, and again after release.
    virtual QImage previewImage() const = 0;

signals:
    // Every change of value().
    void valueChanged();
    // A new previewImage().
    void previewImageChanged();
    // The release has begun: for views of this camera (the preview) to turn black at once.
    // Screens follow valueChanged() and their own release calls.
    void releaseStarted();
};

}  // namespace platform
