// The requests the face controller sends its two workers and the answers they send back.
// Everything is carried by value; only the interpreters are shared, by native address.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

#include <QImage>

#include "platform/camera/camera_frame.h"
#include "verification_engine/src/ai_service/models/detection.h"
#include "verification_engine/src/utils/sdk_config.h"

namespace verification_engine {

// Tag 1: the faces of the whole upright frame and of the capture window.
struct DetectionAnswer {
    std::vector<Detection> facesInFrame;
    QImage frameImage;
    std::vector<Detection> facesInMask;
    QImage maskImage;
};

// Tag 2: the liveness scores (none when there were no faces or no model) and the image.
struct LivenessAnswer {
    std::optional<std::vector<double>> scores;
    QImage image;
};

using WorkerAnswer = std::variant<DetectionAnswer, LivenessAnswer>;

// Where answers go; safe to use from any thread.
class ReplyPort {
public:
    virtual ~ReplyPort() = default;
    virtual void send(WorkerAnswer answer) = 0;
};

struct IsolateData {
    platform::CameraImage cameraImage;
    std::uint64_t interpreterAddress = 0;
    std::shared_ptr<ReplyPort> responsePort;
    SdkConfig sdkConfig;
};

struct FaceLivenessIsolateData {
    QImage image;
    std::uint64_t interpreterAddress = 0;
    std::shared_ptr<ReplyPort> responsePort;
    std::vector<Detection> faces;
};

}  // namespace verification_engine
