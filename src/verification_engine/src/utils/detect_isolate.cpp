/*
 * Serves detection requests on the worker: each request becomes one DetectionAnswer, sent to the
 * port the request names.
 */
#include "verification_engine/src/utils/detect_isolate.h"

#include "verification_engine/src/ai_service/detector.h"
#include "verification_engine/src/utils/inage_utils.h"

namespace verification_engine {

DetectIsolate::DetectIsolate(const EngineEnvironment& env)
    : _worker(env, [env](const IsolateData& request) {
          DetectionAnswer answer = serve(env, request);
          // A request without a response port is still served, but its answer is dropped.
          if (request.responsePort) {
              request.responsePort->send(std::move(answer));
          }
      }) {}

DetectionAnswer DetectIsolate::serve(const EngineEnvironment& env, const IsolateData& request) {
    // Every failure becomes an empty answer, so the controller always gets a reply and clears its
    // in-flight flag.
    try {
        // The Detector wraps the controller's interpreter by its address, so that interpreter must
        // stay alive while requests are served.
        Detector detector(env, interpreterAt(request.interpreterAddress));
        QImage image = ImageUtils::convertCameraImage(request.cameraImage);
        if (image.isNull()) {
            throw std::invalid_argument("the frame is neither YUV 4:2:0 nor BGRA 8888");
        }
        if (env.platform->isAndroid()) {
            image = ImageUtils::rotateClockwise(
                image, request.sdkConfig.cameraDescription.sensorOrientation);
        }
        DetectionAnswer answer;
        answer.facesInFrame = detector.predict(image).value_or(std::vector<Detection>{});
        answer.maskImage = ImageUtils::cropImage(image, request.sdkConfig);
        // Without a crop there is no window search: facesInMask stays empty, and the verdict
        // becomes NO_FACE unless the frame holds two faces.
        if (!answer.maskImage.isNull()) {
            answer.facesInMask =
                detector.predict(answer.maskImage).value_or(std::vector<Detection>{});
        }
        // Moved last, because cropping still read the image.
        answer.frameImage = std::move(image);
        return answer;
    } catch (const std::exception& error) {
        env.print(std::string("Error in face detection: ") + error.what());
        return DetectionAnswer{};
    }
}

}  // namespace verification_engine
