/*
 * Implements RoadTest: start builds and shows the module, then watches the navigator so that each
 * toast is recorded once; clickLink finds a link by hovering before it clicks; screenshots saves
 * the view at two widths. TearDown prints the recorded toasts when a test fails. Everything except
 * defaultCameras uses the module that start made, so start runs first.
 */
#include "test_support/road/road_fixture.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScrollArea>
#include <QTest>
#include <iostream>
#include <optional>

#include "app/navigator.h"
#include "helpers/toast_sheet.h"
#include "platform/camera/face_scenes.h"
#include "test_support/screenshot.h"
#include "test_support/widget_helpers.h"

namespace onboarding::testing {

void RoadTest::TearDown() {
    // The toasts appear in the failure output joined by " | ", so a failing test shows which
    // messages came up before it failed.
    if (HasFailure()) {
        std::cerr << "  toasts: " << _toasts.join(QStringLiteral(" | ")).toStdString() << '\n';
    }
    ModuleTest::TearDown();
}

std::vector<platform::SimulatedCamera> RoadTest::defaultCameras() {
    std::vector<platform::SimulatedCamera> cameras = camerasFilmingTheCard();
    for (platform::SimulatedCamera& camera : cameras) {
        // Every camera whose lens does not face back gets the straight face scene, and the back
        // camera keeps the card that camerasFilmingTheCard gave it.
        if (camera.description.lensDirection != platform::CameraLensDirection::back) {
            camera.scene = platform::straightFaceScene(portrait());
        }
    }
    return cameras;
}

void RoadTest::start(platform::OperatingSystem os, const QString& screen,
                     const QString& extraSettings, std::vector<platform::SimulatedCamera> cameras) {
    DeploymentSettings settings = sandboxDeployment();
    settings.supportHotline = QStringLiteral("1900 1234");
    makeModule(os, std::move(cameras), settings);
    test_support::showOffscreen(module->view(), test_support::kPhoneSize);
    Navigator* navigator = Navigator::primary();
    // Every toast once, when it comes up (the same text twice in a row counts twice).
    QObject::connect(navigator, &Navigator::topRouteChanged, navigator, [this](Route* route) {
        // _lastToast is a QPointer, so it becomes null once its sheet is destroyed. A new sheet
        // then never compares equal to it, even at a reused address. Returning to a sheet that is
        // still alive, after another route was popped, adds nothing.
        auto* sheet = route ? qobject_cast<ToastSheet*>(route->widget()) : nullptr;
        if (sheet && sheet != _lastToast) {
            _lastToast = sheet;
            _toasts << sheet->message();
        }
    });
    // Every host call named "event" gets a successful empty answer without the test answering each
    // one.
    bridge.setAutoAnswer(QStringLiteral("event"), platform::HostAnswer::success({}));
    // The settings go out after the toast watcher is connected, so toasts that the first screen
    // raises are recorded too.
    sendCampaignSettings(screen, extraSettings);
    test_support::settle();
    stopIfTheHostLeft();
}

bool RoadTest::clickLink(QLabel* label, const QString& link) {
    if (!label || !label->isVisible()) {
        return false;
    }
    QString hovered;
    // The lambda writes to a local by reference, so the connection is cut at the end of the scan,
    // before that local goes away.
    const QMetaObject::Connection watch = QObject::connect(
        label, &QLabel::linkHovered, label, [&hovered](const QString& under) { hovered = under; });
    std::optional<QPoint> spot;
    // The scan uses a grid from (2,2) in steps of 6 px across and 4 px down, and it stops at the
    // first hit. On a 20x30 label it tries y 2, 6, 10, 14, 18 and x 2, 8, 14, 20, 26.
    for (int y = 2; y < label->height() && !spot; y += 4) {
        for (int x = 2; x < label->width() && !spot; x += 6) {
            const QPoint at(x, y);
            QMouseEvent move(QEvent::MouseMove, at, label->mapToGlobal(at), Qt::NoButton,
                             Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(label, &move);
            if (hovered == link) {
                spot = QPoint(x, y);
            }
        }
    }
    QObject::disconnect(watch);
    if (!spot) {
        return false;
    }
    // The click goes where the hover reported the link, and settling lets its effects run before
    // the caller checks them.
    QTest::mouseClick(label, Qt::LeftButton, {}, *spot);
    test_support::settle();
    return true;
}

void RoadTest::screenshots(const QString& name) {
    // For each width, the height stays the phone's. The view must settle after the resize, so that
    // the screenshot shows the new layout.
    for (const int width : {390, 320}) {
        module->view()->resize(width, test_support::kPhoneSize.height());
        test_support::settle();
        EXPECT_FALSE(test_support::saveScreenshot(module->view(),
                                                  QStringLiteral("%1_%2").arg(name).arg(width))
                         .isEmpty());
        QWidget* page = top();
        if (auto* scroll = page ? page->findChild<QScrollArea*>() : nullptr) {
            // The page column is saved only when its content is taller than the viewport, that is,
            // when part of it lies below the fold.
            if (scroll->widget() && scroll->widget()->height() > scroll->viewport()->height()) {
                test_support::saveScreenshot(scroll->widget(),
                                             QStringLiteral("%1_%2_page").arg(name).arg(width));
            }
        }
    }
    // The view is restored to the phone size so that later steps see the layout that start set up.
    module->view()->resize(test_support::kPhoneSize);
    test_support::settle();
}

}  // namespace onboarding::testing
