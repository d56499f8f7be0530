// engine_probe [--screen W,H] [--window X,Y,W,H] [--step CARDFRONT|CARDBACK]
//              [--camera back|front] [--platform ios|android] [--assets DIR] PICTURE...
//
// For each picture one JSON line: the faces of the whole picture and of the window, the face
// verdict with its head turn, the liveness verdict with its scores and the card verdict.
// Each picture goes through the detection worker's, the liveness worker's and the card
// check's own code, as one camera frame.
#include <cstdio>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include <QFileInfo>
#include <QImageReader>
#include <QStringList>
#include <nlohmann/json.hpp>

#include "verification_engine/src/ai_service/card_liveness.h"
#include "verification_engine/src/ai_service/detector.h"
#include "verification_engine/src/ai_service/face_liveness.h"
#include "verification_engine/src/card_validation.h"
#include "verification_engine/src/face_validation.h"
#include "verification_engine/src/utils/detect_isolate.h"
#include "verification_engine/src/utils/face_liveness_isolate.h"

using namespace verification_engine;
using json = nlohmann::ordered_json;

namespace {

// When screen or window is left unset, main falls back to the picture's own size and to the whole
// screen.
struct Options {
    std::optional<ScreenSize> screen;
    std::optional<MaskView> window;
    ValidationStep step = ValidationStep::CARDFRONT;
    platform::CameraLensDirection lens = platform::CameraLensDirection::back;
    platform::OperatingSystem os = platform::OperatingSystem::other;
    // The default asset folder comes from the build definition ENGINE_PROBE_DEFAULT_ASSETS.
    QString assets = QStringLiteral(ENGINE_PROBE_DEFAULT_ASSETS);
    std::vector<QString> pictures;
};

// This never returns: it exits with status 2, so no caller continues with a bad option.
[[noreturn]] void usage(const std::string& problem) {
    std::cerr << "engine_probe: " << problem << "\n"
              << "usage: engine_probe [--screen W,H] [--window X,Y,W,H] "
                 "[--step CARDFRONT|CARDBACK] [--camera back|front] [--platform ios|android] "
                 "[--assets DIR] PICTURE...\n";
    std::exit(2);
}

// Every comma-separated part must parse as a number after trimming, and the count must match
// exactly. "390, 844" for --screen gives {390, 844}, while "390" or "390,x" exits with status 2;
// an empty value splits into one empty part and fails.
std::vector<double> numbers(const char* text, std::size_t count, const char* option) {
    const QStringList parts = QString::fromLocal8Bit(text).split(',');
    std::vector<double> values;
    for (const QString& part : parts) {
        bool ok = false;
        values.push_back(part.trimmed().toDouble(&ok));
        if (!ok) {
            usage(std::string(option) + " wants numbers separated by commas");
        }
    }
    if (values.size() != count) {
        usage(std::string(option) + " wants " + std::to_string(count) + " numbers");
    }
    return values;
}

Options parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // The lambda advances i past the value, so the value is never read again as a picture
        // path. A trailing option with no value stops with usage.
        const auto value = [&]() -> const char* {
            if (i + 1 >= argc) {
                usage(arg + " needs a value");
            }
            return argv[++i];
        };
        if (arg == "--screen") {
            const auto v = numbers(value(), 2, "--screen");
            o.screen = ScreenSize{v[0], v[1]};
        } else if (arg == "--window") {
            const auto v = numbers(value(), 4, "--window");
            o.window = MaskView{v[0], v[1], v[2], v[3]};
        } else if (arg == "--step") {
            const std::string s = value();
            if (s != "CARDFRONT" && s != "CARDBACK") {
                usage("--step is CARDFRONT or CARDBACK");
            }
            o.step = s == "CARDFRONT" ? ValidationStep::CARDFRONT : ValidationStep::CARDBACK;
        } else if (arg == "--camera") {
            const std::string s = value();
            if (s != "back" && s != "front") {
                usage("--camera is back or front");
            }
            o.lens = s == "back" ? platform::CameraLensDirection::back
                                 : platform::CameraLensDirection::front;
        } else if (arg == "--platform") {
            const std::string s = value();
            if (s != "ios" && s != "android") {
                usage("--platform is ios or android");
            }
            o.os = s == "ios" ? platform::OperatingSystem::ios : platform::OperatingSystem::android;
        } else if (arg == "--assets") {
            o.assets = QString::fromLocal8Bit(value());
        } else if (arg.rfind("--", 0) == 0) {
            usage("unknown option " + arg);
        } else {
            o.pictures.push_back(QString::fromLocal8Bit(argv[i]));
        }
    }
    if (o.pictures.empty()) {
        usage("no picture given");
    }
    return o;
}

