/*
 * Keeps the host's configuration in one shared AppConfig. setConfig replaces every field at once
 * and logs a dump of the non-secret ones, while setConfigTarsk replaces only the three Tarsk
 * fields. The getters turn stored text into usable values, with a fixed fallback when a value is
 * absent or malformed. The camera helpers ask the platform's camera service for controllers.
 */
#include "helpers/app_config.h"

#include <QLocale>
#include <utility>
#include <vector>

#include "apis/log_masking.h"
#include "helpers/console_log.h"
#include "helpers/deployment_settings.h"
#include "helpers/platform_services.h"

namespace onboarding {
namespace {

QString textOrNull(const OptionalText& value) {
    // Absent values appear in the dump as the word null, so a missing field and an empty one can
    // be told apart.
    return value ? *value : QStringLiteral("null");
}

// The values are the host's: escaped, so that the dump's line breaks stay the only ones, and
// each cut on its own.
QString dumpLine(const char* field, const QString& value) {
    return QStringLiteral("\n    %1 = %2;")
        .arg(QLatin1String(field), loggableText(value, kLoggedSettingLimit));
}

}  // namespace

QString realToText(double value) {
    // Whole numbers gain ".0" so that they read as reals: 2 becomes "2.0", while "1.5", "1e+20",
    // "inf" and "nan" stay as printed.
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    const bool plain = !text.contains('.') && !text.contains('e') && !text.contains("inf") &&
                       !text.contains("nan");
    return plain ? text + QStringLiteral(".0") : text;
}

AppConfig& AppConfig::instance() {
    static AppConfig shared;
    return shared;
}

void AppConfig::setConfig(const ConfigValues& v) {
    // Letter-for-letter, so "https" passes and "HTTP…" does not.
    _logo = (v.logo && v.logo->startsWith(QStringLiteral("http")))
                ? *v.logo
                : DeploymentSettings::current().defaultLogoUrl;
    // Every other field is copied as given, so an absent value in v erases what an earlier call
    // stored.
    _color = v.color;
    _deviceType = v.deviceType;
    _partnerCode = v.partnerCode;
    _referralCode = v.referralCode;
    _campaignId = v.campaignId;
    _logoRatio = v.logoRatio;
    _env = v.env;
    _tarskUrl = v.tarskUrl;
    _tarskTokenKey = v.tarskTokenKey;
    _tarskXCsrfToken = v.tarskXCsrfToken;
    _faceIdType = v.faceIdType;
    _liveness_type = v.livenessType;
    _language = v.language;
    _adjustAdid = v.adjustAdid;
    _adjustNetworkName = v.adjustNetworkName;
    _adjustCampaignName = v.adjustCampaignName;
    _adjustTrackerName = v.adjustTrackerName;
    _adjustAdgroupName = v.adjustAdgroupName;
    _adjustCreativeName = v.adjustCreativeName;

    // The Tarsk tokens are secrets: they never enter the dump.
    const std::vector<std::pair<const char*, QString>> lines = {
        {"_logo", textOrNull(_logo)},
        {"_color", textOrNull(_color)},
        {"_deviceType", textOrNull(_deviceType)},
        {"_partnerCode", textOrNull(_partnerCode)},
        {"_referralCode", textOrNull(_referralCode)},
        {"_campaignId", textOrNull(_campaignId)},
        {"_logoRatio", _logoRatio ? realToText(*_logoRatio) : QStringLiteral("null")},
        {"_tarskUrl", textOrNull(_tarskUrl)},
        {"_faceIdType", textOrNull(_faceIdType)},
        {"_liveness_type", textOrNull(_liveness_type)},
        {"_language", textOrNull(_language)},
        {"_env", textOrNull(_env)},
        {"_adjustAdid", textOrNull(_adjustAdid)},
        {"_adjustNetworkName", textOrNull(_adjustNetworkName)},
        {"_adjustCampaignName", textOrNull(_adjustCampaignName)},
        {"_adjustTrackerName", textOrNull(_adjustTrackerName)},
        {"_adjustAdgroupName", textOrNull(_adjustAdgroupName)},
        {"_adjustCreativeName", textOrNull(_adjustCreativeName)},
    };
    QString dump = QStringLiteral("SET-CONFIG");
    for (const auto& [field, value] : lines) {
        dump += dumpLine(field, value);
    }
    // The dump ends with a newline and indent, and goes out as a single consoleLog call.
    consoleLog(dump + QStringLiteral("\n    "));
}

void AppConfig::setConfigTarsk(const OptionalText& url, const OptionalText& tokenKey,
                               const OptionalText& xCsrfToken) {
    _tarskUrl = url;
    _tarskTokenKey = tokenKey;
    _tarskXCsrfToken = xCsrfToken;
    // Only the address is logged; the token key and CSRF token stay out of the log.
    consoleLog(QStringLiteral("SET-CONFIG") + dumpLine("_tarskUrl", textOrNull(_tarskUrl)) +
               QStringLiteral("\n    "));
}

std::unique_ptr<platform::CameraController> AppConfig::getCameraController(
    const platform::CameraDescription& camera) const {
    const PlatformServices& services = PlatformServices::current();
    // Without a camera service no controller is made and callers get null.
    if (!services.cameraService) {
        return nullptr;
    }
    // iOS asks for the very-high preset and other platforms for high; the liveness variant below
    // always uses high.
    const auto preset =
        services.isIOS() ? platform::ResolutionPreset::veryHigh : platform::ResolutionPreset::high;
    return services.cameraService->createController(camera, preset, false);
}

std::unique_ptr<platform::CameraController> AppConfig::getCameraControllerLiveness(
    const platform::CameraDescription& camera) const {
    const PlatformServices& services = PlatformServices::current();
    if (!services.cameraService) {
        return nullptr;
    }
    return services.cameraService->createController(camera, platform::ResolutionPreset::high,
                                                    false);
}

QColor AppConfig::fallbackGreen() {
    return QColor::fromRgba(0xFF4CAF50);
}

QColor AppConfig::getColor() const {
    if (!_color) {
        return fallbackGreen();
    }
    QString hex = *_color;
    // Every '#' is removed, and six digits get an opaque FF alpha: "#12AB34" becomes "FF12AB34".
    // Three-digit forms like "#FFF" fall back to the fixed colour.
    hex.remove('#');
    if (hex.size() == 6) {
        hex.prepend(QStringLiteral("FF"));
    }
    if (hex.size() != 8) {
        return fallbackGreen();
    }
    bool ok = false;
    const uint argb = hex.toUInt(&ok, 16);
    // toUInt also takes a sign or blanks; only the sixteen digits in either case are a colour.
    const bool allHex = std::all_of(hex.begin(), hex.end(), [](QChar c) {
        return (c >= '0' && c <= '9') || (c.toLower() >= 'a' && c.toLower() <= 'f');
    });
    // A text such as "+1234567" has eight characters but fails the digit check, so it falls back
    // to the fixed colour.
    if (!ok || !allHex) {
        consoleLog(QStringLiteral("Invalid radix-16 number: ") + loggableText(hex));
        return fallbackGreen();
    }
    return QColor::fromRgba(argb);
}

}  // namespace onboarding
