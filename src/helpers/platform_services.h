// The platform services that the host app gave the module (host bridge, platform query, camera
// service, address opener), reachable from helpers that have no screen.
//
// `OnboardingModule` installs them when it is created and clears them when it goes; module code
// reads `PlatformServices::current()`. A test that uses helpers without a module installs its
// doubles with `PlatformServices::Scope`, which puts back what was installed before.
#pragma once

#include "platform/camera/camera_service.h"
#include "platform/host_bridge/host_bridge.h"
#include "platform/platform_query.h"
#include "platform/url_opener/url_opener.h"

namespace onboarding {

struct PlatformServices {
    platform::HostBridge* hostBridge = nullptr;
    platform::PlatformQuery* platformQuery = nullptr;
    platform::CameraService* cameraService = nullptr;
    // Null: no address can be opened.
    platform::UrlOpener* urlOpener = nullptr;

    static PlatformServices& current();

    bool isIOS() const { return platformQuery && platformQuery->isIOS(); }
    bool isAndroid() const { return platformQuery && platformQuery->isAndroid(); }

    class Scope;
};

class PlatformServices::Scope {
public:
    explicit Scope(PlatformServices services) : _saved(current()) { current() = services; }
    ~Scope() { current() = _saved; }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

private:
    PlatformServices _saved;
};

}  // namespace onboarding
