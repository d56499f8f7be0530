/*
 * Runs the face controller's pipeline. When the throttler and the in-flight flag allow, a frame
 * passed to runDetect goes to the detection worker. Its answer comes back through ReceivePort onto
 * the UI loop and is reported as a detection verdict. When exactly one face sits in the capture
 * window and no liveness run is pending, the window picture goes on to the liveness worker, whose
 * answer gives the liveness verdict. Core holds all state shared with the replies. isDetecting and
 * isRecog each allow one request of their kind in flight. The free verdict functions take plain
 * inputs and keep no state.
 */
#include "verification_engine/src/face_validation.h"

#include "verification_engine/src/ai_service/detector.h"
#include "verification_engine/src/ai_service/face_liveness.h"
#include "verification_engine/src/utils/detect_isolate.h"
#include "verification_engine/src/utils/face_liveness_isolate.h"
#include "verification_engine/src/utils/face_validation_response_handler.h"
#include "verification_engine/src/utils/number_text.h"
#include "verification_engine/src/utils/throttler.h"
#include "verification_engine/src/utils/util_face.h"

namespace verification_engine {

namespace {

// The controller's reply inbox: answers from either worker are handed to the UI loop, and
// dropped there once the controller is gone.
template <class Core>
class ReceivePort final : public ReplyPort {
public:
    ReceivePort(std::shared_ptr<UiDispatcher> dispatcher, std::weak_ptr<Core> core)
        : _dispatcher(std::move(dispatcher)), _core(std::move(core)) {}

    void send(WorkerAnswer answer) override {
        _dispatcher->post([core = _core, answer = std::move(answer)] {
            // The lock happens when the posted task runs, not when the answer arrives. An answer
            // queued before the Core was freed is therefore dropped instead of reaching freed
            // memory.
            if (auto alive = core.lock()) {
                alive->handle(answer);
            }
        });
    }

private:
    std::shared_ptr<UiDispatcher> _dispatcher;
    // Weak, because the Core owns this port through receivePort; a strong reference here would
    // keep the Core alive for good.
    std::weak_ptr<Core> _core;
};

}  // namespace

// Lives behind a shared_ptr so ReceivePort can reach it weakly. A reply running on the UI loop
// holds it alive until that reply returns.
struct FaceValidation::Core {
    Core(const EngineEnvironment& environment, std::shared_ptr<SdkConfig> config,
         OnDetection detection, OnLiveness liveness)
        : env(environment),
          sdkConfig(std::move(config)),
          onDetection(std::move(detection)),
          onLiveness(std::move(liveness)),
          detector(env),
          faceLiveness(env),
          isolateUtils(env),
          faceLivenessIsolate(env),
          throttler(env.clock) {}

    void handle(const WorkerAnswer& answer) {
        // Once the destructor has marked the Core, nothing is handled, even while a reply still
        // holds the Core alive.
        if (disposed) {
            return;
        }
        if (const auto* detection = std::get_if<DetectionAnswer>(&answer)) {
            handleDetection(*detection);
        } else if (const auto* liveness = std::get_if<LivenessAnswer>(&answer)) {
            // The liveness answer is judged against the faces stored when its request was sent.
            // Clearing isRecog afterwards lets the next detection start a new liveness run.
            faceLivenessValidation(liveness->scores);
            isRecog = false;
        }
    }

    void runDetect(const platform::CameraImage& frame) {
        throttler.run([&] {
            // Only one detection request is in flight; frames arriving meanwhile are dropped, not
            // queued.
            if (isDetecting) {
                return;
            }
            const auto port = isolateUtils.sendPort();
            ModelInterpreter* interpreter = detector.interpreter();
            // Without a running worker or a loaded detector, the frame is dropped and isDetecting
            // stays false, so the next frame tries again.
            if (!port || interpreter == nullptr) {
                return;
            }
            isDetecting = true;
            // The worker borrows the interpreter by its address, and its answer returns through
            // receivePort to handle.
            port->send(IsolateData{frame, addressOf(interpreter), receivePort, *sdkConfig});
        });
    }

