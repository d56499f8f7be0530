/*
 * Records each address given to canOpen or open and answers both from the one setCanOpen flag,
 * opening nothing.
 */
#include "platform/url_opener/recording_url_opener.h"

namespace platform {

bool RecordingUrlOpener::canOpen(const QUrl& address) const {
    _asked.push_back(address);
    return _canOpen;
}

bool RecordingUrlOpener::open(const QUrl& address) {
    _opened.push_back(address);
    return _canOpen;
}

void RecordingUrlOpener::clear() {
    _asked.clear();
    _opened.clear();
}

}  // namespace platform
