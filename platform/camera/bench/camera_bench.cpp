// What a simulated camera costs per frame, and whether recording keeps up with the camera.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QTemporaryDir>

#include <condition_variable>
#include <mutex>

#include "platform/camera/frame_layout.h"
#include "platform/camera/scene_renderer.h"
#include "platform/camera/video_recorder.h"
#include "platform/offscreen_without_display.h"

namespace {

using namespace platform;

SimulatedScene movingCard() {
    QImage card(856, 540, QImage::Format_RGB32);
    card.fill(QColor(28, 74, 196));
    SimulatedScene scene = SimulatedScene::ofPicture(card);
    scene.colour = QColor(142, 138, 132);
    scene.placement = QRectF(0.1, 0.25, 0.8, 0.3);
    scene.motion = QPointF(0.05, 0.02);  // redrawn every frame: no cached picture
    return scene;
}

// One frame of the Android back camera: the scene drawn upright, turned into the sensor's
// landscape orientation and laid out as YUV 4:2:0 with interleaved chroma.
void BM_SimulatedYuvFrame(benchmark::State& state) {
    SceneRenderer renderer(movingCard(), QSize(720, 1280));
    FrameLayout layout;
    layout.rotation = 270;
    FrameMaker maker(layout);
    double t = 0;
    for (auto _ : state) {
        const CameraImage frame = maker.make(renderer.render(t));
        benchmark::DoNotOptimize(frame.planes.data());
        t += 1.0 / 30;
    }
}
BENCHMARK(BM_SimulatedYuvFrame)->Unit(benchmark::kMillisecond);

// The encoder's cost per 720 x 1280 picture on one thread: below 1/30 s keeps up with the camera.
void BM_Recording720p(benchmark::State& state) {
    SceneRenderer renderer(movingCard(), QSize(720, 1280));
    std::vector<QImage> pictures;
    for (int i = 0; i < 90; ++i) {
        pictures.push_back(renderer.render(i / 30.0).copy());
    }
    QTemporaryDir dir;
    for (auto _ : state) {
        VideoRecorder::Options options;
        options.path = dir.filePath("bench.mp4");
        options.size = QSize(720, 1280);
        options.maxWaiting = pictures.size();
        QString error;
        auto recorder = VideoRecorder::start(options, &error);
        if (!recorder) {
            state.SkipWithError(error.toUtf8().constData());
            return;
        }
        for (std::size_t i = 0; i < pictures.size(); ++i) {
            recorder->addFrame(pictures[i], std::chrono::microseconds(i * 1000000 / 30));
        }
        std::mutex mutex;
        std::condition_variable finished;
        bool done = false;
        recorder->finish(std::chrono::microseconds(pictures.size() * 1000000 / 30), [&](QString) {
            std::lock_guard lock(mutex);
            done = true;
            finished.notify_one();
        });
        std::unique_lock lock(mutex);
        finished.wait(lock, [&] { return done; });
    }
    state.counters["frames_per_second"] = benchmark::Counter(
        double(pictures.size()) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Recording720p)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    platform::useOffscreenWithoutDisplay();
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
