// How a card page hands the picture of a tap to the card model, in the flow and in the capture
// mode alike: on Android the newest filmed frame is judged as it is; on iOS a still picture is
// taken and its file judged.
#pragma once

#include <QWidget>
#include <memory>

#include "platform/camera/camera_controller.h"
#include "platform/camera/camera_frame.h"

namespace verification_engine {
class CardValidation;
}

namespace onboarding {

// `validation` and `takingPicture` are members of `page`: they are touched after the still has
// been taken only while the page is still mounted. `takingPicture` holds while the still is
// being taken, so that the page ignores another tap meanwhile.
void judgeCardShot(QWidget* page, platform::CameraController& controller,
                   const std::unique_ptr<verification_engine::CardValidation>& validation,
                   const platform::CameraImage& newestFrame, bool& takingPicture);

}  // namespace onboarding
