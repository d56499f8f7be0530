// The camera of a capture page: opens it when the page asks, shows it in a preview that covers
// the page, hands its frames to the page, and releases it before the page leaves.
//
// A capture page makes one `CameraPage` (a child of the page) and lays nothing under its
// preview: the preview is kept behind everything else and as large as the page. The helper
// keeps the promises the pages rely on:
// - one opening at a time: an opening asked for while one runs is dropped;
// - the camera in use is released (and awaited) before another one is opened;
// - an opening that completes after the page has left releases what it opened, and a pending
//   delayed opening is cancelled when the page leaves or the helper goes;
// - release() is harmless when nothing is open, and twice;
// - the engine hears of exactly the camera whose frames it gets: the camera handler runs with
//   the description of the camera that opened, before its first frame;
// - a list of fewer than two cameras is handled: the switch does nothing with one, and with
//   none the preview stays black and `failed` reports "noCamera".
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "helpers/clock.h"
#include "platform/camera/camera_controller.h"
#include "platform/camera/camera_preview.h"

namespace onboarding {

class CameraPage : public QObject {
    Q_OBJECT

public:
    // What the camera is for: the card pages (very-high preset on iOS, high elsewhere) or the
    // face video (high preset, the recorder readied before the camera opens).
    enum class Purpose { document, liveness };

    struct Options {
        Purpose purpose = Purpose::document;
        // The phone's cameras, as the module listed them at start-up.
        std::vector<platform::CameraDescription> cameras;
        // The entry opened first: 0 on the card pages, 1 on the face pages. A list too short
        // for it opens its first entry.
        int selectedCameraIndex = 0;
    };

    using FrameHandler = std::function<void(const platform::CameraImage& frame)>;
    using CameraHandler = std::function<void(const platform::CameraDescription& camera)>;

    CameraPage(QWidget* page, Options options);
    // Releases the camera without waiting and cancels a pending opening.
    ~CameraPage() override;

    CameraPage(const CameraPage&) = delete;
    CameraPage& operator=(const CameraPage&) = delete;

    // The live picture, a child of the page kept behind its other children and as large as it.
    platform::CameraPreview* preview() const { return _preview; }
    // The controller in use (opening or open), or null.
    platform::CameraController* controller() const { return _controller.get(); }
    // The camera the preview shows or is opening; none without cameras. Configure the engine
    // with this one when it is made.
    std::optional<platform::CameraDescription> selectedCamera() const;
    const std::vector<platform::CameraDescription>& cameras() const { return _options.cameras; }
    int selectedCameraIndex() const { return _index; }
    // The camera is open and its preview is shown.
    bool isCameraInitialized() const { return _initialized; }
    bool isOpening() const { return _opening; }

    // Every frame of the open camera's stream (the newest only; none once the page has left).
    void setFrameHandler(FrameHandler handler) { _onFrame = std::move(handler); }
    // Runs with the camera that has just opened, before its first frame: the page tells its
    // engine here (changeCamera), so that the engine turns frames by the camera they come from.
    void setCameraHandler(CameraHandler handler) { _onCamera = std::move(handler); }

    // Opens the selected camera, releasing the one in use first. Dropped while an opening runs
    // and once the page has left.
    void open();
    // The same after `delay` on the module clock, unless the page has left by then.
    void openAfter(Milliseconds delay);
    // Cancels an opening asked for with openAfter that has not started yet.
    void cancelPendingOpen();
    // Selects the other of the entries 0 and 1 and opens it; false when it did nothing: with
    // fewer than two cameras or while an opening runs (the preview and the engine stay on the
    // opening camera). A page resets nothing for a switch that did not happen.
    bool switchCamera();
    // Releases the camera in use; `done` runs on the UI loop once every camera this helper
    // opened is closed (on the next turn of the loop when none is open). A `done` still
    // waiting when the helper goes is dropped.
    void release(std::function<void()> done = {});

signals:
    // Something the page shows of its camera changed: an opening began or ended, the
    // controller's value changed, or the camera was released.
    void changed();
    // An opening failed (also for an empty camera list); the preview stays black.
    void failed(const platform::CameraError& error);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool pageIsShown() const;
    void startOpening(int generation, const platform::CameraDescription& camera);
    void initialise(int generation);
    void opened(int generation);
    void openingFailed(int generation, const platform::CameraError& error);
    // Takes the controller in use out of service and releases it in the background.
    void retireController();
    void whenAllReleased(std::function<void()> action);
    void reportLater(const platform::CameraError& error);

    QPointer<QWidget> _page;
    Options _options;
    int _index = 0;
    QPointer<platform::CameraPreview> _preview;
    std::unique_ptr<platform::CameraController> _controller;
    // Controllers being released; each is dropped once its release has answered.
    std::vector<std::unique_ptr<platform::CameraController>> _releasing;
    std::vector<std::function<void()>> _releaseWaiters;
    bool _initialized = false;
    bool _opening = false;
    // Bumped by every opening and release, so that an answer of an abandoned opening is ignored.
    int _generation = 0;
    Timer _pendingOpen;
    FrameHandler _onFrame;
    CameraHandler _onCamera;
};

}  // namespace onboarding
