// The state model both face pages share: the record control's state, as the page's own number,
// and the prompt it shows. A page's model adds its names for the numbers (and what else it keeps);
// the page's `LivenessSession` moves the state, and the page rebuilds from the model.
#pragma once

#include <QString>

#include "app/change_notifier.h"

namespace onboarding {

class LivenessNotifier : public ChangeNotifier {
    Q_OBJECT
public:
    int captureButtonState() const { return _captureButtonState; }
    const QString& livenessMessage() const { return _livenessMessage; }

    // Each stores its value and notifies once. (The first keeps the name the screens know it by.)
    void setSaptureButtonState(int state);
    void setLivenessMessage(const QString& message);
    // State 0 and no prompt.
    void clearData();

protected:
    LivenessNotifier(int initialState, QObject* parent)
        : ChangeNotifier(parent), _captureButtonState(initialState) {}

private:
    int _captureButtonState;
    QString _livenessMessage;
};

}  // namespace onboarding
