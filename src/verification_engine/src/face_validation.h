// The face controller of a liveness screen: lets one camera frame through every 300 ms to the
// detection worker, reports a detection verdict with the head-turn value for each answer, and
// a liveness verdict when exactly one face is inside the capture window.
//
// Destroying the controller ends its workers and frees its interpreters; no callback comes
// after that.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QImage>

#include "platform/camera/camera_frame.h"
#include "verification_engine/src/ai_service/models/detection.h"
#include "verification_engine/src/utils/engine_environment.h"
#include "verification_engine/src/utils/face_validation_response_handler.h"
#include "verification_engine/src/utils/sdk_config.h"

namespace verification_engine {

class FaceValidation {
public:
    using OnDetection = std::function<void(
        const std::vector<Detection>& facesInMask, const QImage& maskImage, bool isValid,
        const std::string& name, const std::string& enMessage, double percent)>;
    using OnLiveness =
        std::function<void(bool isValid, const std::string& name, const std::string& vnMessage)>;

    // `config` is kept, not copied: changeCamera writes into it. Either callback may be empty.
    FaceValidation(const EngineEnvironment& env, std::shared_ptr<SdkConfig> config,
                   OnDetection onDetection, OnLiveness onLiveness);
    ~FaceValidation();

    FaceValidation(const FaceValidation&) = delete;
    FaceValidation& operator=(const FaceValidation&) = delete;

    // Offers one frame; returns at once.
    void runDetect(const platform::CameraImage& frame);
    void changeCamera(const platform::CameraDescription& camera);

    double currentSmallFaceThreshold() const;
    void setCurrentSmallFaceThreshold(double threshold);

private:
    struct Core;
    std::shared_ptr<Core> _core;
};

// The verdicts the controller reports, also used by tools that judge single pictures.
struct DetectionVerdict {
    FaceValidationClass verdict;
    double percent;
};

// Two faces in the frame: TWO_FACE; else a face in the window: VALID with the head turn of
// the window's first face; else NO_FACE.
DetectionVerdict faceDetectionVerdict(const std::vector<Detection>& facesInFrame,
                                      const std::vector<Detection>& facesInMask, bool negateTurn);

// The liveness verdict from the faces kept for it and the model's scores (none when the
// model gave none). Logs the face's share of the window when the model's class is read.
FaceValidationClass faceLivenessVerdict(const std::vector<Detection>& facesInFrame,
                                        const std::vector<Detection>& facesInMask,
                                        const std::optional<std::vector<double>>& scores,
                                        double smallFaceThreshold, const EngineEnvironment& env);

// The head-turn value changes sign with a back camera and on Android, once when both hold.
bool negatesTurn(const SdkConfig& config, const platform::PlatformQuery& platform);

}  // namespace verification_engine
