// Whether a screen (or anything inside it) is still on the navigator.
//
// A page that leaves the navigator is deleted later, not at once (it may be leaving from inside
// one of its own handlers), so a QPointer alone can still see it for a moment. The navigator marks
// a leaving page unmounted first; late answers, timers and toasts ask `isMounted` before they
// touch a screen.
#pragma once

#include <QObject>

namespace onboarding {

void markUnmounted(QObject* page);
// False for null and for any object whose owner chain holds an unmounted page.
bool isMounted(const QObject* object);

}  // namespace onboarding
