/*
 * Runs each posted task on the thread that created the dispatcher, by queueing it as a call on a
 * context object that lives there.
 */
#include "verification_engine/src/callback/qt_dispatcher.h"

#include <QMetaObject>

namespace verification_engine {

QtDispatcher::QtDispatcher() : _context(std::make_unique<QObject>()) {}

QtDispatcher::~QtDispatcher() = default;

void QtDispatcher::post(std::function<void()> task) {
    QMetaObject::invokeMethod(_context.get(), std::move(task), Qt::QueuedConnection);
}

}  // namespace verification_engine
