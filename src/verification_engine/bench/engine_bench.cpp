// Figures for a 720 × 1280 preview frame: conversions (with libyuv's I420 conversion of the
// same frame as the yardstick), crop, cover resize, one detector run and one whole request of
// the face controller's workers.
#include <benchmark/benchmark.h>

#include <random>

#include <libyuv.h>
#include <QPainter>

#include "test_support/alternated_timing.h"
#include "verification_engine/src/ai_service/detector.h"
#include "verification_engine/src/ai_service/face_liveness.h"
#include "verification_engine/src/utils/detect_isolate.h"
#include "verification_engine/src/utils/face_liveness_isolate.h"
#include "verification_engine/src/utils/inage_utils.h"

using namespace verification_engine;

namespace {

// Every synthetic frame has this size, so each I420 chroma plane is W/2 × H/2, that is W * H / 4 =
// 230400 bytes.
constexpr int W = 720;
constexpr int H = 1280;

// Fills n bytes from a fixed-seed generator, so a given seed gives the same bytes on every run;
// each plane gets its own seed.
std::shared_ptr<const std::vector<std::uint8_t>> noise(std::size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    auto bytes = std::make_shared<std::vector<std::uint8_t>>(n);
    for (auto& b : *bytes) {
        b = static_cast<std::uint8_t>(rng());
    }
    return bytes;
}

// Only the bytes, the row stride and the pixel stride are set; the plane's own width and height
// keep their defaults.
platform::CameraPlane plane(std::shared_ptr<const std::vector<std::uint8_t>> bytes, int row,
                            int pixel) {
    platform::CameraPlane p;
    p.bytes = std::move(bytes);
    p.bytesPerRow = row;
    p.bytesPerPixel = pixel;
    return p;
}

// Planar layout: a full-size luma plane with stride W, then U and V planes with stride W/2, one
// byte per sample.
platform::CameraImage i420Frame() {
    platform::CameraImage frame;
    frame.format = platform::ImageFormatGroup::yuv420;
    frame.width = W;
    frame.height = H;
    frame.planes = {plane(noise(W * H, 1), W, 1), plane(noise(W * H / 4, 2), W / 2, 1),
                    plane(noise(W * H / 4, 3), W / 2, 1)};
    return frame;
}

// Android's layout: chroma interleaved, U and V planes one byte apart.
platform::CameraImage nv12Frame() {
    // The chroma pair is made from one W * H / 2 buffer. The U plane is all of it but the last
    // byte, and the V plane all of it but the first. Both use pixel stride 2, so they hold the
    // same alternating bytes, offset by one.
    auto uv = noise(W * H / 2, 4);
    platform::CameraImage frame;
    frame.format = platform::ImageFormatGroup::yuv420;
    frame.width = W;
    frame.height = H;
    frame.planes = {
        plane(noise(W * H, 1), W, 1),
        plane(std::make_shared<std::vector<std::uint8_t>>(uv->begin(), uv->end() - 1), W, 2),
        plane(std::make_shared<std::vector<std::uint8_t>>(uv->begin() + 1, uv->end()), W, 2)};
    return frame;
}

platform::CameraImage bgraFrame(const QImage& picture) {
    // On little-endian machines, Format_ARGB32 stores each pixel as bytes B, G, R, A, which is the
    // bgra8888 layout.
    const QImage bgra = picture.convertToFormat(QImage::Format_ARGB32);
    platform::CameraImage frame;
    frame.format = platform::ImageFormatGroup::bgra8888;
    frame.width = bgra.width();
    frame.height = bgra.height();
    // The whole buffer is copied, including any row padding, so the plane's stride is
    // bytesPerLine() rather than width * 4.
    auto bytes = std::make_shared<std::vector<std::uint8_t>>(bgra.constBits(),
                                                             bgra.constBits() + bgra.sizeInBytes());
    auto p = plane(std::move(bytes), static_cast<int>(bgra.bytesPerLine()), 4);
    p.width = bgra.width();
    p.height = bgra.height();
    frame.planes = {p};
    return frame;
}

// The fixture face on a grey 720 × 1280 frame, inside the face window of a 390 × 844 screen.
QImage facePreview() {
    QImage frame(W, H, QImage::Format_RGBA8888);
    frame.fill(QColor(120, 120, 120));
    QPainter painter(&frame);
    painter.drawImage(QRect(64, 300, 591, 591),
                      QImage(QStringLiteral(ENGINE_BENCH_SHARED_DIR "/fixtures/face.png")));
    return frame;
}

// The window is {x 0, y 173, width 390, height 498} on an 844-high screen, seen through the front
// camera.
SdkConfig faceScreen() {
    SdkConfig config;
    config.screenSize = {390, 844};
    config.maskView = {0, 173, 390, 498};
    config.cameraDescription.lensDirection = platform::CameraLensDirection::front;
    return config;
}

// The frame is built once, outside the timed loop, so only the conversion is measured.
// DoNotOptimize keeps the result from being discarded.
void BM_Yuv420ToRgb(benchmark::State& state) {
    const auto frame = i420Frame();
    for (auto _ : state) {
        benchmark::DoNotOptimize(ImageUtils::convertCameraImage(frame));
    }
}
BENCHMARK(BM_Yuv420ToRgb)->Unit(benchmark::kMillisecond);

void BM_Yuv420InterleavedToRgb(benchmark::State& state) {
    const auto frame = nv12Frame();
    for (auto _ : state) {
        benchmark::DoNotOptimize(ImageUtils::convertCameraImage(frame));
    }
}
BENCHMARK(BM_Yuv420InterleavedToRgb)->Unit(benchmark::kMillisecond);

// The yardstick: libyuv into a fresh picture of the same layout (bytes R, G, B, A).
QImage libyuvI420ToRgba(const platform::CameraImage& frame) {
    // libyuv names formats by word order, so I420ToABGR writes bytes R, G, B, A, the layout of
    // Format_RGBA8888. The strides are W for luma, W/2 for chroma and W * 4 for the output.
    QImage out(W, H, QImage::Format_RGBA8888);
    libyuv::I420ToABGR(frame.planes[0].data(), W, frame.planes[1].data(), W / 2,
                       frame.planes[2].data(), W / 2, out.bits(), W * 4, W, H);
    return out;
}

void BM_LibyuvI420ToRgba(benchmark::State& state) {
    const auto frame = i420Frame();
    for (auto _ : state) {
        benchmark::DoNotOptimize(libyuvI420ToRgba(frame));
    }
}
BENCHMARK(BM_LibyuvI420ToRgba)->Unit(benchmark::kMillisecond);

// This benchmark uses the drawn face picture instead of noise, so the source is a real BGRA frame
// of the same size.
void BM_BgraToRgb(benchmark::State& state) {
    const auto frame = bgraFrame(facePreview());
    for (auto _ : state) {
        benchmark::DoNotOptimize(ImageUtils::convertCameraImage(frame));
    }
}
BENCHMARK(BM_BgraToRgb)->Unit(benchmark::kMillisecond);

void BM_CropToFaceWindow(benchmark::State& state) {
    const QImage frame = facePreview();
    const SdkConfig config = faceScreen();
    for (auto _ : state) {
        benchmark::DoNotOptimize(ImageUtils::cropImage(frame, config));
    }
}
BENCHMARK(BM_CropToFaceWindow)->Unit(benchmark::kMillisecond);

void BM_CoverResizeOfCardWindow(benchmark::State& state) {
    // The 543 × 346 window has an aspect of about 1.57:1, while 640 × 480 is 1.33:1, so the resize
    // has to reconcile different shapes.
    const QImage card = facePreview().copy(89, 318, 543, 346);
    for (auto _ : state) {
        benchmark::DoNotOptimize(ImageUtils::resize(card, 640, 480));
    }
}
BENCHMARK(BM_CoverResizeOfCardWindow)->Unit(benchmark::kMillisecond);

// The shared dispatcher exists before the constructor body runs, because its member is declared
// first. Both models are constructed against env, and then runPending() is called, so everything
// they queued has run before any timing.
struct Models {
    Models() {
        env.dispatcher = dispatcher;
        env.assets = std::make_shared<FolderAssetLoader>(QStringLiteral(ENGINE_BENCH_ASSET_DIR));
        env.log = [](const std::string&) {};
        detector.emplace(env);
        liveness.emplace(env);
        dispatcher->runPending();
    }
    std::shared_ptr<ManualDispatcher> dispatcher = std::make_shared<ManualDispatcher>();
    EngineEnvironment env;
    // These are optional so they can be built after env is filled in. They are destroyed before
    // env and the dispatcher, in reverse order of declaration.
    std::optional<Detector> detector;
    std::optional<FaceLiveness> liveness;
};

void BM_DetectorPredict(benchmark::State& state) {
    Models models;
    // This second Detector borrows the already loaded interpreter through the pointer constructor
    // instead of loading the model again.
    Detector worker(models.env, models.detector->interpreter());
    const QImage frame = facePreview();
    for (auto _ : state) {
        benchmark::DoNotOptimize(worker.predict(frame));
    }
}
BENCHMARK(BM_DetectorPredict)->Unit(benchmark::kMillisecond);

// What the two workers do for one accepted frame: conversion, the two searches, the crop and
// the liveness classification of the window.
void BM_FaceControllerRequest(benchmark::State& state) {
    Models models;
    const auto frame = bgraFrame(facePreview());
    const SdkConfig config = faceScreen();
    std::size_t faces = 0;
    for (auto _ : state) {
        // Each round serves one detection request, then hands that request's window picture and
        // faces to the liveness worker, in that order.
        const DetectionAnswer answer = DetectIsolate::serve(
            models.env,
            IsolateData{frame, addressOf(models.detector->interpreter()), nullptr, config});
        // Only the last round's count survives. It is reported as a counter, so a run shows
        // whether the fixture face was found inside the window.
        faces = answer.facesInMask.size();
        benchmark::DoNotOptimize(FaceLivenessIsolate::serve(
            models.env,
            FaceLivenessIsolateData{answer.maskImage, addressOf(models.liveness->interpreter()),
                                    nullptr, answer.facesInMask}));
    }
    state.counters["facesInWindow"] = static_cast<double>(faces);
}
BENCHMARK(BM_FaceControllerRequest)->Unit(benchmark::kMillisecond);

// Both conversions beside libyuv's I420 conversion of a frame of the same size, in alternated
// rounds.
void compareWithLibyuv(int rounds) {
    // Both frames are built once. The same libyuv closure is the yardstick for both comparisons.
    const auto i420 = i420Frame();
    const auto nv12 = nv12Frame();
    const auto yardstick = [&] { benchmark::DoNotOptimize(libyuvI420ToRgba(i420)); };
    onboarding_bench::printComparison(
        "YUV 4:2:0 planar to RGB", "libyuv I420 to RGBA",
        onboarding_bench::alternate(
            rounds, 5, [&] { benchmark::DoNotOptimize(ImageUtils::convertCameraImage(i420)); },
            yardstick));
    onboarding_bench::printComparison(
        "YUV 4:2:0 interleaved to RGB", "libyuv I420 to RGBA",
        onboarding_bench::alternate(
            rounds, 5, [&] { benchmark::DoNotOptimize(ImageUtils::convertCameraImage(nv12)); },
            yardstick));
}

}  // namespace

int main(int argc, char** argv) {
    // The round count is taken before benchmark::Initialize parses the remaining arguments.
    const int rounds = onboarding_bench::takeRounds(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Any argument the library did not recognise ends the run with status 2, before anything is
    // measured.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 2;
    }
    // The alternated comparison runs first, then every registered benchmark.
    compareWithLibyuv(rounds);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
