// Asking the host to dismiss the module's view.
//
// `HostBridge::dismiss()` runs the host's own code, which may delete the module's view, or the
// whole module, before it returns. Every place that asks for the dismissal asks through here and
// goes on afterwards only when what it is about to touch still stands.
#pragma once

#include <QObject>

namespace onboarding {

// Asks the host to dismiss the module's view (nothing is asked when no host bridge is
// installed). True when `caller` still stands afterwards and is still mounted: for a screen that
// means the view that holds it and the module stand too (the module deletes its view when it
// goes); for a state model, that the module stands. Without a caller it only asks, for a caller
// that touches nothing afterwards.
bool dismissModuleView(const QObject* caller = nullptr);

}  // namespace onboarding
