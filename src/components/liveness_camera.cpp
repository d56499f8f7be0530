/*
 * Adapts a CameraPage's controller to the session's camera interface. Readiness is read from the
 * controller's current value. Start and stop are passed on with callbacks that report back through
 * guarded pointers, so an answer that comes after the session, page or controller has gone is
 * dropped.
 */
#include "components/liveness_camera.h"

#include <QFile>
#include <QPointer>

#include "components/camera_page.h"
#include "helpers/mounted.h"

namespace onboarding {

LivenessSession::Camera::Readiness LivenessCamera::readiness() const {
    const platform::CameraController* controller = _camera.controller();
    if (!controller || !controller->value().isInitialized) {
        return Readiness::none;
    }
    return controller->value().isRecordingVideo ? Readiness::recording : Readiness::ready;
}

void LivenessCamera::startRecording(LivenessSession& session) {
    platform::CameraController* controller = _camera.controller();
    if (!controller) {
        session.recordingNotStarted();
        return;
    }
    QPointer<LivenessSession> self(&session);
    QPointer<CameraPage> camera(&_camera);
    QPointer<platform::CameraController> recorder(controller);
    controller->startVideoRecording([self, camera, recorder](platform::CameraStatus status) {
        if (!self || !isMounted(self.data()) || !camera || !recorder ||
            recorder != camera->controller()) {
            return;
        }
        // A status that tests true is an error, reported as not started.
        if (status) {
            self->recordingNotStarted();
        } else {
            self->recordingStarted();
        }
    });
}

void LivenessCamera::stopRecording(LivenessSession& session) {
    platform::CameraController* controller = _camera.controller();
    if (!controller) {
        session.recordingEnded(QString());
        return;
    }
    QPointer<LivenessSession> self(&session);
    controller->stopVideoRecording([self](platform::CameraFileResult file) {
        if (!self || !isMounted(self.data())) {
            // Nobody will send it, or remove it.
            if (!file.path.isEmpty()) {
                QFile::remove(file.path);
            }
            return;
        }
        // A file result with an error reaches the session as an empty path, which the session
        // treats as a failure.
        self->recordingEnded(file.error ? QString() : file.path);
    });
}

}  // namespace onboarding
