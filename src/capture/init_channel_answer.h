// The host's answer on "init_channel": the Tarsk-service address and tokens that the capture
// mode's front screen stores. The host is outside the module, so its answer is read strictly
// and within sizes: nothing it sends can take the memory or stall the screen.
#pragma once

#include <QString>
#include <optional>

#include "helpers/app_config.h"
#include "platform/host_bridge/host_bridge.h"

namespace onboarding {

// Bytes of UTF-8 that each setting may hold: far above any real address or token (the tokens
// travel in request headers, which servers cap at a few kilobytes), far below what would cost.
inline constexpr qsizetype kTarskUrlLimit = 2 * 1024;
inline constexpr qsizetype kTarskTokenLimit = 16 * 1024;
// The whole answer text: the three settings at their limits with their keys, room for spacing
// and escapes. A longer text is refused before it is converted or parsed.
inline constexpr qsizetype kInitChannelAnswerLimit = 64 * 1024;

struct TarskSettings {
    OptionalText url;
    OptionalText tokenKey;
    OptionalText csrfToken;

    bool operator==(const TarskSettings&) const = default;
};

struct InitChannelReading {
    std::optional<TarskSettings> settings;  // none when the answer is refused
    QString problem;  // why it was refused, for the log; never quotes the answer
};

// A success answer holding a JSON object text whose three members are each a text (within its
// limit), null or absent; any other answer is refused.
InitChannelReading readInitChannelAnswer(const platform::HostAnswer& answer);

}  // namespace onboarding
