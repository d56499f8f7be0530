// The demo's own host channel "demo", so that a script can press what a person would tap in the
// window: the call {"channel":"demo","method":"tap","argument":"OBJECT_NAME"} presses the shown
// control of that object name (the capture mode's "capture_control", "capture_liveness_record",
// "capture_liveness_close", …) with a real mouse press and release at its centre. The answer is
// true when a shown control was pressed, the error "not_found" otherwise. The call with method
// "key" and the argument "F2" or "Escape" presses that key in the window, as a person would.
#pragma once

#include <QWidget>

#include "platform/host_bridge/host_bridge.h"

namespace demo {

inline constexpr const char* kDemoChannel = "demo";

// `window` must outlive the bridge's use of the channel.
void installTapChannel(platform::HostBridge& bridge, QWidget* window);

}  // namespace demo