    void handleDetection(const DetectionAnswer& answer) {
        // The detection verdict is reported for every answer, including the empty one a failed
        // worker run sends.
        faceDetectValidation(answer.facesInFrame, answer.facesInMask, answer.maskImage);
        // The screen may have dropped the controller from inside its callback.
        if (disposed) {
            return;
        }
        // While a liveness run is pending, the stored faces stay the ones it was sent with, and
        // this detection gets no liveness verdict.
        if (!isRecog) {
            forRecogDetections = answer.facesInFrame;
            forRecogFaceInCenterBox = answer.facesInMask;
            forRecogBoxImage = answer.maskImage;
            // Example: one face in the window goes to the liveness worker. Zero or two window
            // faces are judged at once without scores, giving TWO_FACE when the frame holds two or
            // more faces and NO_FACE otherwise.
            if (answer.facesInMask.size() == 1) {
                const auto port = faceLivenessIsolate.sendPort();
                ModelInterpreter* interpreter = faceLiveness.interpreter();
                // If the liveness worker or its interpreter is missing, no liveness verdict is
                // reported for this answer.
                if (port && interpreter != nullptr) {
                    isRecog = true;
                    port->send(FaceLivenessIsolateData{answer.maskImage, addressOf(interpreter),
                                                       receivePort, answer.facesInMask});
                }
            } else {
                faceLivenessValidation(std::nullopt);
            }
        }
        // Cleared last, after the callbacks, so a new frame is sent only once this answer is fully
        // handled; on the disposed return above it stays set.
        isDetecting = false;
    }

    void faceDetectValidation(const std::vector<Detection>& facesInFrame,
                              const std::vector<Detection>& facesInMask, const QImage& maskImage) {
        // The camera is read anew for each answer, so changeCamera takes effect on the next
        // detection verdict.
        const DetectionVerdict result =
            faceDetectionVerdict(facesInFrame, facesInMask, negatesTurn(*sdkConfig, *env.platform));
        if (onDetection) {
            onDetection(facesInMask, maskImage, result.verdict == FaceValidationClass::VALID,
                        FaceValidationClassExt::name(result.verdict),
                        FaceValidationClassExt::enMessage(result.verdict), result.percent);
        }
    }

    void faceLivenessValidation(const std::optional<std::vector<double>>& scores) {
        const FaceValidationClass verdict = faceLivenessVerdict(
            forRecogDetections, forRecogFaceInCenterBox, scores, smallFaceThreshold, env);
        if (onLiveness) {
            onLiveness(verdict == FaceValidationClass::VALID, FaceValidationClassExt::name(verdict),
                       FaceValidationClassExt::vnMessage(verdict));
        }
    }

