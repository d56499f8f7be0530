// The camera of a face page as its liveness session sees it, for the pages whose camera is a
// `CameraPage`: whether it can record now, and the recording's start and stop. The camera's
// answers reach the session while the session's page is mounted, and only from the camera that
// was asked: a camera switched away meanwhile records nothing (the switch has started the
// attempt over). A file that comes back for a page that has gone is removed.
#pragma once

#include "components/liveness_session.h"

namespace onboarding {

class CameraPage;

class LivenessCamera final : public LivenessSession::Camera {
public:
    explicit LivenessCamera(CameraPage& camera) : _camera(camera) {}

    Readiness readiness() const override;
    void startRecording(LivenessSession& session) override;
    void stopRecording(LivenessSession& session) override;

private:
    CameraPage& _camera;
};

}  // namespace onboarding
