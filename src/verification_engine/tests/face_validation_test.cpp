/*
 * Tests the face-validation controller against fake interpreters, with the detector answering from
 * a queued script and liveness from a settable score vector. The controller's two callbacks copy
 * each detection and liveness verdict into vectors that the tests assert on. Frames are offered on
 * a fake clock, 300 ms apart, and pumpUntil is called until an answer lands. ready() uses up the
 * first answer, which comes only once the models have loaded, so each case starts from an idle
 * controller. The cases cover verdict names, the sign of the head-turn value, throttling, load
 * order, failed requests, frame rotation and teardown.
 */
#include <dirent.h>

#include <deque>

#include "verification_engine/src/face_validation.h"
#include "verification_engine/src/utils/face_validation_response_handler.h"
#include "verification_engine/tests/engine_fixture.h"
#include "verification_engine/tests/test_frames.h"

namespace verification_engine {
namespace {

using testing::FakeFace;
using testing::turnedLandmarks;

// The detector's answers in order: for each frame, first the whole frame, then the window.
class DetectorScript {
public:
    // Each frame takes two entries, frame first and window second, because the controller runs the
    // detector twice per frame it looks at; the throttling test counts four runs for two frames.
    void push(std::vector<FakeFace> frame, std::vector<FakeFace> window) {
        std::lock_guard lock(_mutex);
        _runs.push_back(std::move(frame));
        _runs.push_back(std::move(window));
    }
    // Each detector run takes one entry. An empty queue answers with no faces, so unscripted
    // frames, such as those ready() offers, find nothing.
    std::vector<std::vector<float>> next() {
        std::lock_guard lock(_mutex);
        // Counted on every call, scripted or not, so a test can tell how many detector runs its
        // frames caused.
        ++runs;
        if (_runs.empty()) {
            return testing::detectorOutputs({});
        }
        auto faces = std::move(_runs.front());
        _runs.pop_front();
        return testing::detectorOutputs(faces);
    }
    // Atomic because the test thread reads it while model runs may happen elsewhere.
    std::atomic<int> runs{0};
    // While set, the fixture's detector rule throws instead of consulting the script.
    std::atomic<bool> failing{false};

private:
    std::mutex _mutex;
    std::deque<std::vector<FakeFace>> _runs;
};

// A copy of one detection callback's arguments. Only the count and size are kept, so the record
// does not hold on to the callback's vector or image.
struct DetectionCall {
    std::size_t facesInMask;
    QSize maskSize;
    bool isValid;
    std::string name, enMessage;
    double percent;
};
struct LivenessCall {
    bool isValid;
    std::string name, vnMessage;
};

// Scans all faceValidationClassCount values for the one with this name and returns its message. An
// unknown name gives an empty string.
std::string vnMessageOf(const std::string& name) {
    for (int i = 0; i < faceValidationClassCount; ++i) {
        const auto value = static_cast<FaceValidationClass>(i);
        if (FaceValidationClassExt::name(value) == name) {
            return FaceValidationClassExt::vnMessage(value);
        }
    }
    return {};
}

// A square box of side `size` at (x, y), given as fractions of the searched picture and placed on
// detector anchor `anchor`; `share` of 0.5 gives landmarks that are not turned.
FakeFace face(double x, double y, double size, int anchor, double share = 0.5) {
    return FakeFace{x, y, size, size, turnedLandmarks(share), anchor};
}

class FaceValidationTest : public testing::EngineTest {
protected:
    FaceValidationTest() {
        factory->specs["detector"] = {
            {1, 256, 256, 3}, {{1, 896, 16}, {1, 896, 1}}, [this](const std::vector<float>&) {
                if (script.failing) {
                    throw std::runtime_error("model run failed");
                }
                return script.next();
            }};
        // Guarded by scoresMutex because the rule may run while a test calls setScores.
        factory->specs["liveness"] = {{1, 32, 32, 3}, {{1, 6}}, [this](const std::vector<float>&) {
                                          std::lock_guard lock(scoresMutex);
                                          return std::vector<std::vector<float>>{livenessScores};
                                      }};
        // Screen and mask window match the 64×64 frame, so the crop keeps the whole frame and
        // every detection reports a 64×64 mask.
        config->screenSize = {64, 64};
        config->maskView = {0, 0, 64, 64};
        config->cameraDescription.lensDirection = platform::CameraLensDirection::front;
    }

    // The percent argument is the head-turn value that HeadTurnSignFollowsPlatformAndLens
    // compares.
    std::unique_ptr<FaceValidation> makeController() {
        return std::make_unique<FaceValidation>(
            environment(), config,
            [this](const std::vector<Detection>& faces, const QImage& mask, bool valid,
                   const std::string& name, const std::string& en, double percent) {
                detections.push_back({faces.size(), mask.size(), valid, name, en, percent});
            },
            [this](bool valid, const std::string& name, const std::string& vn) {
                liveness.push_back({valid, name, vn});
            });
    }

