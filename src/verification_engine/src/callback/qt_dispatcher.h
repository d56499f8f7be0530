// Posts onto the Qt event loop of the thread that created the dispatcher (the UI thread).
#pragma once

#include <memory>

#include <QObject>

#include "verification_engine/src/callback/ui_dispatcher.h"

namespace verification_engine {

class QtDispatcher final : public UiDispatcher {
public:
    QtDispatcher();
    ~QtDispatcher() override;

    void post(std::function<void()> task) override;

private:
    // Tasks run in this object's thread; they are dropped with it.
    std::unique_ptr<QObject> _context;
};

}  // namespace verification_engine
