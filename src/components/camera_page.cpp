/*
 * Shows one camera at a time on a page: a preview widget is kept under the page's other children
 * and resized with it, while a controller taken from AppConfig is opened, initialised, streamed
 * from and finally released. Each open, release and destruction bumps a generation counter, and
 * every asynchronous answer compares the generation it captured with the current one, so answers
 * from an abandoned attempt do nothing. Controllers being closed move to _releasing and stay alive
 * until their release answers. Actions queued in _releaseWaiters run only once that list is empty,
 * so a new opening never starts while an earlier camera is still closing. State changes are
 * announced through changed() and errors through failed().
 */
#include "components/camera_page.h"

#include <QEvent>
#include <algorithm>

#include "helpers/app_config.h"
#include "helpers/mounted.h"

namespace onboarding {
namespace {

platform::CameraError noCamera() {
    return {QStringLiteral("noCamera"), QStringLiteral("No camera is available")};
}

// Same code as noCamera(), but tells apart the case where AppConfig returned no controller at all.
platform::CameraError noCameraService() {
    return {QStringLiteral("noCamera"), QStringLiteral("The module was given no camera service")};
}

}  // namespace

// An out-of-range selection falls back to 0; with three cameras and a selection of 5, index 0 is
// used. An empty list also gives 0, which open() checks before indexing.
CameraPage::CameraPage(QWidget* page, Options options)
    : QObject(page), _page(page), _options(std::move(options)) {
    _index = _options.selectedCameraIndex;
    if (_index < 0 || _index >= int(_options.cameras.size())) {
        _index = 0;
    }
    _preview = new platform::CameraPreview(page);
    _preview->setObjectName(QStringLiteral("cameraPreview"));
    _preview->lower();
    if (page) {
        _preview->setGeometry(page->rect());
        page->installEventFilter(this);
    }
}

// Raising the generation makes any answer still queued for this page return at once; controllers
// still closing are dropped with _releasing.
CameraPage::~CameraPage() {
    _pendingOpen.cancel();
    ++_generation;
    // A controller destroyed without release() releases itself and answers nothing more.
    if (_controller) {
        disconnect(_controller.get(), nullptr, this, nullptr);
    }
    if (_preview) {
        _preview->setController(nullptr);
    }
    _controller.reset();
    _releasing.clear();
}

// A live controller's own description is preferred; with an empty camera list, index 0 is not
// below 0, so the result is nullopt.
std::optional<platform::CameraDescription> CameraPage::selectedCamera() const {
    if (_controller) {
        return _controller->description();
    }
    if (_index < int(_options.cameras.size())) {
        return _options.cameras[std::size_t(_index)];
    }
    return std::nullopt;
}

bool CameraPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _page && event->type() == QEvent::Resize && _preview) {
        _preview->setGeometry(_page->rect());
    }
    return QObject::eventFilter(watched, event);
}

bool CameraPage::pageIsShown() const {
    return _page && isMounted(this);
}

// Ignored while the page is hidden or an opening is under way. An empty list is reported on a
// later turn of the event loop, not from inside this call.
void CameraPage::open() {
    if (!pageIsShown() || _opening) {
        return;
    }
    _pendingOpen.cancel();
    if (_options.cameras.empty()) {
        reportLater(noCamera());
        return;
    }
    const platform::CameraDescription camera = _options.cameras[std::size_t(_index)];
    _opening = true;
    const int generation = ++_generation;
    retireController();
    emit changed();
    // Runs at once if nothing is closing; otherwise it waits, and it is skipped if another open or
    // a release has raised the generation meanwhile.
    whenAllReleased([this, generation, camera] {
        if (generation == _generation) {
            startOpening(generation, camera);
        }
    });
}

// Replaces any earlier pending open, so only the latest delay counts.
void CameraPage::openAfter(Milliseconds delay) {
    _pendingOpen.cancel();
    // Guarded by this helper: the timer does not fire once the page has left or the helper
    // has gone.
    _pendingOpen = Clock::instance().singleShot(
        delay, [this] { open(); }, this);
}

void CameraPage::cancelPendingOpen() {
    _pendingOpen.cancel();
}

bool CameraPage::switchCamera() {
    if (_options.cameras.size() < 2 || _opening) {
        return false;
    }
    // Toggles between the first two cameras only: from index 2 it goes to 0.
    _index = _index == 0 ? 1 : 0;
    open();
    return true;
}

