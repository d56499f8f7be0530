// The one settings record of the run, filled from the host's "set_config" message and, in the
// capture mode, completed by `setConfigTarsk`.
//
// Module code reads `AppConfig::instance()` (created on first use, lives for the run). Tests put
// it back to the start-up state with `AppConfig::instance().resetForTests()`.
#pragma once

#include <QColor>
#include <QString>
#include <memory>
#include <optional>

#include "platform/camera/camera_controller.h"

namespace onboarding {

using OptionalText = std::optional<QString>;

// The twenty values of one settings message, in the record's field order. None stays none.
struct ConfigValues {
    OptionalText logo;
    OptionalText color;
    OptionalText deviceType;
    OptionalText partnerCode;
    OptionalText referralCode;
    OptionalText campaignId;
    std::optional<double> logoRatio;
    OptionalText env;
    OptionalText tarskUrl;
    OptionalText tarskTokenKey;
    OptionalText tarskXCsrfToken;
    OptionalText faceIdType;
    OptionalText livenessType;
    OptionalText language;
    OptionalText adjustAdid;
    OptionalText adjustNetworkName;
    OptionalText adjustCampaignName;
    OptionalText adjustTrackerName;
    OptionalText adjustAdgroupName;
    OptionalText adjustCreativeName;
};

class AppConfig {
public:
    static AppConfig& instance();

    // Replaces every field (none clears), puts the default logo in place of a missing or non-web
    // address, and logs the dump without the two Tarsk tokens.
    void setConfig(const ConfigValues& values);
    // Replaces the Tarsk address and tokens; logs only the address.
    void setConfigTarsk(const OptionalText& url, const OptionalText& tokenKey,
                        const OptionalText& xCsrfToken);

    // The brand colour: the host's hex colour (AARRGGBB or RRGGBB, any "#" ignored), else green.
    QColor getColor() const;
    static QColor fallbackGreen();

    // New, unstarted controllers from the camera service of `PlatformServices::current()`, audio
    // off; null when the module has no camera service. Documents use the very-high preset on
    // iOS and the high one elsewhere; the face video always uses the high one.
    std::unique_ptr<platform::CameraController> getCameraController(
        const platform::CameraDescription& camera) const;
    std::unique_ptr<platform::CameraController> getCameraControllerLiveness(
        const platform::CameraDescription& camera) const;

    const OptionalText& logo() const { return _logo; }
    const OptionalText& color() const { return _color; }
    const OptionalText& deviceType() const { return _deviceType; }
    const OptionalText& partnerCode() const { return _partnerCode; }
    const OptionalText& referralCode() const { return _referralCode; }
    const OptionalText& campaignId() const { return _campaignId; }
    std::optional<double> logoRatio() const { return _logoRatio; }
    const OptionalText& env() const { return _env; }
    const OptionalText& tarskUrl() const { return _tarskUrl; }
    const OptionalText& tarskTokenKey() const { return _tarskTokenKey; }
    const OptionalText& tarskXCsrfToken() const { return _tarskXCsrfToken; }
    const OptionalText& faceIdType() const { return _faceIdType; }
    const OptionalText& livenessType() const { return _liveness_type; }
    const OptionalText& language() const { return _language; }
    const OptionalText& adjustAdid() const { return _adjustAdid; }
    const OptionalText& adjustNetworkName() const { return _adjustNetworkName; }
    const OptionalText& adjustCampaignName() const { return _adjustCampaignName; }
    const OptionalText& adjustTrackerName() const { return _adjustTrackerName; }
    const OptionalText& adjustAdgroupName() const { return _adjustAdgroupName; }
    const OptionalText& adjustCreativeName() const { return _adjustCreativeName; }

    void resetForTests() { *this = AppConfig(); }

private:
    AppConfig() = default;

    OptionalText _logo;
    OptionalText _color;
    OptionalText _deviceType;
    OptionalText _partnerCode;
    OptionalText _referralCode;
    OptionalText _campaignId;
    std::optional<double> _logoRatio;
    OptionalText _env;
    OptionalText _tarskUrl;
    OptionalText _tarskTokenKey;
    OptionalText _tarskXCsrfToken;
    OptionalText _faceIdType;
    OptionalText _liveness_type;
    OptionalText _language;
    OptionalText _adjustAdid;
    OptionalText _adjustNetworkName;
    OptionalText _adjustCampaignName;
    OptionalText _adjustTrackerName;
    OptionalText _adjustAdgroupName;
    OptionalText _adjustCreativeName;
};

// A real number as the settings dump writes it: "2.0", "2.5".
QString realToText(double value);

}  // namespace onboarding