    // Offers frames 300 ms apart until one is answered, as a preview stream would.
    void offerUntilAnswered(FaceValidation& controller) {
        // Counting from the current size means a detection that was already recorded does not end
        // the wait.
        const std::size_t before = detections.size();
        ASSERT_TRUE(pumpUntil([&] {
            if (detections.size() > before) {
                return true;
            }
            // Stepping 300 ms before each offer keeps every offer out of the controller's
            // throttling window, so only a busy controller or unloaded models can drop it.
            clock->advance(300);
            controller.runDetect(frame);
            return false;
        }));
    }

    // Uses up the answer to the first accepted frame, and clears both records so later counts
    // start at zero.
    void ready(FaceValidation& controller) {
        offerUntilAnswered(controller);
        detections.clear();
        liveness.clear();
    }

    void setScores(std::vector<float> scores) {
        // Short lists are padded with zeros, so {0.9, 0.1} becomes {0.9, 0.1, 0, 0, 0, 0} and an
        // empty list gives all zeros.
        scores.resize(6, 0.0f);  // the fake model's six outputs
        std::lock_guard lock(scoresMutex);
        livenessScores = std::move(scores);
    }

    DetectorScript script;
    std::mutex scoresMutex;
    std::vector<float> livenessScores{0.9f, 0.02f, 0.02f, 0.02f, 0.02f, 0.02f};
    std::shared_ptr<SdkConfig> config = std::make_shared<SdkConfig>();
    // One blank 64×64 BGRA frame is offered each time; some tests replace it to try other formats.
    platform::CameraImage frame = testing::bgraFrame(QImage(64, 64, QImage::Format_RGBA8888));
    std::vector<DetectionCall> detections;
    std::vector<LivenessCall> liveness;
};

// Each case scripts one frame and checks that each callback fires exactly once. The cases expect
// the liveness class to follow the highest score: {0.1, 0.9} gives HAND, and a highest score at
// index 5 gives NO_FACE. A window face of size 0.4 overrides the scores with SMALL_FACE. Two
// window faces keep the detection VALID while liveness says NO_FACE.
TEST_F(FaceValidationTest, VerdictsFromTheFacesInTheFrameAndTheWindow) {
    struct Case {
        const char* label;
        std::vector<FakeFace> frame, window;
        std::vector<float> scores;
        const char* detection;
        bool valid;
        const char* live;  // the liveness verdict
    } cases[] = {
        {"one face, model says valid",
         {face(0.3, 0.3, 0.6, 600)},
         {face(0.2, 0.2, 0.6, 600)},
         {0.9f, 0.1f},
         "VALID",
         true,
         "VALID"},
        {"two faces in the frame, one in the window",
         {face(0.05, 0.05, 0.3, 0), face(0.6, 0.6, 0.3, 895)},
         {face(0.2, 0.2, 0.6, 600)},
         {0.9f, 0.1f},
         "TWO_FACE",
         false,
         "TWO_FACE"},
        {"face in the frame, none in the window",
         {face(0.3, 0.3, 0.6, 600)},
         {},
         {},
         "NO_FACE",
         false,
         "NO_FACE"},
        {"no face in the frame, one in the window",
         {},
         {face(0.2, 0.2, 0.6, 600)},
         {0.1f, 0.9f},
         "VALID",
         true,
         "HAND"},
        {"small face beats the model's class",
         {},
         {face(0.2, 0.2, 0.4, 600)},
         {0.1f, 0.9f},
         "VALID",
         true,
         "SMALL_FACE"},
        {"highest score past the five classes",
         {},
         {face(0.2, 0.2, 0.6, 600)},
         {0, 0, 0, 0, 0, 0.9f},
         "VALID",
         true,
         "NO_FACE"},
        {"two faces in the window",
         {},
         {face(0.05, 0.05, 0.3, 0), face(0.6, 0.6, 0.3, 895)},
         {},
         "VALID",
         true,
         "NO_FACE"},
    };
    auto controller = makeController();
    ready(*controller);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        detections.clear();
        liveness.clear();
        setScores(c.scores);
        script.push(c.frame, c.window);
        offerUntilAnswered(*controller);
        // Liveness arrives after the detection, so it gets its own wait.
        ASSERT_TRUE(pumpUntil([&] { return !liveness.empty(); }));
        ASSERT_EQ(detections.size(), 1u);
        EXPECT_EQ(detections[0].name, c.detection);
        EXPECT_EQ(detections[0].isValid, c.valid);
        // The face count in the callback equals the window's faces, so it comes from the second
        // detector run, not the first.
        EXPECT_EQ(detections[0].facesInMask, c.window.size());
        EXPECT_EQ(detections[0].maskSize, QSize(64, 64));
        // Only invalid verdicts pin the percent, which must then be 0.
        if (!c.valid) {
            EXPECT_EQ(detections[0].percent, 0);
        }
        ASSERT_EQ(liveness.size(), 1u);
        EXPECT_EQ(liveness[0].name, c.live);
        EXPECT_EQ(liveness[0].isValid, std::string(c.live) == "VALID");
        EXPECT_EQ(liveness[0].vnMessage, vnMessageOf(c.live));
    }
}

// Landmarks with share 0.65 give a head-turn magnitude of 50 in every case. Only iOS with the
// front lens keeps it positive; every other pairing gives -50.
TEST_F(FaceValidationTest, HeadTurnSignFollowsPlatformAndLens) {
    struct Case {
        platform::OperatingSystem os;
        platform::CameraLensDirection lens;
        double expected;
    } cases[] = {
        {platform::OperatingSystem::ios, platform::CameraLensDirection::front, 50},
        {platform::OperatingSystem::android, platform::CameraLensDirection::front, -50},
        {platform::OperatingSystem::ios, platform::CameraLensDirection::back, -50},
        {platform::OperatingSystem::android, platform::CameraLensDirection::back, -50},
    };
    auto controller = makeController();
    ready(*controller);
    for (const auto& c : cases) {
        platform->setOperatingSystem(c.os);
        platform::CameraDescription camera;
        camera.lensDirection = c.lens;
        // changeCamera writes the lens into the shared config, which the next line checks.
        controller->changeCamera(camera);
        EXPECT_EQ(config->cameraDescription.lensDirection, c.lens);
        detections.clear();
        script.push({}, {face(0.2, 0.2, 0.6, 600, 0.65)});
        offerUntilAnswered(*controller);
        ASSERT_EQ(detections.size(), 1u);
        EXPECT_NEAR(detections[0].percent, c.expected, 1e-3);
        pumpUntil([&] { return !liveness.empty(); });
    }
}

// Timeline from t=0: a frame is sent at 0 and dropped at 100 as too soon. At 300 it is dropped
// because the answer is still unhandled, and that drop restarts the window. At 500 it is dropped,
// 200 ms after the restart, and at 600 it is sent. That is two frames looked at and four detector
// runs.
TEST_F(FaceValidationTest, OneFrameEveryThreeHundredMillisecondsAndNoneWhileBusy) {
    auto controller = makeController();
    ready(*controller);
    // Moves well past the last offer made by ready(), so the first runDetect below is sent.
    clock->advance(1000);
    // Snapshots the run count so that the runs made during ready() are left out.
    const int before = script.runs;
    controller->runDetect(frame);  // sent
    clock->advance(100);
    controller->runDetect(frame);  // within the window
    clock->advance(200);
    // Answer not yet handled: busy; dropped, and the window starts again.
    controller->runDetect(frame);
    ASSERT_TRUE(pumpUntil([&] { return detections.size() == 1; }));
    clock->advance(200);
    controller->runDetect(frame);  // 200 ms after the busy drop: still inside its window
    clock->advance(100);
    controller->runDetect(frame);  // 300 ms after it: sent
    ASSERT_TRUE(pumpUntil([&] { return detections.size() == 2; }));
    pumpUntil([&] { return liveness.size() == 2; });
    EXPECT_EQ(script.runs - before, 4);  // two predictions per frame looked at
    EXPECT_EQ(detections.size(), 2u);
}

// Until pumping lets the controller finish loading, runDetect drops every frame without touching
// the detector.
TEST_F(FaceValidationTest, FramesBeforeTheModelHasLoadedAreDropped) {
    auto controller = makeController();
    for (int i = 0; i < 3; ++i) {
        clock->advance(300);
        controller->runDetect(frame);  // the loop has not turned: nothing is loaded yet
    }
    EXPECT_EQ(script.runs, 0);
    offerUntilAnswered(*controller);
    EXPECT_EQ(detections.size(), 1u);
}

TEST_F(FaceValidationTest, FailedLivenessLoadIsLoggedOnceAndSkipsLiveness) {
    // Dropping the second model asset is what makes the liveness interpreter fail to load in this
    // test.
    assets->models.erase(assets->models.begin() + 1);
    auto controller = makeController();
    ready(*controller);
    script.push({}, {face(0.2, 0.2, 0.6, 600)});
    offerUntilAnswered(*controller);
    EXPECT_EQ(detections.back().name, "VALID");
    script.push({}, {});
    offerUntilAnswered(*controller);
    EXPECT_EQ(detections.back().name, "NO_FACE");
    // Single face: skipped; no face: the immediate verdict.
    ASSERT_EQ(liveness.size(), 1u);
    EXPECT_EQ(liveness[0].name, "NO_FACE");
    // Two frames went through, yet the creation error appears once, so the failed load is not
    // retried per frame.
    EXPECT_EQ(logCount("Error while creating interpreter: "), 1);
}

// Three failing requests in a row: a throwing detector, a jpeg frame, and a frame without planes.
// offerUntilAnswered asserts that each still produces a detection callback. Otherwise the
// controller would stay busy and the final scripted face would never be looked at.
TEST_F(FaceValidationTest, FailedRequestsStillAnswerSoTheNextFrameIsLookedAt) {
    auto controller = makeController();
    ready(*controller);
    script.failing = true;
    offerUntilAnswered(*controller);
    EXPECT_EQ(detections.back().name, "NO_FACE");
    script.failing = false;

    // A jpeg frame converts to a null picture, and the test expects NO_FACE for it.
    frame.format = platform::ImageFormatGroup::jpeg;
    offerUntilAnswered(*controller);
    EXPECT_EQ(detections.back().name, "NO_FACE");

    frame = testing::bgraFrame(QImage(64, 64, QImage::Format_RGBA8888));
    frame.planes.clear();  // malformed
    // Only an answer is required here; its name is not checked.
    offerUntilAnswered(*controller);

    frame = testing::bgraFrame(QImage(64, 64, QImage::Format_RGBA8888));
    script.push({}, {face(0.2, 0.2, 0.6, 600)});
    offerUntilAnswered(*controller);
    EXPECT_EQ(detections.back().name, "VALID");
    EXPECT_GE(logCount("Error in face detection: "), 3);
}

// A 64×32 landscape frame from a sensor at 90° comes out 32×64 after turning, matching the
// portrait screen and mask, so the mask size is 32×64.
TEST_F(FaceValidationTest, AndroidFramesAreTurnedBeforeTheSearch) {
    platform->setOperatingSystem(platform::OperatingSystem::android);
    config->cameraDescription.sensorOrientation = 90;
    config->screenSize = {32, 64};
    config->maskView = {0, 0, 32, 64};
    frame = testing::bgraFrame(QImage(64, 32, QImage::Format_RGBA8888));
    auto controller = makeController();
    offerUntilAnswered(*controller);
    EXPECT_EQ(detections.back().maskSize, QSize(32, 64));
    // The GPU delegate is for the card model alone.
    EXPECT_FALSE(factory->lastOptions["liveness"].gpuDelegate);
    EXPECT_FALSE(factory->lastOptions["detector"].gpuDelegate);
}

// Counts the entries of /proc/self/task, one per thread, skipping "." and "..". If the directory
// cannot be opened it returns 0.
int threadCount() {
    int n = 0;
    if (DIR* dir = opendir("/proc/self/task")) {
        while (dirent* entry = readdir(dir)) {
            n += entry->d_name[0] != '.' ? 1 : 0;
        }
        closedir(dir);
    }
    return n;
}

// Over 50 rounds, each controller is destroyed with a request still in flight. runPending then
// delivers anything queued, and none of it may reach the callbacks. Afterwards no fake interpreter
// may still exist, and the thread count must be back where it began.
TEST_F(FaceValidationTest, ClosingTheScreenStopsCallbacksWorkersAndInterpreters) {
    const int threads = threadCount();
    for (int i = 0; i < 50; ++i) {
        auto controller = makeController();
        ready(*controller);
        // A request in flight when the screen leaves: its answer is never delivered.
        script.push({}, {face(0.2, 0.2, 0.6, 600)});
        clock->advance(300);
        controller->runDetect(frame);
        controller.reset();
        dispatcher->runPending();
        ASSERT_TRUE(detections.empty());
        ASSERT_TRUE(liveness.empty());
    }
    EXPECT_EQ(factory->live, 0);
    EXPECT_EQ(threadCount(), threads);
}

// The detection callback resets the controller from inside itself. After the queue drains there
// must be no second detection and no liveness callback at all.
TEST_F(FaceValidationTest, ControllerDroppedInsideItsCallbackGivesNoFurtherCallback) {
    std::unique_ptr<FaceValidation> controller;
    controller = std::make_unique<FaceValidation>(
        environment(), config,
        [&](const std::vector<Detection>&, const QImage&, bool, const std::string& name,
            const std::string&, double) {
            detections.push_back({0, {}, false, name, "", 0});
            controller.reset();
        },
        [&](bool, const std::string& name, const std::string&) {
            liveness.push_back({false, name, ""});
        });
    // The pointer is checked on each turn because the callback may already have reset it during
    // pumping.
    ASSERT_TRUE(pumpUntil([&] {
        clock->advance(300);
        if (controller) {
            controller->runDetect(frame);
        }
        return !detections.empty();
    }));
    dispatcher->runPending();
    EXPECT_FALSE(controller);
    EXPECT_EQ(detections.size(), 1u);
    EXPECT_TRUE(liveness.empty());
}

}  // namespace
}  // namespace verification_engine
