// The module's entry point pieces: the phone's camera list read once at start-up, the
// registration of the eleven state models, the route table and the route generator. Each screen
// that is built adds its row here in place of its placeholder.
#pragma once

#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/route.h"
#include "app/state_models.h"
#include "platform/camera/camera_service.h"

namespace onboarding {

// The phone's cameras as the camera service listed them at start-up; empty before, or when the
// service failed.
const std::vector<platform::CameraDescription>& cameras();
// Asks the service once; a failure logs "Error in fetching the cameras: " and the error's text
// and leaves the list empty.
void fetchCameras(platform::CameraService* service);

// The eleven state models in their start-up order, each created on first use.
void registerStateModels(StateModels& models);

struct NamedRoute {
    QString name;
    // Builds the screen; the camera list is read when the route is built.
    std::function<QWidget*(QWidget* parent)> build;
};
// The sixteen named routes.
const std::vector<NamedRoute>& routeTable();

// For names the table does not hold: logs "Go to Step: " and the name, and gives the
// one-time-password screen for "/otp_step_one" and "/otp_step_four", the "No route defined for "
// page for anything else, each as a page route without a name.
std::unique_ptr<Route> onGenerateRoute(const QString& name,
                                       const std::optional<QVariant>& arguments);

// The table first, then the generator.
std::unique_ptr<Route> buildRoute(const QString& name, const std::optional<QVariant>& arguments);

}  // namespace onboarding
