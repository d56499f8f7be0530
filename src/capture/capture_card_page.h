// What the capture mode's two card screens share: the live preview behind a dark overlay with
// a card window, the title and instruction in the host's language, the red banner, the capture
// control (a spinner while an upload runs) and the camera switch. An accepted card goes to the
// side's upload; a refused one to the banner. The front screen adds the "init_channel" settings
// exchange and leaves for the waiting screen; the back screen goes back to a new front screen.
#pragma once

#include <QColor>
#include <vector>

#include "app/change_subscription.h"
#include "step_three/card_camera_page.h"

class QLabel;

namespace onboarding {

class CaptureCardPage : public CardCameraPage {
    Q_OBJECT

public:
    static inline const QColor kOverlay{0, 0, 0, 0xCC};

    ~CaptureCardPage() override;

    const std::vector<platform::CameraDescription>& cameras() const { return _cameras; }
    QLabel* title() const { return _title; }
    QLabel* instruction() const { return _instruction; }

    // Whether an upload's answer may still move on from `page`: it is a card page on the
    // navigator and no back action of it runs.
    static bool mayMoveOn(const QWidget* page);

    void takePicture() override;
    void onVerdict(const QImage& picture,
                   std::optional<verification_engine::CardValidationClass> result,
                   bool accepted) override;

protected:
    CaptureCardPage(bool front, std::vector<platform::CameraDescription> cameras, QWidget* parent);

    void paintEvent(QPaintEvent* event) override;
    SideState sideState() const override;
    void onFirstShown() override;

    // Whether a capture may start now; the front screen holds it until its settings are in.
    virtual bool readyToCapture() { return true; }
    // Marks the back action as running; false while one already runs. Meanwhile no upload
    // answer moves on from this page.
    bool beginBackAction();
    // Leaves for the waiting screen: on iOS after the host's answer to "close" (or its silence),
    // elsewhere after dismissing the module's view at once. A "close" call that fails ends the
    // back action with the page still showing (its camera released): the customer may try the
    // back action again, and an accepted capture moves on as before.
    void leaveToWaitingScreen();

private:
    void build();
    bool isLoading() const;

    const std::vector<platform::CameraDescription> _cameras;
    QLabel* _title = nullptr;
    QLabel* _instruction = nullptr;
    bool _backActionRunning = false;
    // Last, so that it ends first: no model notice reaches this widget as it goes.
    ChangeSubscription _subscription;
};

}  // namespace onboarding
