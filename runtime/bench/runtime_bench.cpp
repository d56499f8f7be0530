// Single-thread inference time of the shipped models through the C interface, with the figures
// that matter on a phone: multiply-adds per second, the tensor arena and the interpreter's heap.
// The face detector is also run by XNNPACK's own subgraph runtime in the same process, so the
// ratio between the two is measured rather than remembered.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "c_api_internal.h"
#include "interpreter.h"
#include "model_reader.h"
#include "test_support/alternated_timing.h"
#include "xnnpack_yardstick.h"

namespace {

// Set by any benchmark that skips with an error, so main can return 1 while the library still runs
// the remaining benchmarks.
bool failed = false;

void fail(benchmark::State& state, const std::string& message) {
    failed = true;
    state.SkipWithError(message.c_str());
}

// The folders come from the environment when it names them, else from the build.
std::string envDir(const char* name, const char* fallback) {
    // An empty variable counts as unset; for example, ONBOARDING_SHARED_DIR= falls back to the
    // build's folder.
    const char* v = std::getenv(name);
    return v != nullptr && *v != '\0' ? v : fallback;
}

std::string sharedDir() {
    return envDir("ONBOARDING_SHARED_DIR", RUNTIME_BENCH_SHARED_DIR);
}
std::string assetDir() {
    return envDir("ONBOARDING_ASSET_DIR", RUNTIME_BENCH_ASSET_DIR);
}

// A missing or unreadable file yields an empty vector, which callers treat as failure.
std::vector<uint8_t> readBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(file)),
                                std::istreambuf_iterator<char>());
}

