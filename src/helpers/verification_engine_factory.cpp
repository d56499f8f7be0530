#include "helpers/verification_engine_factory.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QThread>

#include "helpers/console_log.h"
#include "helpers/engine_clock.h"
#include "helpers/platform_services.h"
#include "verification_engine/src/callback/qt_dispatcher.h"

namespace onboarding {
namespace {

bool onUiThread() {
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

// What stays the same for every controller of the run.
struct SharedPieces {
    std::shared_ptr<verification_engine::UiDispatcher> dispatcher =
        std::make_shared<verification_engine::QtDispatcher>();
    std::shared_ptr<verification_engine::AssetLoader> assets =
        std::make_shared<verification_engine::FolderAssetLoader>(modelAssetFolder());
    std::shared_ptr<verification_engine::InterpreterFactory> interpreters =
        verification_engine::tfliteInterpreterFactory();
    std::shared_ptr<const verification_engine::Clock> clock = std::make_shared<EngineClock>();
    verification_engine::LogSink log;

    SharedPieces() {
        // The workers log too; the module's console (and a test's capture of it) is a thing of
        // the UI thread, so their lines are written there, in the order they were posted.
        log = [dispatcher = std::weak_ptr(dispatcher)](const std::string& line) {
            const QString text = QString::fromStdString(line);
            if (onUiThread()) {
                consoleLog(text);
            } else if (const auto alive = dispatcher.lock()) {
                alive->post([text] { consoleLog(text); });
            }
        };
    }
};

const SharedPieces& sharedPieces() {
    // Made on first use, on the UI thread: the dispatcher posts into the thread that made it.
    static const SharedPieces pieces;
    return pieces;
}

}  // namespace

QString modelAssetFolder() {
    const QString fromEnvironment = qEnvironmentVariable("ONBOARDING_ASSET_DIR");
    if (!fromEnvironment.isEmpty()) {
        return fromEnvironment;
    }
    // Beside the program, or a few folders up, as the build lays out its asset folder (the
    // screens look for their pictures the same way).
    QDir dir(QCoreApplication::applicationDirPath());
    for (int up = 0; up < 4; ++up) {
        if (QFileInfo(dir.filePath(QStringLiteral("assets/models"))).isDir()) {
            return dir.filePath(QStringLiteral("assets"));
        }
        if (!dir.cdUp()) {
            break;
        }
    }
    return QStringLiteral(":/assets");
}

verification_engine::EngineEnvironment engineEnvironment() {
    const SharedPieces& pieces = sharedPieces();
    verification_engine::EngineEnvironment env;
    env.dispatcher = pieces.dispatcher;
    env.assets = pieces.assets;
    env.interpreters = pieces.interpreters;
    // A copy of the platform's answer: the workers read it on their own threads, and the module's
    // services may change (a new module, a test's double) while a controller lives.
    const platform::PlatformQuery* query = PlatformServices::current().platformQuery;
    env.platform = std::make_shared<platform::FixedPlatform>(
        query ? query->operatingSystem() : platform::OperatingSystem::other);
    env.clock = pieces.clock;
    env.log = pieces.log;
    return env;
}

std::unique_ptr<verification_engine::FaceValidation> makeFaceValidation(
    std::shared_ptr<verification_engine::SdkConfig> config,
    verification_engine::FaceValidation::OnDetection onDetection,
    verification_engine::FaceValidation::OnLiveness onLiveness) {
    return std::make_unique<verification_engine::FaceValidation>(
        engineEnvironment(), std::move(config), std::move(onDetection), std::move(onLiveness));
}

std::unique_ptr<verification_engine::CardValidation> makeCardValidation(
    std::shared_ptr<verification_engine::SdkConfig> config,
    std::shared_ptr<verification_engine::CardValidationCallBack> callback) {
    return std::make_unique<verification_engine::CardValidation>(
        engineEnvironment(), std::move(config), std::move(callback));
}

}  // namespace onboarding