    EngineEnvironment env;
    // Smallest width-times-height of the window's face that still passes; see faceLivenessVerdict.
    double smallFaceThreshold = 0.25;
    std::shared_ptr<SdkConfig> sdkConfig;
    OnDetection onDetection;
    OnLiveness onLiveness;
    // The interpreters' owners come before the workers, so that the workers end first.
    Detector detector;
    FaceLiveness faceLiveness;
    DetectIsolate isolateUtils;
    FaceLivenessIsolate faceLivenessIsolate;
    Throttler throttler;
    // Set by the FaceValidation constructor once the Core's shared_ptr exists; every request
    // carries it as the address for its reply.
    std::shared_ptr<ReplyPort> receivePort;
    // True from sending a frame until its detection answer is handled.
    bool isDetecting = false;
    // True from sending to the liveness worker until its answer is handled.
    bool isRecog = false;
    bool disposed = false;
    // The faces of the detection that started the current liveness run; the liveness verdict is
    // judged against these.
    std::vector<Detection> forRecogDetections;
    std::vector<Detection> forRecogFaceInCenterBox;
    QImage forRecogBoxImage;
};

bool negatesTurn(const SdkConfig& config, const platform::PlatformQuery& platform) {
    return config.cameraDescription.lensDirection == platform::CameraLensDirection::back ||
           platform.isAndroid();
}

DetectionVerdict faceDetectionVerdict(const std::vector<Detection>& facesInFrame,
                                      const std::vector<Detection>& facesInMask, bool negateTurn) {
    // Example: one face in the window but two in the frame gives TWO_FACE with percent 0.
    if (facesInFrame.size() >= 2) {
        return {FaceValidationClass::TWO_FACE, 0.0};
    }
    if (!facesInMask.empty()) {
        // Only the first window face is measured for the head turn.
        return {FaceValidationClass::VALID,
                headTurnPercent(facesInMask.front().landmarks, negateTurn)};
    }
    return {FaceValidationClass::NO_FACE, 0.0};
}

FaceValidationClass faceLivenessVerdict(const std::vector<Detection>& facesInFrame,
                                        const std::vector<Detection>& facesInMask,
                                        const std::optional<std::vector<double>>& scores,
                                        double smallFaceThreshold, const EngineEnvironment& env) {
    // Two faces in the frame never pass, whatever the window shows.
    if (facesInMask.size() != 1 || !scores || scores->empty() || facesInFrame.size() >= 2) {
        // Example: no scores with one face in the frame gives NO_FACE; with two faces in the
        // frame, TWO_FACE.
        return facesInFrame.size() >= 2 ? FaceValidationClass::TWO_FACE
                                        : FaceValidationClass::NO_FACE;
    }
    // The position maxIndex picks is mapped through this table. Position 1 gives HAND, and a
    // position outside 0..4 gives NO_FACE.
    static constexpr FaceValidationClass byPosition[] = {
        FaceValidationClass::VALID, FaceValidationClass::HAND, FaceValidationClass::MASK,
        FaceValidationClass::SUNGLASSES, FaceValidationClass::COVER};
    const std::vector<float> values(scores->begin(), scores->end());
    const int best = maxIndex(values);
    FaceValidationClass verdict =
        best >= 0 && best < 5 ? byPosition[best] : FaceValidationClass::NO_FACE;

    const Detection& face = facesInMask.front();
    const double area = face.width * face.height;
    env.print("livess check small face = " + numberText(area));
    env.print("liveness smallFaceThreshold = " + numberText(smallFaceThreshold));
    // The size rule overrides any class. Width 0.4 by height 0.5 gives area 0.2, below the default
    // 0.25, so SMALL_FACE replaces even VALID.
    if (area < smallFaceThreshold) {
        verdict = FaceValidationClass::SMALL_FACE;
    }
    return verdict;
}

FaceValidation::FaceValidation(const EngineEnvironment& env, std::shared_ptr<SdkConfig> config,
                               OnDetection onDetection, OnLiveness onLiveness)
    : _core(std::make_shared<Core>(env, config ? std::move(config) : std::make_shared<SdkConfig>(),
                                   std::move(onDetection), std::move(onLiveness))) {
    // The workers start before receivePort exists; no request can be sent until this constructor
    // returns.
    _core->isolateUtils.start();
    _core->faceLivenessIsolate.start();
    // The port needs the Core's own shared_ptr to take a weak reference, so it cannot be built
    // inside Core's constructor.
    _core->receivePort = std::make_shared<ReceivePort<Core>>(env.dispatcher, _core);
}

FaceValidation::~FaceValidation() {
    // The Core usually dies with _core right after this. The flag matters when the destructor runs
    // inside a callback: there the reply handler holds the Core alive and must stop at its next
    // disposed check.
    _core->disposed = true;
}

void FaceValidation::runDetect(const platform::CameraImage& frame) {
    _core->runDetect(frame);
}

void FaceValidation::changeCamera(const platform::CameraDescription& camera) {
    // Writes into the config shared with the screen, so requests sent afterwards carry the new
    // camera.
    _core->sdkConfig->cameraDescription = camera;
}

double FaceValidation::currentSmallFaceThreshold() const {
    return _core->smallFaceThreshold;
}

// The threshold is read when a liveness answer is judged, so a change also applies to a run
// already in flight.
void FaceValidation::setCurrentSmallFaceThreshold(double threshold) {
    _core->smallFaceThreshold = threshold;
}

}  // namespace verification_engine
