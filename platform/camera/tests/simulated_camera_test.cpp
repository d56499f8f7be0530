/*
 * Tests the simulated camera service and its controllers from the outside, on Android, iOS and
 * other platforms. Each test builds a service from options whose cameras all show one shared
 * picture and which writes into the fixture's own temporary directory. The tests open controllers
 * from the service's camera list and call them asynchronously. Their answers are caught in
 * CaughtStatus or CaughtFile objects that the test then waits on. Stream frames are read back and
 * compared with the scene picture, and recordings are decoded with probeVideo. Some tests drive a
 * ManualClock so that filming follows clock time rather than wall time.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <algorithm>
#include <thread>

#include "camera_test_helpers.h"
#include "frame_reader.h"
#include "platform/camera/simulated_camera.h"
#include "platform/clock/manual_clock.h"
#include "video_probe.h"

namespace {

using namespace camera_test;
using platform::CameraController;
using platform::CameraImage;
using platform::ImageFormatGroup;
using platform::OperatingSystem;
using platform::ResolutionPreset;
using platform::SimulatedCameraOptions;
using platform::SimulatedCameraService;
using platform::SimulatedScene;

// Built once on first use and shared: it is the scene of every camera the fixture makes and the
// reference that frames, photos and video frames are compared against.
const QImage& scenePicture() {
    static const QImage picture = quarters(720, 1280);
    return picture;
}

class SimulatedCameraTest : public ::testing::Test {
protected:
    // Fills in the platform, the temporary directory and the shared picture for each camera first,
    // then applies `change` last. That lets a test override any of them, as when it clears the
    // camera list or replaces the first camera's scene.
    std::unique_ptr<SimulatedCameraService> service(
        OperatingSystem os = OperatingSystem::android,
        std::function<void(SimulatedCameraOptions&)> change = {}) {
        SimulatedCameraOptions options;
        options.operatingSystem = os;
        options.temporaryDirectory = temp.path();
        for (auto& camera : options.cameras) {
            camera.scene = SimulatedScene::ofPicture(scenePicture());
        }
        if (change) {
            change(options);
        }
        return std::make_unique<SimulatedCameraService>(std::move(options));
    }
    // Takes the camera at `index` in the service's current list; at() throws when the list is
    // shorter, for example after cameras were cleared.
    std::unique_ptr<CameraController> open(SimulatedCameraService& s, int index = 0,
                                           ResolutionPreset preset = ResolutionPreset::high) {
        return s.createController(s.availableCameras().cameras.at(index), preset, false);
    }
    // Initialises, counts the stream's frames into *frames, records, and waits for frames.
    static bool streamAndRecord(CameraController& camera, int* frames) {
        if (!initialise(camera)) {
            return false;
        }
        // The counter is captured by pointer, so the int the caller passes must outlive the
        // stream.
        camera.startImageStream([frames](const CameraImage&) { ++*frames; });
        CaughtStatus recording;
        camera.startVideoRecording(recording.callback());
        // True only when the recording answered without an error and the stream delivered at least
        // two frames within 3 seconds.
        return recording.wait() && !*recording.value &&
               QTest::qWaitFor([frames] { return *frames >= 2; }, 3000);
    }
    // Only plain files are listed, so a leftover ".part" file or an unexpected recording shows up
    // here.
    QStringList filesLeft() const { return QDir(temp.path()).entryList(QDir::Files); }

    // Each test gets a fresh directory, which is removed with the fixture.
    QTemporaryDir temp;
};

TEST_F(SimulatedCameraTest, ListsABackAndAFrontCameraOrTheListError) {
    auto cameras = service()->availableCameras();
    ASSERT_FALSE(cameras.error);
    ASSERT_EQ(cameras.cameras.size(), 2u);
    EXPECT_EQ(cameras.cameras[0].lensDirection, platform::CameraLensDirection::back);
    EXPECT_EQ(cameras.cameras[0].sensorOrientation, 90);
    EXPECT_EQ(cameras.cameras[1].lensDirection, platform::CameraLensDirection::front);
    EXPECT_EQ(cameras.cameras[1].sensorOrientation, 270);

    // A list error must come back as an error with an empty list, not as a partial list.
    auto failing = service(OperatingSystem::android,
                           [](auto& o) { o.listError = "camera service unavailable"; });
    cameras = failing->availableCameras();
    ASSERT_TRUE(cameras.error);
    EXPECT_EQ(cameras.error->text(), "camera service unavailable");
    EXPECT_TRUE(cameras.cameras.empty());

    // No cameras at all is an empty list without an error, unlike the failing case above.
    auto none = service(OperatingSystem::android, [](auto& o) { o.cameras.clear(); });
    EXPECT_TRUE(none->availableCameras().cameras.empty());
    EXPECT_FALSE(none->availableCameras().error);
}

TEST_F(SimulatedCameraTest, InitialiseAnswersLaterAndReportsThePresetSize) {
    auto s = service();
    // Each preset is checked on a fresh controller from the same service; both sizes are 16:9
    // landscape.
    for (auto [preset, size] : {std::pair{ResolutionPreset::high, QSize(1280, 720)},
                                std::pair{ResolutionPreset::veryHigh, QSize(1920, 1080)}}) {
        auto camera = open(*s, 0, preset);
        QSignalSpy changes(camera.get(), &CameraController::valueChanged);
        CaughtStatus done;
        camera->initialize(done.callback());
        // Zero calls right after initialize() proves the answer is delivered later, not from
        // inside the call.
        EXPECT_EQ(done.calls, 0) << "answered inside the call";
        ASSERT_TRUE(done.wait());
        EXPECT_FALSE(*done.value);
        EXPECT_TRUE(camera->value().isInitialized);
        EXPECT_EQ(camera->value().previewSize, size);
        EXPECT_NEAR(camera->value().aspectRatio(), 16.0 / 9.0, 1e-9);
        EXPECT_GE(changes.count(), 1);
        EXPECT_FALSE(camera->enableAudio());

        // A second initialise on an already initialised controller is answered with an error, not
        // ignored.
        CaughtStatus again;
        camera->initialize(again.callback());
        ASSERT_TRUE(again.wait());
        EXPECT_EQ(errorCode(*again.value), "cameraAlreadyInitialized");
    }
}

// One platform and camera combination for the parameterised stream test, with the layout its
// frames must have.
struct StreamCase {
    const char* name;
    OperatingSystem os;
    int cameraIndex;
    // Bytes added to each row after it has been rounded up to 64 bytes.
    int extraRowPadding;
    ImageFormatGroup format;
    QSize size;
    int sensorTurn;  // how far the frame must be turned to be upright
};

class SimulatedStreamTest : public SimulatedCameraTest,
                            public ::testing::WithParamInterface<StreamCase> {};

TEST_P(SimulatedStreamTest, FramesComeInThePlatformsLayoutAndShowTheScene) {
    const StreamCase& c = GetParam();
    auto s = service(c.os, [&](auto& o) { o.extraRowPadding = c.extraRowPadding; });
    auto camera = open(*s, c.cameraIndex);
    ASSERT_TRUE(initialise(*camera));
    std::vector<CameraImage> frames;
    CaughtStatus started;
    camera->startImageStream([&](const CameraImage& f) { frames.push_back(f); },
                             started.callback());
    ASSERT_TRUE(QTest::qWaitFor([&] { return frames.size() >= 3; }, 3000));
    EXPECT_FALSE(*started.value);
    EXPECT_TRUE(camera->value().isStreamingImages);

    const CameraImage& frame = frames.back();
    EXPECT_EQ(frame.format, c.format);
    EXPECT_EQ(QSize(frame.width, frame.height), c.size);
    // Worked row lengths: Android 1280 wide at 1 byte stays 1280 and becomes 1344 with 64 padding;
    // "other" 720 wide rounds to 768; iOS 720 × 4 = 2880 is already aligned and becomes 2944 with
    // padding.
    const int pixelBytes = c.format == ImageFormatGroup::bgra8888 ? 4 : 1;
    // Rows start on 64-byte boundaries, as camera drivers lay them out.
    EXPECT_EQ(frame.planes[0].bytesPerRow,
              (frame.width * pixelBytes + 63) / 64 * 64 + c.extraRowPadding);
    // The frame is turned by the case's sensor turn before the comparison, so a mean difference
    // under 3.0 means the scene came through right side up.
    const QImage seen = upright(readFrame(frame), c.sensorTurn);
    EXPECT_LT(meanDifference(seen, scenePicture()), 3.0);

    // A frame the consumer kept is untouched by the frames after it.
    const std::vector<std::uint8_t> firstBytes = *frames.front().planes[0].bytes;
    ASSERT_TRUE(QTest::qWaitFor([&] { return frames.size() >= 6; }, 3000));
    // The first frame's bytes were copied while only three frames had arrived; they must still
    // match after three more frames.
    EXPECT_EQ(*frames.front().planes[0].bytes, firstBytes);
}

// Android cameras give landscape yuv420 frames that need turning by the sensor orientation the
// list test expects (90 back, 270 front). iOS gives portrait bgra8888, and "other" gives portrait
// yuv420, both needing no turn. The test names come from each case's name field.
INSTANTIATE_TEST_SUITE_P(
    Platforms, SimulatedStreamTest,
    ::testing::Values(
        StreamCase{"android_back",
                   OperatingSystem::android,
                   0,
                   0,
                   ImageFormatGroup::yuv420,
                   {1280, 720},
                   90},
        StreamCase{"android_front_padded",
                   OperatingSystem::android,
                   1,
                   64,
                   ImageFormatGroup::yuv420,
                   {1280, 720},
                   270},
        StreamCase{
            "neither_back", OperatingSystem::other, 0, 0, ImageFormatGroup::yuv420, {720, 1280}, 0},
        StreamCase{"ios_back_padded",
                   OperatingSystem::ios,
                   0,
                   64,
                   ImageFormatGroup::bgra8888,
                   {720, 1280},
                   0}),
    [](const auto& info) { return std::string(info.param.name); });

// The consumer blocks for 150 ms per frame at first, far longer than the frame interval.
TEST_F(SimulatedCameraTest, ASlowConsumerGetsTheNewestFrameWithoutABacklog) {
    auto s = service();
    auto camera = open(*s);
    ASSERT_TRUE(initialise(*camera));
    int frames = 0;
    bool slow = true;
    camera->startImageStream([&](const CameraImage&) {
        ++frames;
        if (slow) {
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
        }
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return frames >= 4; }, 3000));
    // From here the consumer is fast; at about one frame per 33 ms, 100 ms holds about three
    // frames, so a limit of 5 leaves slack but rules out a burst of the frames missed while it
    // slept.
    slow = false;
    const int before = frames;
    QTest::qWait(100);
    // Frames missed while the consumer was busy are gone, not delivered in a burst now.
    EXPECT_LE(frames - before, 5);
}

TEST_F(SimulatedCameraTest, StillPhotoIsAJpegOfTheSceneInTheTemporaryDirectory) {
    auto s = service(OperatingSystem::ios);
    auto camera = open(*s, 0, ResolutionPreset::veryHigh);
    ASSERT_TRUE(initialise(*camera));
    CaughtFile first;
    CaughtFile second;
    // The second call comes while the first capture is still active, so it must be refused with
    // captureAlreadyActive while the first one completes.
    camera->takePicture(first.callback());
    EXPECT_TRUE(camera->value().isTakingPicture);
    camera->takePicture(second.callback());
    ASSERT_TRUE(first.wait());
    ASSERT_TRUE(second.wait());
    EXPECT_EQ(errorCode(second.value->error), "captureAlreadyActive");
    ASSERT_FALSE(first.value->error) << first.value->error->text().toStdString();
    EXPECT_FALSE(camera->value().isTakingPicture);

    const QString path = first.value->path;
    EXPECT_EQ(QFileInfo(path).absolutePath(), QDir(temp.path()).absolutePath());
    EXPECT_TRUE(path.endsWith(".jpg"));
    QImage photo(path, "JPEG");
    ASSERT_FALSE(photo.isNull());
    // The veryHigh preset is 1920×1080, and on iOS the photo is portrait, so its size is
    // 1080×1920.
    EXPECT_EQ(photo.size(), QSize(1080, 1920));
    EXPECT_LT(meanDifference(photo.convertToFormat(QImage::Format_RGB32),
                             scenePicture().scaled(1080, 1920)),
              4.0);
}

// Filmed on a test's clock: the video's length and frames follow the clock, not how fast a loaded
// machine happens to run.
TEST_F(SimulatedCameraTest, RecordingIsAnH264VideoAsLongAsTheRecording) {
    using std::chrono::milliseconds;
    // Android and iOS use different containers; the clock is declared before the service, so it is
    // destroyed after it in each pass.
    for (OperatingSystem os : {OperatingSystem::android, OperatingSystem::ios}) {
        platform::ManualClock clock;
        auto s = service(os);
        auto camera = open(*s, 1);
        CaughtStatus prepared;
        // Preparing may be asked for before initialise; its answer must still come and carry no
        // error.
        camera->prepareForVideoRecording(prepared.callback());
        ASSERT_TRUE(initialise(*camera));
        ASSERT_TRUE(prepared.wait());
        EXPECT_FALSE(*prepared.value);

        CaughtStatus started;
        camera->startVideoRecording(started.callback());
        ASSERT_TRUE(started.wait());
        ASSERT_FALSE(*started.value) << (*started.value)->text().toStdString();
        EXPECT_TRUE(camera->value().isRecordingVideo);

        // A second start while recording is refused, and the first recording continues.
        CaughtStatus again;
        camera->startVideoRecording(again.callback());
        ASSERT_TRUE(again.wait());
        EXPECT_EQ(errorCode(*again.value), "videoRecordingAlreadyActive");

        // Two seconds in steps of three frames, each handed to the encoder before the next.
        const double seconds = 2.0;
        for (int step = 0; step < 20; ++step) {
            clock.advance(milliseconds(100));
            // Running pending events after each clock step lets queued work of the camera happen
            // before the next step.
            QCoreApplication::processEvents();
        }
        CaughtFile stopped;
        camera->stopVideoRecording(stopped.callback());
        // Finishing encodes and writes the file, so the wait here is longer than the default.
        ASSERT_TRUE(stopped.wait(10000));
        ASSERT_FALSE(stopped.value->error) << stopped.value->error->text().toStdString();
        EXPECT_FALSE(camera->value().isRecordingVideo);

        const QString path = stopped.value->path;
        EXPECT_EQ(QFileInfo(path).absolutePath(), QDir(temp.path()).absolutePath());
        EXPECT_TRUE(path.endsWith(os == OperatingSystem::ios ? ".mov" : ".mp4"))
            << path.toStdString();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // Bytes 4 to 7 of both MP4 and QuickTime files hold the type of their first box, "ftyp".
        EXPECT_EQ(file.read(8).mid(4), "ftyp");

        const VideoProbe probe = probeVideo(path);
        ASSERT_TRUE(probe.error.isEmpty()) << probe.error.toStdString();
        EXPECT_EQ(probe.codec, "h264");
        // The front camera films the portrait scene, so the video is 720×1280.
        EXPECT_EQ(QSize(probe.width, probe.height), QSize(720, 1280));
        EXPECT_NEAR(probe.seconds, seconds, 0.2);
        // An encoder that falls behind drops the oldest waiting pictures, so a loaded machine keeps
        // only some of the 60; a video of a single still picture would hold one.
        EXPECT_GE(probe.decodedFrames, 8);
        EXPECT_FALSE(probe.hasAudio);
        EXPECT_LT(meanDifference(probe.middleFrame, scenePicture()), 8.0);
        // Exactly the finished video is left: no ".part" file and no other recording.
        EXPECT_EQ(filesLeft(), QStringList{QFileInfo(path).fileName()});
        // Removed so that the next platform's check of files left sees only its own video.
        QFile::remove(path);
    }
}

// On a test's clock the camera films only when the clock moves: a 3 s countdown and an 8 s
// recording take a fraction of that in wall time, and the video still lasts 8 s.
TEST_F(SimulatedCameraTest, OnAManualClockTheCameraFilmsAndRecordsInClockTime) {
    using std::chrono::milliseconds;
    // The clock is declared before the service, so it outlives the service.
    platform::ManualClock clock;
    QElapsedTimer wall;
    wall.start();
    auto s = service();
    auto camera = open(*s, 1);
    ASSERT_TRUE(initialise(*camera));
    int frames = 0;
    camera->startImageStream([&](const CameraImage&) { ++frames; });

    CaughtStatus started;
    clock.singleShot(milliseconds(3000), [&] { camera->startVideoRecording(started.callback()); });
    clock.advance(milliseconds(2999));
    // The expectation counts one frame per 33 ms of clock time: 2999 / 33 = 90 frames, and the
    // recording has not started yet.
    EXPECT_EQ(frames, 2999 / 33);
    // 100 ms of real time without moving the clock must add no frames.
    QTest::qWait(100);
    EXPECT_EQ(frames, 2999 / 33) << "frames came in real time";
    EXPECT_EQ(started.calls, 0);
    // The last millisecond reaches 3000 ms, where the single-shot starts the recording.
    clock.advance(milliseconds(1));
    ASSERT_TRUE(started.wait());
    ASSERT_FALSE(*started.value) << (*started.value)->text().toStdString();

    for (int second = 0; second < 8; ++second) {
        clock.advance(milliseconds(1000));
        QCoreApplication::processEvents();
    }
    CaughtFile stopped;
    camera->stopVideoRecording(stopped.callback());
    ASSERT_TRUE(stopped.wait(10000));
    ASSERT_FALSE(stopped.value->error) << stopped.value->error->text().toStdString();
    // Eight seconds of clock time plus the 3 s countdown must have taken less than 8 s of wall
    // time.
    EXPECT_LT(wall.elapsed(), 8000);

    const VideoProbe probe = probeVideo(stopped.value->path);
    ASSERT_TRUE(probe.error.isEmpty()) << probe.error.toStdString();
    EXPECT_NEAR(probe.seconds, 8.0, 0.5);
    EXPECT_LT(meanDifference(probe.middleFrame, scenePicture()), 8.0);
}

// A schedule changes the scene at its times on the clock, in the open session and for sessions
// opened later; a direct change ends what is left of it.
TEST_F(SimulatedCameraTest, ScheduledScenesChangeAtTheirTimesOnTheClock) {
    using std::chrono::milliseconds;
    platform::ManualClock clock;
    auto s = service();
    // The scene is keyed by the camera's name from the list.
    const QString front = QString::fromStdString(s->availableCameras().cameras.at(1).name);
    s->setScene(front, SimulatedScene::ofColour(Qt::red));
    auto camera = open(*s, 1);
    // A camera films only while a session is initialised, not when a controller is merely created.
    EXPECT_FALSE(s->isFilming(front));
    ASSERT_TRUE(initialise(*camera));
    EXPECT_TRUE(s->isFilming(front));
    const auto shown = [&] { return QColor(camera->previewImage().pixel(10, 10)); };

    // Checked against clock steps from here: at 990 ms the scene is still red, at 1040 ms green,
    // and at 2040 ms blue.
    s->scheduleScenes(front, {{milliseconds(1000), SimulatedScene::ofColour(Qt::green)},
                              {milliseconds(2000), SimulatedScene::ofColour(Qt::blue)}});
    clock.advance(milliseconds(990));
    EXPECT_EQ(shown(), QColor(Qt::red));
    clock.advance(milliseconds(50));
    EXPECT_EQ(shown(), QColor(Qt::green));
    clock.advance(milliseconds(1000));
    EXPECT_EQ(shown(), QColor(Qt::blue));

    // A session opened after the schedule has run shows the scene that is current now, not the
    // first one.
    auto later = open(*s, 1);
    ASSERT_TRUE(initialise(*later));
    EXPECT_EQ(QColor(later->previewImage().pixel(10, 10)), QColor(Qt::blue));
    later->release();

    // The direct change after this schedule cancels it: 1000 ms later the green due at 500 ms has
    // not replaced white.
    s->scheduleScenes(front, {{milliseconds(500), SimulatedScene::ofColour(Qt::green)}});
    s->setScene(front, SimulatedScene::ofColour(Qt::white));
    clock.advance(milliseconds(1000));
    EXPECT_EQ(shown(), QColor(Qt::white));

    camera->release();
    // `later` was released earlier, so releasing this last session ends filming.
    EXPECT_FALSE(s->isFilming(front));
}

TEST_F(SimulatedCameraTest, ReleaseStopsEverythingAndAnswersWhatWaits) {
    auto s = service();
    auto camera = open(*s);
    int frames = 0;
    ASSERT_TRUE(streamAndRecord(*camera, &frames));
    CaughtFile picture;
    camera->takePicture(picture.callback());

    QSignalSpy changes(camera.get(), &CameraController::valueChanged);
    QSignalSpy previews(camera.get(), &CameraController::previewImageChanged);
    int released = 0;
    // Two releases in a row must each get their own answer.
    camera->release([&] { ++released; });
    camera->release([&] { ++released; });
    const int framesAtRelease = frames;
    ASSERT_TRUE(QTest::qWaitFor([&] { return released == 2; }, 3000));
    ASSERT_TRUE(picture.wait());
    // A picture that was still pending at release is answered with cameraReleased.
    EXPECT_EQ(errorCode(picture.value->error), "cameraReleased");

    QTest::qWait(200);
    EXPECT_EQ(frames, framesAtRelease);
    // After release the controller must emit no value or preview changes, even though it now
    // reports not initialised.
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(previews.count(), 0);
    EXPECT_FALSE(camera->value().isInitialized);
    EXPECT_TRUE(camera->previewImage().isNull());
    // The recording that was running at release leaves no file, finished or partial.
    EXPECT_TRUE(filesLeft().isEmpty()) << filesLeft().join(",").toStdString();

    CaughtFile stop;
    // Calls after release are answered with an error instead of being dropped.
    camera->stopVideoRecording(stop.callback());
    ASSERT_TRUE(stop.wait());
    EXPECT_EQ(errorCode(stop.value->error), "cameraReleased");
}

TEST_F(SimulatedCameraTest, ReleaseWhileTheVideoIsBeingFinishedLeavesNoFile) {
    auto s = service();
    auto camera = open(*s);
    int frames = 0;
    ASSERT_TRUE(streamAndRecord(*camera, &frames));
    // 300 ms of recording, so the encoder has pictures to write.
    QTest::qWait(300);
    CaughtFile stopped;
    camera->stopVideoRecording(stopped.callback());
    // The encoder finishes the file on its own thread; its answer waits for the loop, which the
    // release comes before. So the loop must not run while the file is awaited.
    const auto finishedFile = [&] {
        // A finished file is any file without the ".part" suffix, meaning the encoder has already
        // renamed its output.
        const QStringList files = filesLeft();
        return std::any_of(files.begin(), files.end(),
                           [](const QString& name) { return !name.endsWith(".part"); });
    };
    QElapsedTimer finishing;
    finishing.start();
    while (!finishedFile() && finishing.elapsed() < 20000) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(finishedFile()) << filesLeft().join(",").toStdString();
    bool released = false;
    camera->release([&] { released = true; });
    ASSERT_TRUE(stopped.wait());
    // The stop is answered with cameraReleased even though the file was already finished, and the
    // file is then removed.
    EXPECT_EQ(errorCode(stopped.value->error), "cameraReleased");
    ASSERT_TRUE(QTest::qWaitFor([&] { return released; }));
    QTest::qWait(100);
    EXPECT_TRUE(filesLeft().isEmpty()) << filesLeft().join(",").toStdString();
}

TEST_F(SimulatedCameraTest, ReleaseDuringInitialiseAnswersTheInitialiseWithAnError) {
    auto s = service();
    auto camera = open(*s);
    CaughtStatus init;
    // The release comes before initialise has answered, so that answer must carry cameraReleased.
    camera->initialize(init.callback());
    bool released = false;
    camera->release([&] { released = true; });
    ASSERT_TRUE(init.wait());
    EXPECT_EQ(errorCode(*init.value), "cameraReleased");
    ASSERT_TRUE(QTest::qWaitFor([&] { return released; }));
    EXPECT_FALSE(camera->value().isInitialized);
}

TEST_F(SimulatedCameraTest, DestroyedControllerAnswersNothing) {
    auto s = service();
    auto camera = open(*s);
    CaughtStatus init;
    camera->initialize(init.callback());
    // Destroying the controller before its initialise has answered means the callback is never
    // called; 50 ms gives a late answer time to show up.
    camera.reset();
    QTest::qWait(50);
    EXPECT_EQ(init.calls, 0);
}

TEST_F(SimulatedCameraTest, FailureScenesGiveTheirErrorText) {
    // A text file with a picture file name, so reading the scene fails on its content rather than
    // its absence.
    QFile notAPicture(temp.filePath("not-a-picture.png"));
    ASSERT_TRUE(notAPicture.open(QIODevice::WriteOnly));
    notAPicture.write("plain text");
    notAPicture.close();

    struct Case {
        const char* name;
        SimulatedScene scene;
        const char* initialiseCode;  // empty: initialises
        const char* pictureCode;
        const char* recordingCode;
        const char* text;
    };
    // Starts every failing scene from a plain grey one and changes only the error being tested.
    auto with = [](auto change) {
        SimulatedScene scene = SimulatedScene::ofColour(Qt::gray);
        change(scene);
        return scene;
    };
    // An empty code means that step is skipped; the text to find comes from whichever step failed
    // last.
    const std::vector<Case> cases = {
        {"open fails", with([](auto& sc) { sc.openError = "Camera access denied"; }),
         "cameraOpenFailed", "", "", "Camera access denied"},
        {"missing picture", SimulatedScene::ofPictureFile(temp.filePath("missing.png")),
         "sceneUnreadable", "", "", "missing.png"},
        {"not a picture", SimulatedScene::ofPictureFile(notAPicture.fileName()), "sceneUnreadable",
         "", "", "not-a-picture.png"},
        {"photo fails", with([](auto& sc) { sc.photoError = "Photo capture failed"; }), "",
         "captureFailed", "", "Photo capture failed"},
        {"recording fails", with([](auto& sc) { sc.recordingError = "Encoder busy"; }), "", "",
         "videoRecordingFailed", "Encoder busy"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the first camera gets the case's scene; open() uses that camera.
        auto s = service(OperatingSystem::android, [&](auto& o) { o.cameras[0].scene = c.scene; });
        auto camera = open(*s);
        CaughtStatus init;
        camera->initialize(init.callback());
        ASSERT_TRUE(init.wait());
        std::optional<platform::CameraError> error = *init.value;
        // `*c.initialiseCode` is the first character, so an empty string selects the branch that
        // expects success.
        if (*c.initialiseCode) {
            EXPECT_EQ(errorCode(error), c.initialiseCode);
            EXPECT_FALSE(camera->value().isInitialized);
        } else {
            ASSERT_FALSE(error);
        }
        if (*c.pictureCode) {
            CaughtFile picture;
            camera->takePicture(picture.callback());
            ASSERT_TRUE(picture.wait());
            error = picture.value->error;
            EXPECT_EQ(errorCode(error), c.pictureCode);
            EXPECT_FALSE(camera->value().isTakingPicture);
        }
        if (*c.recordingCode) {
            CaughtStatus recording;
            camera->startVideoRecording(recording.callback());
            ASSERT_TRUE(recording.wait());
            error = *recording.value;
            EXPECT_EQ(errorCode(error), c.recordingCode);
            EXPECT_FALSE(camera->value().isRecordingVideo);
        }
        // Every case must end with an error, and its text must contain the case's text, such as
        // the file name of an unreadable scene.
        ASSERT_TRUE(error);
        EXPECT_TRUE(error->text().contains(c.text)) << error->text().toStdString();
        // A failed start or capture must leave no "REC_" file behind.
        EXPECT_TRUE(filesLeft().filter("REC_").isEmpty());
    }
}

TEST_F(SimulatedCameraTest, ACameraThatGoesAwayReportsItAndKeepsNoRecording) {
    auto s = service();
    auto camera = open(*s);
    int frames = 0;
    ASSERT_TRUE(streamAndRecord(*camera, &frames));

    QSignalSpy changes(camera.get(), &CameraController::valueChanged);
    // The disconnect is done by the camera's name in the service.
    s->disconnectCamera("simulated-back");
    // Exactly one change reports the error and ends streaming and recording together.
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(errorCode(camera->value().error), "cameraDisconnected");
    EXPECT_FALSE(camera->value().isStreamingImages);
    EXPECT_FALSE(camera->value().isRecordingVideo);
    const int framesThen = frames;

    CaughtFile stopped;
    camera->stopVideoRecording(stopped.callback());
    ASSERT_TRUE(stopped.wait());
    // Stopping a recording lost to the disconnect gives some error; its code is not checked here.
    EXPECT_TRUE(stopped.value->error);
    CaughtFile picture;
    camera->takePicture(picture.callback());
    ASSERT_TRUE(picture.wait());
    EXPECT_EQ(errorCode(picture.value->error), "cameraDisconnected");
    QTest::qWait(100);
    EXPECT_EQ(frames, framesThen);
    EXPECT_TRUE(filesLeft().isEmpty());

    // The camera stays disconnected for new controllers as well, so their initialise fails with
    // the same code.
    auto reopened = open(*s);
    CaughtStatus init;
    reopened->initialize(init.callback());
    ASSERT_TRUE(init.wait());
    EXPECT_EQ(errorCode(*init.value), "cameraDisconnected");
}

}  // namespace
