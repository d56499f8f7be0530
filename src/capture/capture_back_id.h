// The capture mode's back-of-card screen. It has no route name: the front upload opens it once
// the Tarsk service accepted the front. Its back arrow opens a new front screen.
#pragma once

#include "capture/capture_card_page.h"

namespace onboarding {

class CaptureBackID : public CaptureCardPage {
    Q_OBJECT
public:
    CaptureBackID(std::vector<platform::CameraDescription> cameras, QWidget* parent = nullptr);

    void onBackPressed() override;
};

}  // namespace onboarding
