/*
 * Marks an object unmounted with a dynamic property, and treats an object as mounted only while
 * neither it nor any of its parents carries that mark.
 */
#include "platform/clock/timer_guard.h"

#include <QVariant>

namespace platform {
namespace {
constexpr const char* kUnmounted = "onboarding_unmounted";
}

void markUnmounted(QObject* object) {
    if (object) {
        object->setProperty(kUnmounted, true);
    }
}

bool isMounted(const QObject* object) {
    if (!object) {
        return false;
    }
    for (const QObject* o = object; o; o = o->parent()) {
        if (o->property(kUnmounted).toBool()) {
            return false;
        }
    }
    return true;
}

}  // namespace platform