// Faces keep their order. Each landmark becomes an [x, y] pair, and each face an object with its
// score, box and landmarks.
json facesJson(const std::vector<Detection>& faces) {
    json list = json::array();
    for (const Detection& d : faces) {
        json landmarks = json::array();
        for (const Landmark& l : d.landmarks) {
            landmarks.push_back({l.x, l.y});
        }
        list.push_back({{"score", d.score},
                        {"xMin", d.xMin},
                        {"yMin", d.yMin},
                        {"width", d.width},
                        {"height", d.height},
                        {"landmarks", landmarks}});
    }
    return list;
}

// The frame an iOS camera would deliver for the picture: one BGRA plane.
platform::CameraImage frameOf(const QImage& picture) {
    // The buffer is sized with size_t arithmetic, so width * height * 4 cannot overflow int. Rows
    // are copied one by one into a tight buffer whose stride is exactly width * 4.
    const QImage bgra = picture.convertToFormat(QImage::Format_ARGB32);  // bytes B, G, R, A
    auto bytes = std::make_shared<std::vector<std::uint8_t>>(
        static_cast<std::size_t>(bgra.width()) * bgra.height() * 4);
    for (int y = 0; y < bgra.height(); ++y) {
        std::memcpy(bytes->data() + static_cast<std::size_t>(y) * bgra.width() * 4,
                    bgra.constScanLine(y), static_cast<std::size_t>(bgra.width()) * 4);
    }
    platform::CameraImage frame;
    frame.format = platform::ImageFormatGroup::bgra8888;
    frame.width = bgra.width();
    frame.height = bgra.height();
    platform::CameraPlane plane;
    plane.bytes = std::move(bytes);
    plane.bytesPerRow = bgra.width() * 4;
    plane.bytesPerPixel = 4;
    plane.width = bgra.width();
    plane.height = bgra.height();
    frame.planes.push_back(std::move(plane));
    return frame;
}

// Missing scores become JSON null rather than an empty array.
json scoresJson(const std::optional<std::vector<double>>& scores) {
    return scores ? json(*scores) : json(nullptr);
}

}  // namespace

