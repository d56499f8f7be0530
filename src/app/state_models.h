// The app-wide state models: registered at start-up in a fixed order, each created the first time
// a screen or an operation asks for it, then shared by everyone for the rest of the run.
//
// Module code reads a model with `StateModels::of<EKycStepOneNotifier>()`, the registry of the
// running module (`OnboardingModule` installs it). Tests that need models without a module make
// their own `StateModels` and `registerStateModels` (main.h) into it; it installs itself as
// current while it lives.
#pragma once

#include <QObject>
#include <functional>
#include <memory>
#include <stdexcept>
#include <typeindex>
#include <vector>

namespace onboarding {

class StateModels {
public:
    StateModels();
    ~StateModels();
    StateModels(const StateModels&) = delete;
    StateModels& operator=(const StateModels&) = delete;

    template <typename T>
    void registerModel(std::function<std::unique_ptr<T>()> factory) {
        _entries.push_back({std::type_index(typeid(T)),
                            [factory] { return std::unique_ptr<QObject>(factory().release()); },
                            nullptr});
    }

    // The shared model of that type, created on first use.
    template <typename T>
    T& read() {
        return *static_cast<T*>(model(std::type_index(typeid(T))));
    }
    // Whether the model of that type has been created yet.
    template <typename T>
    bool isCreated() const {
        for (const auto& entry : _entries) {
            if (entry.type == std::type_index(typeid(T))) {
                return entry.instance != nullptr;
            }
        }
        return false;
    }
    int registeredCount() const { return static_cast<int>(_entries.size()); }

    static StateModels* current();
    template <typename T>
    static T& of() {
        StateModels* models = current();
        if (!models) {
            throw std::logic_error("no state models are installed");
        }
        return models->read<T>();
    }

private:
    struct Entry {
        std::type_index type;
        std::function<std::unique_ptr<QObject>()> factory;
        std::unique_ptr<QObject> instance;
    };
    QObject* model(std::type_index type);

    std::vector<Entry> _entries;
    StateModels* _previous = nullptr;
};

}  // namespace onboarding
