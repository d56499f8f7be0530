// What every real controller shares: its description, its value and preview, the frame
// stream, the answers it owes, the temporary files, and the common part of release().
#pragma once

#include "platform/camera/camera_controller.h"
#include "platform/camera/frame_layout.h"
#include "platform/camera/owed_answers.h"
#include "platform/platform_query.h"

namespace platform {

CameraError cameraError(const char* code, const QString& description);

class CameraSession : public CameraController {
    Q_OBJECT

public:
    CameraSession(CameraDescription camera, ResolutionPreset preset, bool enableAudio,
                  OperatingSystem os, const QString& temporaryDirectory);

    const CameraDescription& description() const override { return _description; }
    ResolutionPreset resolutionPreset() const override { return _preset; }
    bool enableAudio() const override { return _enableAudio; }
    CameraValue value() const override { return _value; }
    QImage previewImage() const override { return _preview; }

    void prepareForVideoRecording(StatusCallback done) override;
    void startImageStream(FrameCallback onFrame, StatusCallback done = {}) override;
    void stopImageStream(StatusCallback done = {}) override;

protected:
    void setValue(const CameraValue& value);
    // Why the camera cannot serve now: released, gone (unavailable()), or not initialised.
    CameraStatus notReady() const;
    virtual CameraStatus unavailable() const { return std::nullopt; }
    // A new picture: the preview changes and the stream's consumer gets it as a frame.
    void show(const QImage& picture);
    QString temporaryFile(const QString& prefix, const QString& suffix) const;
    QString videoSuffix() const;
    // Marks the session released and answers what is owed; false when it already was.
    bool beginRelease();
    void answerRelease(std::function<void()> done);

    const CameraDescription _description;
    const ResolutionPreset _preset;
    const bool _enableAudio;
    const OperatingSystem _os;
    const QString _tempDir;
    FrameMaker _frameMaker;

    CameraValue _value;
    bool _released = false;
    QImage _preview;
    FrameCallback _onFrame;
    OwedAnswers _answers{this};
};

}  // namespace platform