int main(int argc, char** argv) {
    const Options options = parse(argc, argv);

    auto dispatcher = std::make_shared<ManualDispatcher>();
    // The platform reported to the engine is fixed by --platform; without that option it is
    // "other".
    auto query = std::make_shared<platform::FixedPlatform>(options.os);
    EngineEnvironment env;
    env.dispatcher = dispatcher;
    env.assets = std::make_shared<FolderAssetLoader>(options.assets);
    env.platform = query;

    // The UI side's models, loaded as the controllers load them.
    Detector detector(env);
    FaceLiveness faceLiveness(env);
    CardLiveness cardLiveness(env);
    // Runs the work the three model constructors queued on the manual dispatcher before the first
    // picture is processed.
    dispatcher->runPending();

    int status = 0;
    // An unreadable picture prints an error line and sets status 1, and the remaining pictures are
    // still processed.
    for (const QString& path : options.pictures) {
        const std::string file = QFileInfo(path).fileName().toStdString();
        QImageReader reader(path);
        // Orientation metadata is applied when the picture is read, so the picture is processed as
        // it would be displayed.
        reader.setAutoTransform(true);
        const QImage picture = reader.read();
        if (picture.isNull()) {
            std::cout << json{{"file", file}, {"error", reader.errorString().toStdString()}}.dump()
                      << std::endl;
            status = 1;
            continue;
        }

        SdkConfig config;
        // Without options, a 1080 × 1920 picture gives a 1080 × 1920 screen and the window {0, 0,
        // 1080, 1920}.
        config.screenSize = options.screen.value_or(ScreenSize{
            static_cast<double>(picture.width()), static_cast<double>(picture.height())});
        config.maskView = options.window.value_or(
            MaskView{0, 0, config.screenSize.width, config.screenSize.height});
        config.validationStep = options.step;
        config.cameraDescription.lensDirection = options.lens;

        json line = {{"file", file}, {"width", picture.width()}, {"height", picture.height()}};

        // The detection worker's request, served in place.
        const DetectionAnswer detection = DetectIsolate::serve(
            env, IsolateData{frameOf(picture), addressOf(detector.interpreter()), nullptr, config});
        line["faces"] = facesJson(detection.facesInFrame);
        line["facesInWindow"] = facesJson(detection.facesInMask);
        // The sign handling of the head turn is chosen by negatesTurn from the config and the
        // platform.
        const DetectionVerdict verdict = faceDetectionVerdict(
            detection.facesInFrame, detection.facesInMask, negatesTurn(config, *query));
        line["face"] = {{"verdict", FaceValidationClassExt::name(verdict.verdict)},
                        {"percent", verdict.percent}};

        // The controller asks the liveness worker only for one face in the window, and only
        // once the model is there; otherwise it decides without scores.
        std::optional<std::vector<double>> livenessScores;
        bool skipped = false;
        // With zero faces or several faces in the window, livenessScores stays empty and the
        // verdict is made without scores. Only a missing model sets skipped, and then the line has
        // no "liveness" key.
        if (detection.facesInMask.size() == 1) {
            if (faceLiveness.interpreter() == nullptr) {
                skipped = true;
            } else {
                const auto answers = FaceLivenessIsolate::serve(
                    env, FaceLivenessIsolateData{detection.maskImage,
                                                 addressOf(faceLiveness.interpreter()), nullptr,
                                                 detection.facesInMask});
                // The scores of the first answer are used.
                livenessScores = answers.front().scores;
            }
        }
        if (!skipped) {
            const FaceValidationClass live = faceLivenessVerdict(
                detection.facesInFrame, detection.facesInMask, livenessScores, 0.25, env);
            line["liveness"] = {{"class", FaceValidationClassExt::name(live)},
                                {"scores", scoresJson(livenessScores)}};
        }

        // The card check of the same picture as a frame.
        json card = {{"class", nullptr}, {"accepted", false}, {"scores", nullptr}};
        try {
            // A second frame is built from the picture, so the card check does not share buffers
            // with the detection request.
            const QImage window = CardValidation::windowOfFrame(frameOf(picture), config, *query);
            if (!window.isNull()) {
                if (const auto scores = cardLiveness.predict(window)) {
                    card["scores"] = *scores;
                    if (const auto result = cardVerdict(*scores, options.step)) {
                        card["class"] = CardValidationClassExt::name(result->result);
                        card["accepted"] = result->isValid;
                    }
                }
            }
        } catch (const std::exception& error) {
            // A failure here is only logged. The card entry keeps whatever was set before the
            // throw, and the line is still printed.
            env.print(std::string("Error while classifying the card: ") + error.what());
        }
        line["card"] = card;
        // std::endl flushes, so each JSON line can be read as soon as its picture is done.
        std::cout << line.dump() << std::endl;
    }
    return status;
}
