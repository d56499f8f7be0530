// Waiting out a late answer: the sandbox's word that it has gone out (or that the connection
// ended first), then the module's event loop until every exchange it had open has taken its
// answer and gone. A test that a late answer changes nothing checks only after this: a fixed
// wait would pass on a loaded machine before the answer had even arrived.
#pragma once

#include <QString>

#include "apis/http_exchange.h"
#include "test_support/sandbox_launcher.h"
#include "test_support/widget_helpers.h"

namespace onboarding::testing {

inline bool waitUntilAnswersTaken(const test_support::SandboxService& sandbox, const QString& path,
                                  int count = 1) {
    if (!sandbox.waitUntilAnswered(path, count)) {
        return false;
    }
    // The answer's bytes are on loopback; the network thread reads them and hands them to the
    // exchange on the UI thread, which reports and deletes itself.
    if (!test_support::waitUntil([] { return HttpExchange::openCount() == 0; }, 20000)) {
        return false;
    }
    test_support::settle();
    return true;
}

}  // namespace onboarding::testing
