// Feeds arbitrary bytes to the "config" channel's handler as the "set_config" argument. The first
// byte picks how the bytes travel (as text, or wrapped in another value type), the rest is the
// payload. Every call must be answered exactly once, and a refused call must leave the settings
// as they were.
#include <QApplication>
#include <cstdint>
#include <cstdlib>

#include "app/state_models.h"
#include "helpers/app_config.h"
#include "helpers/console_log.h"
#include "helpers/navigator_helper.h"
#include "helpers/platform_services.h"
#include "main.h"
#include "platform/host_bridge/fake_host_bridge.h"
#include "splash/splash_screen.h"

namespace {

using namespace onboarding;
using platform::HostValue;

HostValue argumentFrom(const uint8_t* data, size_t size) {
    if (size == 0) {
        return HostValue();
    }
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data + 1),
                                           static_cast<qsizetype>(size - 1));
    switch (data[0] % 6) {
        case 0:
            return HostValue(static_cast<long long>(size));
        case 1:
            return HostValue::list({text});
        case 2:
            return HostValue::map({{QStringLiteral("settings"), text}});
        default:
            return HostValue(text);
    }
}

struct Harness {
    Harness() {
        static int argc = 1;
        static char name[] = "set_config_fuzzer";
        static char* argv[] = {name, nullptr};
        qputenv("QT_QPA_PLATFORM", "offscreen");
        app = new QApplication(argc, argv);
        ConsoleLog::setSink([](const QString&) {});
        PlatformServices::current().hostBridge = &bridge;
        registerStateModels(models);
    }
    QApplication* app;
    platform::FakeHostBridge bridge;
    StateModels models;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Harness* harness = new Harness;
    // A fresh waiting screen each time, shown on its own, so that an accepted message has
    // somewhere to go and the next input is again handled by a live screen.
    auto* screen = new SplashScreen({});
    const auto before = AppConfig::instance().partnerCode();
    const auto answer = harness->bridge.callModule(
        QStringLiteral("config"), QStringLiteral("set_config"), argumentFrom(data, size));
    if (!answer) {
        std::abort();  // every call is answered before the handler returns
    }
    if (answer->isError() && AppConfig::instance().partnerCode() != before) {
        std::abort();  // a refused message must store nothing
    }
    delete screen;
    NavigatorHelper::resetForTests();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
