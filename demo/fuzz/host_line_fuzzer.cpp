// Any bytes as one line from the host: the bridge answers or refuses it and never crashes, and a
// value read from JSON reads back the same after it is written again.
#include "platform/host_bridge/host_value_json.h"
#include "platform/host_bridge/json_line_host_bridge.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray line(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

    int written = 0;
    platform::JsonLineHostBridge bridge([&](const QByteArray& out) {
        ++written;
        // Every line the bridge writes is a JSON object.
        const auto json = platform::Json::parse(out.begin(), out.end(), nullptr, false);
        if (!json.is_object()) {
            std::abort();
        }
    });
    bridge.setMethodCallHandler(
        "config", [](const platform::HostMethodCall& call, platform::HostReply reply) {
            reply(platform::HostAnswer::success(call.argument));
        });
    // A pending call, so that answer lines have one to meet.
    bridge.invokeMethod("close", "close", {}, nullptr, [](const platform::HostAnswer&) {});
    written = 0;
    bridge.receiveLine(line);
    if (written > 1) {
        std::abort();
    }

    const auto decoded = platform::hostValueFromJsonText(line);
    if (decoded.value) {
        const auto again =
            platform::hostValueFromJsonText(platform::hostValueToJsonText(*decoded.value));
        if (!again.value || !(*again.value == *decoded.value)) {
            std::abort();
        }
    }
    return 0;
}
