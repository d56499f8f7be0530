// Whether an object that a timer or a late answer is guarded by is still wanted.
//
// A screen that leaves is deleted later, not at once (it may be leaving from inside one of its
// own handlers), so a QPointer alone can still see it for a moment. Whoever removes it marks it
// unmounted first; timers, late answers and toasts ask `isMounted` before they touch it.
#pragma once

#include <QObject>

namespace platform {

void markUnmounted(QObject* object);
// False for null and for any object whose owner chain holds an unmounted object.
bool isMounted(const QObject* object);

}  // namespace platform
