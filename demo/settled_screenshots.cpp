#include "demo/settled_screenshots.h"

#include "app/loading_overlay.h"
#include "app/navigator.h"
#include "app/route.h"
#include "app/state_models.h"
#include "capture/capture_liveness.h"
#include "components/ekyc_banner.h"
#include "components/trusted_web_view.h"
#include "helpers/toast_sheet.h"
#include "platform/camera/camera_preview.h"
#include "step_four/ekyc_contract.h"
#include "step_four/ekyc_step_four_notifier.h"
#include "step_four/ekyc_step_four_point_one.h"
#include "step_four/ekyc_step_four_point_two.h"
#include "step_three/ekyc_step_three_liveness.h"
#include "success/ekyc_success.h"

#include <QImage>
#include <QLabel>

#include <cstdio>

namespace demo {
namespace {

using namespace onboarding;

constexpr int kPollMs = 100;
// Longer than any load of the sandbox's takes; a page still loading then is worth a picture.
constexpr qint64 kSettleLimitMs = 15000;

bool isToast(const Route* route) {
    return qobject_cast<const ToastSheet*>(route->widget()) != nullptr;
}

// The nearest route under the top that carries a route name.
QString pageNameUnderTop(const Navigator& navigator) {
    const std::vector<Route*>& routes = navigator.routes();
    for (auto it = routes.rbegin(); it != routes.rend(); ++it) {
        if (!(*it)->requestedName().isEmpty()) {
            return (*it)->requestedName();
        }
    }
    return {};
}

// A dialog's object name, else the name of its class.
QString dialogSuffix(const QWidget* dialog) {
    if (!dialog->objectName().isEmpty()) {
        return dialog->objectName();
    }
    return QString::fromLatin1(dialog->metaObject()->className()).section(QStringLiteral("::"), -1);
}

bool camerasShowAPicture(const QWidget* screen) {
    for (const auto* preview : screen->findChildren<platform::CameraPreview*>()) {
        if (preview->isVisible() && preview->pictureRectUnder(QRectF(0, 0, 1, 1)).isEmpty()) {
            return false;
        }
    }
    return true;
}

// The web engine draws in its own process: a page that has finished loading can still show a
// blank view for a while on a busy machine, until its first frame arrives.
bool showsSomething(QWidget* view) {
    const QImage shown = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
    if (shown.isNull()) {
        return false;
    }
    const QRgb first = shown.pixel(0, 0);
    for (int y = 0; y < shown.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(shown.constScanLine(y));
        for (int x = 0; x < shown.width(); ++x) {
            if (line[x] != first) {
                return true;
            }
        }
    }
    return false;
}

// The partner's logo is part of what the customer sees: a page's picture waits until it has come
// or cannot come.
bool logosLoaded(const QWidget* screen) {
    for (const auto* banner : screen->findChildren<EKycBanner*>()) {
        if (banner->isVisible() && banner->isLoadingLogo()) {
            return false;
        }
    }
    return true;
}

bool ownLoadEnded(const QWidget* screen) {
    if (const auto* liveness = qobject_cast<const EKycStepThreeLiveness*>(screen)) {
        return !liveness->promptBox()->text().isEmpty();
    }
    if (const auto* capture = qobject_cast<const CaptureLiveness*>(screen)) {
        return !capture->messageLabel()->text().isEmpty();
    }
    if (const auto* contract = qobject_cast<const EKycContract*>(screen)) {
        return (contract->pageState() == EKycContract::PageState::loaded &&
                showsSomething(contract->webView())) ||
               contract->pageState() == EKycContract::PageState::failed;
    }
    if (const auto* success = qobject_cast<const EKycSuccess*>(screen)) {
        // Opened without a finish record, the page loads nothing: its message is all it shows.
        return success->isLoaded() || !success->finishButton();
    }
    // A load that ended without data has settled too: the page shows its message and retry.
    if (qobject_cast<const EKycStepFourPointOne*>(screen)) {
        const EKycStepFourNotifier& stepFour = StateModels::of<EKycStepFourNotifier>();
        return stepFour.isLoadedFourPointOne() ||
               endedWithoutData(stepFour.fourPointOneLoadState());
    }
    if (qobject_cast<const EKycStepFourPointTwo*>(screen)) {
        const EKycStepFourNotifier& stepFour = StateModels::of<EKycStepFourNotifier>();
        // The card catalogue fills a place of the loaded form only; that place shows the cards
        // or a retry of its own.
        if (!stepFour.isLoadedFourPointTwo()) {
            return endedWithoutData(stepFour.fourPointTwoLoadState());
        }
        return stepFour.isFourPointTwoReady() || endedWithoutData(stepFour.cardsLoadState());
    }
    return true;
}

}  // namespace

SettledScreenshots::SettledScreenshots(ScreenshotWriter& writer, QWidget* window,
                                       Navigator* navigator, QObject* parent)
    : QObject(parent), _writer(writer), _window(window), _navigator(navigator) {
    _poll.setInterval(kPollMs);
    connect(&_poll, &QTimer::timeout, this, &SettledScreenshots::takeSettled);
    if (navigator) {
        connect(navigator, &Navigator::topRouteChanged, this, &SettledScreenshots::topRouteChanged);
    }
}

bool SettledScreenshots::hasSettled(const QWidget* screen) {
    if (const LoadingOverlay* overlay = LoadingOverlay::of(screen);
        overlay && overlay->isShowing()) {
        return false;
    }
    return camerasShowAPicture(screen) && logosLoaded(screen) && ownLoadEnded(screen);
}

void SettledScreenshots::pageShown(const QString& name) {
    Route* top = _navigator ? _navigator->topRoute() : nullptr;
    if (top && top->widget()) {
        wait(top->widget(), name, /*dialog=*/false);
    }
}

void SettledScreenshots::topRouteChanged(Route* route) {
    if (!route || !route->requestedName().isEmpty() || isToast(route) || !route->widget()) {
        return;
    }
    wait(route->widget(), pageNameUnderTop(*_navigator), /*dialog=*/true);
}

void SettledScreenshots::wait(QWidget* screen, const QString& routeName, bool dialog) {
    Waiting waiting{screen, routeName, dialog, {}};
    waiting.since.start();
    _waiting.push_back(std::move(waiting));
    // A first look from the event loop, after the new screen has been laid out and drawn: a
    // screen that starts settled is taken before anything replaces it.
    QTimer::singleShot(0, this, &SettledScreenshots::takeSettled);
    _poll.start();
}

void SettledScreenshots::takeSettled() {
    // A look from inside another one (a new screen coming while the queue runs) waits for the
    // next.
    if (_looking) {
        return;
    }
    _looking = true;
    // What is queued runs before the screens are judged, not between the judging and the
    // picture: a call queued behind a page can replace it (the host's settings replace the
    // waiting screen at once), and its picture would show the next page under its name.
    ScreenshotWriter::runPendingLayout();
    struct Ready {
        QString routeName;
        QString suffix;
        bool late;
    };
    std::vector<Ready> ready;
    for (auto it = _waiting.begin(); it != _waiting.end();) {
        const QWidget* screen = it->screen;
        const bool late = it->since.elapsed() > kSettleLimitMs;
        // A screen that the host has hidden with the module's view waits until it shows.
        if (screen && isOnTop(screen) && screen->isVisible() && (late || hasSettled(screen))) {
            // A dialog's name is given once it is up: read when its picture is taken.
            const QString suffix = it->dialog ? dialogSuffix(screen) : QString();
            // One of each dialog: the same one opened again over the same page adds nothing.
            const QString key = it->routeName + QLatin1Char('\n') + suffix;
            if (!it->dialog || !_dialogsTaken.contains(key)) {
                _dialogsTaken.insert(key);
                ready.push_back({it->routeName, suffix, late});
            }
            it = _waiting.erase(it);
        } else if (!screen || late) {
            it = _waiting.erase(it);  // gone, or covered for good, before it settled
        } else {
            ++it;
        }
    }
    for (const Ready& picture : ready) {
        if (picture.late) {
            std::fprintf(stderr, "onboarding_demo: %s has not settled; its picture as it is\n",
                         qPrintable(picture.routeName + picture.suffix));
        }
        if (_window) {
            _writer.write(_window, picture.routeName, picture.suffix);
        }
    }
    _looking = false;
    if (_waiting.empty()) {
        _poll.stop();
    }
}

bool SettledScreenshots::isOnTop(const QWidget* screen) const {
    if (!_navigator) {
        return false;
    }
    const std::vector<Route*>& routes = _navigator->routes();
    for (auto it = routes.rbegin(); it != routes.rend(); ++it) {
        if ((*it)->widget() == screen) {
            return true;
        }
        if (!isToast(*it)) {
            return false;
        }
    }
    return false;
}

}  // namespace demo
