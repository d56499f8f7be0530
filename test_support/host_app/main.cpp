// Starts the module as a host app does, with the desktop's host bridge, and checks that it opened
// its first screen and finds the models the build or the install laid out.
#include <QApplication>
#include <QFileInfo>
#include <QTimer>
#include <cstdio>

#include "helpers/verification_engine_factory.h"
#include "onboarding_module.h"
#include "platform/host_bridge/json_line_host_bridge.h"
#include "platform/platform_query.h"

int main(int argc, char** argv) {
#ifdef HOST_APP_ASSET_DIR
    qputenv("ONBOARDING_ASSET_DIR", HOST_APP_ASSET_DIR);
#endif
    QApplication app(argc, argv);
    platform::JsonLineHostBridge bridge([](const QByteArray& line) {
        std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stdout);
    });
    platform::FixedPlatform platformQuery;
    onboarding::OnboardingServices services;
    services.hostBridge = &bridge;
    services.platformQuery = &platformQuery;
    onboarding::OnboardingModule module(services);
    module.view()->show();
    QTimer::singleShot(0, &app, &QApplication::quit);
    app.exec();

    const QString model = onboarding::modelAssetFolder() + "/models/face_detection_back.tflite";
    if (module.topRouteName() != QStringLiteral("/") || !QFileInfo::exists(model)) {
        std::fprintf(stderr, "host_app: route \"%s\", model %s %s\n",
                     qPrintable(module.topRouteName()), qPrintable(model),
                     QFileInfo::exists(model) ? "found" : "missing");
        return 1;
    }
    std::printf("host_app: the module opened \"/\" and found its models\n");
    return 0;
}
