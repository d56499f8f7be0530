// A capture page as the screens build one: a page widget that owns its CameraPage and its
// engine controller, pushed on the running module's navigator and left again.
#pragma once

#include <gtest/gtest.h>

#include <dirent.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <memory>
#include <string>

#include "components/camera_page.h"
#include "helpers/platform_services.h"
#include "helpers/verification_engine_factory.h"
#include "tests/module_fixture.h"

namespace onboarding::capture_test {

// The threads of this process, or those of them named `name` (as the system keeps a thread's
// name: its first 15 characters).
inline int threadCount(std::string name = {}) {
    name = name.substr(0, 15);
    int n = 0;
    if (DIR* dir = opendir("/proc/self/task")) {
        while (dirent* entry = readdir(dir)) {
            if (entry->d_name[0] == '.') {
                continue;
            }
            if (name.empty()) {
                ++n;
                continue;
            }
            QFile comm(QStringLiteral("/proc/self/task/%1/comm").arg(entry->d_name));
            if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == name.c_str()) {
                ++n;
            }
        }
        closedir(dir);
    }
    return n;
}

// What the page's engine reported, shared with the test; it outlives the page.
struct EngineReports {
    int detections = 0;
    int liveness = 0;
};

// A face page: the engine's camera follows the camera page, frames go to runDetect.
class FacePage : public QWidget {
public:
    FacePage(QWidget* parent, std::vector<platform::CameraDescription> cameras,
             std::shared_ptr<EngineReports> reports)
        : QWidget(parent) {
        camera = new CameraPage(this, {CameraPage::Purpose::liveness, std::move(cameras), 1});
        auto config = std::make_shared<verification_engine::SdkConfig>();
        config->screenSize = {390, 844};
        config->maskView = {0, 173, 390, 844 - 346};
        config->cameraDescription =
            camera->selectedCamera().value_or(platform::CameraDescription{});
        engine = makeFaceValidation(
            config,
            [reports](const std::vector<verification_engine::Detection>&, const QImage&, bool,
                      const std::string&, const std::string&, double) { ++reports->detections; },
            [reports](bool, const std::string&, const std::string&) { ++reports->liveness; });
        camera->setCameraHandler(
            [this](const platform::CameraDescription& shown) { engine->changeCamera(shown); });
        camera->setFrameHandler(
            [this](const platform::CameraImage& frame) { engine->runDetect(frame); });
        camera->open();
    }

    CameraPage* camera = nullptr;
    std::unique_ptr<verification_engine::FaceValidation> engine;
};

class CapturePageTest : public ModuleTest {
protected:
    void SetUp() override {
        ModuleTest::SetUp();
        start();
    }

    // Pushes a page built by `build` on the module's navigator and returns it.
    template <class Page>
    Page* push(std::function<Page*(QWidget*)> build) {
        Page* page = nullptr;
        navigator()->push(std::make_unique<Route>(
            RouteSettings{QStringLiteral("/capture_test"), {}}, [&](QWidget* parent) {
                page = build(parent);
                return page;
            }));
        test_support::settle();
        return page;
    }
    // Leaves the top page the way the system back action does, and lets it go.
    void leave() {
        navigator()->pop();
        test_support::settle();
    }
};

}  // namespace onboarding::capture_test
