// A module-less stage for the service clients: the sandbox over HTTPS, a navigator whose page is
// the clients' context (so toasts really open), a captured console log and a chosen platform.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>
#include <memory>
#include <optional>

#include "apis/api_result.h"
#include "app/navigator.h"
#include "helpers/app_config.h"
#include "helpers/app_data.h"
#include "helpers/console_log.h"
#include "helpers/deployment_settings.h"
#include "helpers/platform_services.h"
#include "helpers/toast_helper.h"
#include "helpers/toast_sheet.h"
#include "platform/platform_query.h"
#include "test_support/sandbox_launcher.h"

namespace onboarding {

// The message and error flag of one open toast. The defaulted comparison lets tests compare whole
// lists of toasts with EXPECT_EQ.
struct ShownToast {
    QString message;
    bool error;
    bool operator==(const ShownToast&) const = default;
};

class ClientTest : public ::testing::Test {
protected:
    // One sandbox serves the whole suite and is started once; SetUp resets it before each test.
    static void SetUpTestSuite() { sandbox = new test_support::SandboxService(); }
    static void TearDownTestSuite() {
        delete sandbox;
        sandbox = nullptr;
    }

    void SetUp() override {
        // ASSERT in SetUp stops the test before any client runs if the sandbox is not up, and the
        // message carries the sandbox's own error text.
        ASSERT_TRUE(sandbox->isRunning()) << sandbox->errorString().toStdString();
        ASSERT_TRUE(sandbox->reset());
        DeploymentSettings deployment;
        deployment.productionBaseUrl = sandbox->baseUrl();
        // The system certificates are turned off, so only the sandbox's own certificates are
        // accepted for its HTTPS address.
        deployment.useSystemCaCertificates = false;
        deployment.extraCaCertificates = sandbox->caCertificates();
        DeploymentSettings::setCurrent(deployment);
        // Settings, app data and toasts are reset so that nothing one test leaves behind reaches
        // the next.
        AppConfig::instance().resetForTests();
        AppData::instance().clear();
        ToastHelper::resetForTests();
        // Every console line is appended to log. The sink that was there before is kept so
        // TearDown can put it back.
        _previousSink = ConsoleLog::setSink([this](const QString& line) { log << line; });
        // Installs the fixed platform for the test's lifetime. It has no host bridge, and the
        // member below makes it iOS.
        _platformScope = std::make_unique<PlatformServices::Scope>(
            PlatformServices{.hostBridge = nullptr, .platformQuery = &platform});
        freshScreen();
    }

    // A new navigator with one page, the context of the next calls; no toast open.
    void freshScreen() {
        // The old navigator is destroyed before the new one is built.
        navigator.reset();
        // Every route name gets a plain, empty widget as its page.
        navigator = std::make_unique<Navigator>([](const QString& name, const auto&) {
            return std::make_unique<Route>(RouteSettings{name, {}},
                                           [](QWidget* parent) { return new QWidget(parent); });
        });
        navigator->resize(400, 800);
        navigator->pushNamed(QStringLiteral("/page"));
        // The page widget is the screen that tests pass to the clients as their context.
        screen = navigator->topRoute()->widget();
        // Toasts and the log are cleared after the page is pushed, so nothing from the setup is
        // counted.
        ToastHelper::resetForTests();
        log.clear();
    }

    void TearDown() override {
        // Undoes SetUp: the navigator goes first, then the platform scope, the log sink and the
        // settings.
        navigator.reset();
        _platformScope.reset();
        ConsoleLog::setSink(_previousSink);
        DeploymentSettings::setCurrent(DeploymentSettings{});
        AppConfig::instance().resetForTests();
        AppData::instance().clear();
    }

    // The toasts open now, bottom to top.
    QList<ShownToast> toasts() const {
        QList<ShownToast> shown;
        // Toasts are routes on the navigator. qobject_cast returns null for ordinary pages, which
        // are skipped.
        for (Route* route : navigator->routes()) {
            if (auto* sheet = qobject_cast<ToastSheet*>(route->widget())) {
                shown.append({sheet->message(), sheet->isError()});
            }
        }
        return shown;
    }

    // Runs the event loop until the predicate holds (real time, bounded).
    template <typename Predicate>
    static bool waitFor(Predicate predicate, int milliseconds = 10000) {
        QElapsedTimer timer;
        timer.start();
        // Each turn processes events for up to 20 ms. With the default of 10000 the wait gives up
        // and returns false after about ten seconds.
        while (!predicate()) {
            if (timer.elapsed() > milliseconds) {
                return false;
            }
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        return true;
    }

    // Until the sandbox has received `count` requests on the path.
    static bool waitForRequests(const QString& path, int count = 1) {
        // Holds once the sandbox has seen at least count requests on the path, not exactly count.
        return waitFor([&] { return sandbox->requests(path).size() >= count; });
    }

    template <typename T>
    struct Outcome {
        std::optional<ApiResult<T>> result;
        // The callback captures this, so the Outcome must outlive the call that uses it.
        ApiCallback<T> callback() {
            return [this](ApiResult<T> r) { result.emplace(std::move(r)); };
        }
        bool done() const { return result.has_value(); }
    };

    template <typename T>
    static ApiResult<T> await(Outcome<T>& outcome) {
        // EXPECT rather than ASSERT, because the function returns a value. On a timeout it returns
        // a transport error so the test can go on.
        EXPECT_TRUE(waitFor([&] { return outcome.done(); })) << "no result";
        if (!outcome.done()) {
            return ApiError(ApiError::Kind::transport, QStringLiteral("test: no result"));
        }
        return *outcome.result;
    }

    static inline test_support::SandboxService* sandbox = nullptr;
    // Used by the platform scope in SetUp, so channel() sees iOS.
    platform::FixedPlatform platform{platform::OperatingSystem::ios};
    std::unique_ptr<Navigator> navigator;
    QWidget* screen = nullptr;
    // Console lines captured since the last freshScreen or SetUp.
    QStringList log;

private:
    ConsoleLog::Sink _previousSink;
    std::unique_ptr<PlatformServices::Scope> _platformScope;
};

}  // namespace onboarding