// The controller just retired is now in _releasing, so done waits for it to close; with nothing
// closing, done still runs queued and never inside this call.
void CameraPage::release(std::function<void()> done) {
    ++_generation;
    _opening = false;
    retireController();
    emit changed();
    if (!done) {
        return;
    }
    if (_releasing.empty()) {
        QMetaObject::invokeMethod(this, std::move(done), Qt::QueuedConnection);
    } else {
        _releaseWaiters.push_back(std::move(done));
    }
}

void CameraPage::startOpening(int generation, const platform::CameraDescription& camera) {
    // The page may have left while the previous camera was closing.
    if (!pageIsShown()) {
        _opening = false;
        return;
    }
    const AppConfig& config = AppConfig::instance();
    // Liveness needs a controller that can record video, which is prepared before initialising.
    _controller = _options.purpose == Purpose::liveness ? config.getCameraControllerLiveness(camera)
                                                        : config.getCameraController(camera);
    if (!_controller) {
        openingFailed(generation, noCameraService());
        return;
    }
    connect(_controller.get(), &platform::CameraController::valueChanged, this,
            [this] { emit changed(); });
    _preview->setController(_controller.get());
    if (_options.purpose != Purpose::liveness) {
        initialise(generation);
        return;
    }
    _controller->prepareForVideoRecording([this, generation](const platform::CameraStatus& error) {
        if (generation != _generation) {
            return;
        }
        if (error) {
            openingFailed(generation, *error);
        } else {
            initialise(generation);
        }
    });
}

void CameraPage::initialise(int generation) {
    _controller->initialize([this, generation](const platform::CameraStatus& error) {
        if (generation != _generation) {
            return;
        }
        if (!pageIsShown()) {
            // Opened for a page that has left: nobody will release it but us.
            ++_generation;
            _opening = false;
            retireController();
            return;
        }
        if (error) {
            openingFailed(generation, *error);
        } else {
            opened(generation);
        }
    });
}

// _onCamera runs before the stream starts. Frames reach _onFrame only while the page is shown, and
// stream errors are reported only for the current generation.
void CameraPage::opened(int generation) {
    _initialized = _controller->value().isInitialized;
    if (_onCamera) {
        _onCamera(_controller->description());
        // The handler may have released the camera or left the page.
        if (generation != _generation || !_controller) {
            return;
        }
    }
    _controller->startImageStream(
        [this](const platform::CameraImage& frame) {
            if (_onFrame && pageIsShown()) {
                _onFrame(frame);
            }
        },
        [this, generation](const platform::CameraStatus& error) {
            if (error && generation == _generation) {
                emit failed(*error);
            }
        });
    _opening = false;
    emit changed();
}

void CameraPage::openingFailed(int generation, const platform::CameraError& error) {
    if (generation != _generation) {
        return;
    }
    _opening = false;
    // A camera that did not open is closed at once, so that the next opening finds it free.
    retireController();
    emit failed(error);
    emit changed();
}

// Signals and the preview are detached before handing the controller off, and moving it into
// _releasing keeps it alive until release() answers.
void CameraPage::retireController() {
    _initialized = false;
    if (!_controller) {
        return;
    }
    disconnect(_controller.get(), nullptr, this, nullptr);
    if (_preview && _preview->controller() == _controller.get()) {
        _preview->setController(nullptr);
    }
    platform::CameraController* leaving = _controller.get();
    _releasing.push_back(std::move(_controller));
    leaving->release([this, leaving] {
        // Dropped later: the controller is still inside its own answer here.
        QMetaObject::invokeMethod(
            this,
            [this, leaving] {
                // Waiters run only when the last closing controller is gone. The list is swapped
                // out first, so a waiter that calls open() or release() again adds to a fresh list
                // instead of the one being iterated.
                std::erase_if(_releasing, [leaving](const auto& c) { return c.get() == leaving; });
                if (!_releasing.empty()) {
                    return;
                }
                auto waiters = std::exchange(_releaseWaiters, {});
                for (auto& waiter : waiters) {
                    waiter();
                }
            },
            Qt::QueuedConnection);
    });
}

// Runs synchronously when nothing is closing, so open() may start its camera from inside its own
// call.
void CameraPage::whenAllReleased(std::function<void()> action) {
    if (_releasing.empty()) {
        action();
    } else {
        _releaseWaiters.push_back(std::move(action));
    }
}

// Queued so that a caller connecting to failed() right after open() still hears the error.
void CameraPage::reportLater(const platform::CameraError& error) {
    QMetaObject::invokeMethod(
        this, [this, error] { emit failed(error); }, Qt::QueuedConnection);
}

}  // namespace onboarding
