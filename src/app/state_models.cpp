/*
 * Keeps a registry of lazily created models. Each new registry installs itself as current and
 * remembers the one it replaced. On destruction it restores that registry only if it is still
 * current. A model is made by its factory on its first lookup and reused after that.
 */
#include "app/state_models.h"

namespace onboarding {
namespace {

StateModels*& installed() {
    static StateModels* models = nullptr;
    return models;
}

}  // namespace

StateModels::StateModels() : _previous(std::exchange(installed(), this)) {}

StateModels::~StateModels() {
    // If registries are destroyed out of order, a newer registry stays installed.
    if (installed() == this) {
        installed() = _previous;
    }
}

StateModels* StateModels::current() {
    return installed();
}

QObject* StateModels::model(std::type_index type) {
    for (auto& entry : _entries) {
        if (entry.type == type) {
            if (!entry.instance) {
                entry.instance = entry.factory();
            }
            return entry.instance.get();
        }
    }
    // Asking for a type that was never registered throws logic_error, and the message names the
    // type.
    throw std::logic_error(std::string("state model not registered: ") + type.name());
}

}  // namespace onboarding