size_t heapInUse() {
    // In glibc, uordblks counts bytes in use in heap chunks and hblkhd counts bytes in mmapped
    // blocks. The difference of their sum before and after a step is what that step kept
    // allocated.
    struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

std::string detectorPath() {
    return sharedDir() + "/models/face_detection_back.tflite";
}

void runModel(benchmark::State& state, const std::string& path) {
    std::vector<uint8_t> bytes = readBytes(path);
    if (bytes.empty()) {
        fail(state, "cannot read " + path);
        return;
    }
    // The heap figure covers creating the interpreter and deleting the model handle. The bytes
    // vector was allocated earlier and is not counted.
    size_t heapBefore = heapInUse();
    TfLiteModel* model = TfLiteModelCreate(bytes.data(), bytes.size());
    TfLiteInterpreter* interpreter = model ? TfLiteInterpreterCreate(model, nullptr) : nullptr;
    TfLiteModelDelete(model);
    size_t heap = heapInUse() - heapBefore;
    if (interpreter == nullptr) {
        fail(state, "cannot create the interpreter");
        return;
    }
    TfLiteTensor* input = TfLiteInterpreterGetInputTensor(interpreter, 0);
    // The input is taken to be float: its element count is its byte size divided by sizeof(float).
    std::vector<float> in(TfLiteTensorByteSize(input) / sizeof(float));
    // These are fixed values in [-0.9, 0.9], written once, so every iteration runs on the same
    // input.
    for (size_t i = 0; i < in.size(); ++i)
        in[i] = std::sin(static_cast<float>(i)) * 0.9f;
    TfLiteTensorCopyFromBuffer(input, in.data(), in.size() * sizeof(float));
    for (auto _ : state) {
        if (TfLiteInterpreterInvoke(interpreter) != kTfLiteOk) {
            fail(state, "invoke failed");
            break;
        }
    }
    // multiplyAdds is a per-invocation count. kIsIterationInvariantRate multiplies it by the
    // iterations and divides by elapsed time; for example, 50 M per run over 100 runs in 2 s gives
    // 2.5 G MAC/s.
    double macs = interpreter->impl->multiplyAdds();
    state.counters["MAC/s"] =
        benchmark::Counter(macs, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["MMAC"] = macs / 1e6;
    // Dividing bytes by 1 << 20 (1048576) gives MiB.
    state.counters["arena_MiB"] = static_cast<double>(interpreter->impl->arenaBytes()) / (1 << 20);
    state.counters["heap_MiB"] = static_cast<double>(heap) / (1 << 20);
    TfLiteInterpreterDelete(interpreter);
}

void BM_FaceDetectionBack(benchmark::State& state) {
    runModel(state, detectorPath());
}

void BM_FaceClassifier(benchmark::State& state) {
    runModel(state, assetDir() +
                        "/models/Faceliveness_mobilenetv2_0.25_mymodel_3_train_01042022_export_"
                        "01042022.tflite");
}

void BM_CardClassifier(benchmark::State& state) {
    runModel(state, assetDir() +
                        "/models/cardliveness_mymodel_12_mobilenetv2_26classes_finger_spotlight_"
                        "04042022_1553.tflite");
}

void BM_FaceDetectionBackXnnpackSubgraph(benchmark::State& state) {
    std::vector<uint8_t> bytes = readBytes(detectorPath());
    if (bytes.empty()) {
        fail(state, "cannot read the detector");
        return;
    }
    // The model is read before heapBefore is taken, so heap_MiB counts only what the XNNPACK
    // runtime allocates while it is constructed.
    tflrt::ModelDef def = tflrt::readModel(bytes);
    size_t heapBefore = heapInUse();
    auto yardstick = std::make_unique<tflrt_bench::XnnpackYardstick>(def);
    size_t heap = heapInUse() - heapBefore;
    // Unlike BM_FaceDetectionBack, this run uses the stored fixture input rather than generated
    // values.
    std::vector<uint8_t> in = readBytes(sharedDir() + "/fixtures/face_detection_back.input.f32");
    std::memcpy(yardstick->input(), in.data(), in.size());
    for (auto _ : state) {
        yardstick->invoke();
    }
    state.counters["heap_MiB"] = static_cast<double>(heap) / (1 << 20);
}

// The detector through the C interface beside XNNPACK's subgraph runtime of the same model, in
// alternated rounds, with the memory figures of both.
bool compareWithYardstick(int rounds) {
    std::vector<uint8_t> bytes = readBytes(detectorPath());
    std::vector<uint8_t> in = readBytes(sharedDir() + "/fixtures/face_detection_back.input.f32");
    if (bytes.empty() || in.empty()) {
        std::fprintf(stderr, "cannot read the detector or its input\n");
        return false;
    }
    size_t heapBefore = heapInUse();
    TfLiteModel* model = TfLiteModelCreate(bytes.data(), bytes.size());
    TfLiteInterpreter* interpreter = model ? TfLiteInterpreterCreate(model, nullptr) : nullptr;
    TfLiteModelDelete(model);
    const size_t heap = heapInUse() - heapBefore;
    if (interpreter == nullptr) {
        std::fprintf(stderr, "cannot create the interpreter\n");
        return false;
    }
    TfLiteTensorCopyFromBuffer(TfLiteInterpreterGetInputTensor(interpreter, 0), in.data(),
                               in.size());
    tflrt::ModelDef def = tflrt::readModel(bytes);
    heapBefore = heapInUse();
    auto yardstick = std::make_unique<tflrt_bench::XnnpackYardstick>(def);
    const size_t yardstickHeap = heapInUse() - heapBefore;
    std::memcpy(yardstick->input(), in.data(), in.size());
    bool ok = true;
    // Once an invoke fails, the && stops invoking the interpreter altogether, and ok stays false
    // so main exits with 1.
    const auto f = onboarding_bench::alternate(
        rounds, 3, [&] { ok = ok && TfLiteInterpreterInvoke(interpreter) == kTfLiteOk; },
        [&] { yardstick->invoke(); });
    onboarding_bench::printComparison("face_detection_back, one thread", "XNNPACK subgraph", f);
    // An empty 34-wide field indents the memory line that follows the comparison.
    std::printf("%-34s %8.3f MiB arena, %.3f MiB heap (XNNPACK subgraph: %.3f MiB heap)\n", "",
                static_cast<double>(interpreter->impl->arenaBytes()) / (1 << 20),
                static_cast<double>(heap) / (1 << 20),
                static_cast<double>(yardstickHeap) / (1 << 20));
    TfLiteInterpreterDelete(interpreter);
    return ok;
}

// With RUNTIME_BENCH_PROFILE set: the fastest time of each of the detector's operators over
// `rounds` runs, the slowest first, to show where the time goes.
void profileDetector(int rounds) {
    std::vector<uint8_t> bytes = readBytes(detectorPath());
    std::vector<uint8_t> in = readBytes(sharedDir() + "/fixtures/face_detection_back.input.f32");
    if (bytes.empty() || in.empty())
        return;
    tflrt::Interpreter interpreter(tflrt::readModel(bytes), 1);
    // At most the input tensor's size is copied, so a longer fixture is cut short.
    std::memcpy(interpreter.inputTensor(0)->data, in.data(),
                std::min(in.size(), interpreter.inputTensor(0)->bytes));
    // Each entry starts at 1e30, so the first timed run sets every minimum.
    std::vector<double> fastest(interpreter.operatorCount(), 1e30);
    // The detector runs rounds * 5 times; for example, 20 rounds give 100 timed invocations.
    for (int r = 0; r < rounds * 5; ++r) {
        const std::vector<double> ms = interpreter.invokeTimed();
        for (size_t i = 0; i < ms.size(); ++i)
            fastest[i] = std::min(fastest[i], ms[i]);
    }
    double total = 0;
    // The total adds per-operator minima that may come from different runs, so no single run needs
    // to have been this fast.
    for (double ms : fastest)
        total += ms;
    std::printf("operators of face_detection_back, fastest of %d runs each: %.3f ms in all\n",
                rounds * 5, total);
    for (size_t i = 0; i < fastest.size(); ++i)
        std::printf("  %3zu %7.3f ms  %s\n", i, fastest[i], interpreter.operatorLabel(i).c_str());
}

}  // namespace

BENCHMARK(BM_FaceDetectionBack)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FaceDetectionBackXnnpackSubgraph)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FaceClassifier)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CardClassifier)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    const int rounds = onboarding_bench::takeRounds(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Any argument the benchmark library does not recognise ends the program with exit code 2
    // before anything is measured.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 2;
    }
    if (std::getenv("RUNTIME_BENCH_PROFILE") != nullptr)
        profileDetector(rounds);
    // The comparison runs before the registered benchmarks. The exit code is 1 if either it or any
    // benchmark failed.
    const bool compared = compareWithYardstick(rounds);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return failed || !compared ? 1 : 0;
}
