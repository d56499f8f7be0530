/*
 * Marks a leaving page with a dynamic property; isMounted walks up the parent chain, so a widget
 * inside a marked page also counts as unmounted.
 */
#include "helpers/mounted.h"

#include <QVariant>

namespace onboarding {
namespace {
constexpr const char* kUnmounted = "onboarding_unmounted";
}

void markUnmounted(QObject* page) {
    if (page) {
        page->setProperty(kUnmounted, true);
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

}  // namespace onboarding
