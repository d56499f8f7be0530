// The states and prompts a face page's model goes through while a trail follows it. The engine
// judges the camera's frames in real time, so a verdict may land just after the page has changed
// its state by itself and change it again: a test of that change looks at the trail, not only at
// where the model stands.
#pragma once

#include <QObject>
#include <QString>
#include <algorithm>
#include <utility>
#include <vector>

#include "app/change_notifier.h"

namespace onboarding::testing {

class PromptTrail {
public:
    using Shown = std::pair<int, QString>;  // the capture button's state and the prompt

    // Follows `model` (a face page's notifier, with captureButtonState() and livenessMessage())
    // from now until the trail goes.
    template <typename Model>
    explicit PromptTrail(const Model& model) {
        QObject::connect(&model, &ChangeNotifier::changed, &_context, [this, &model] {
            _seen.emplace_back(model.captureButtonState(), model.livenessMessage());
        });
    }

    const std::vector<Shown>& seen() const { return _seen; }
    bool contains(const Shown& shown) const {
        return std::find(_seen.begin(), _seen.end(), shown) != _seen.end();
    }

private:
    QObject _context;  // the connection goes with the trail
    std::vector<Shown> _seen;
};

}  // namespace onboarding::testing
