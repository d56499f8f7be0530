// "/capture_front_id": the capture mode's front-of-card screen. It pulls the Tarsk-service
// settings from the host over "init_channel" when it opens, once the navigation that opened it
// has returned (captures wait for that exchange, which ends within 10 s) and, on its back
// actions, leaves the module for the waiting screen.
#pragma once

#include "capture/capture_card_page.h"
#include "platform/host_bridge/host_bridge.h"

namespace onboarding {

class CaptureFrontID : public CaptureCardPage {
    Q_OBJECT
public:
    enum class Settings { pending, received, failed };

    CaptureFrontID(std::vector<platform::CameraDescription> cameras, QWidget* parent = nullptr);

    Settings settings() const { return _settings; }
    void getConfig();
    void onBackPressed() override;

protected:
    bool readyToCapture() override;

private:
    void onConfigAnswer(const platform::HostAnswer& answer);

    Settings _settings = Settings::pending;
};

}  // namespace onboarding
