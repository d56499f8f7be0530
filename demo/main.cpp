// The demo host: plays the embedding app of the onboarding module on the desktop. See
// demo_options.cpp for the options and platform/host_bridge/json_line_host_bridge.h for the lines.
#include "demo/demo_host.h"
#include "demo/demo_options.h"
#include "demo/road_walk.h"
#include "demo/scene_keys.h"
#include "demo/stop_signals.h"

#include <QApplication>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <memory>

int main(int argc, char** argv) {
    // Parsed before Qt sees them: Qt would take "--platform" for its own option.
    QStringList arguments;
    for (int i = 1; i < argc; ++i) {
        arguments << QString::fromLocal8Bit(argv[i]);
    }
    const demo::ParsedOptions parsed = demo::parseDemoOptions(arguments);
    if (parsed.help) {
        std::fputs(qPrintable(demo::demoHelpText()), stderr);
        return 0;
    }
    if (!parsed.options) {
        std::fprintf(stderr, "onboarding_demo: %s\n%s", qPrintable(parsed.error),
                     qPrintable(demo::demoHelpText()));
        return 2;
    }
    if (parsed.options->offscreen) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // A reader that closes our stdout must not kill the demo; the lines are then just lost.
    std::signal(SIGPIPE, SIG_IGN);

    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    // Before anything is started that leaves files behind when the demo is killed.
    demo::StopSignals stopSignals;
    demo::DemoHost host(*parsed.options);
    if (!host.start()) {
        return 1;
    }
    // F2 steps the simulated cameras through the demo's scenes (scene_keys.h).
    std::unique_ptr<demo::SceneKeys> sceneKeys;
    if (auto* simulated = dynamic_cast<platform::SimulatedCameraService*>(host.camera())) {
        const demo::DemoOptions& options = *parsed.options;
        sceneKeys = std::make_unique<demo::SceneKeys>(simulated, [simulated, &options] {
            return demo::demoSceneCycles(
                *simulated, options.scenes, options.platform,
                QStringLiteral(ONBOARDING_DEMO_SCENE_DIR "/card-front.png"),
                QStringLiteral(ONBOARDING_DEMO_SCENE_DIR "/card-back.png"),
                QStringLiteral(ONBOARDING_DEMO_SHARED_DIR "/fixtures/face.png"),
                QSizeF(options.windowSize));
        });
        app.installEventFilter(sceneKeys.get());
    }
    std::unique_ptr<demo::RoadWalk> walk;
    if (parsed.options->walk && sceneKeys) {
        walk = std::make_unique<demo::RoadWalk>([&sceneKeys] { sceneKeys->advance(); });
        walk->start();
    }
    if (parsed.options->exitAfterMs) {
        QTimer::singleShot(*parsed.options->exitAfterMs, &app, &QCoreApplication::quit);
    }
    return app.exec();
}
