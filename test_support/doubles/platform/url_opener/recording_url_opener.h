// The tests' opener: records every address asked about and every address it was told to open,
// and opens nothing. Told `setCanOpen(false)` it answers "cannot open" to both.
#pragma once

#include <vector>

#include "platform/url_opener/url_opener.h"

namespace platform {

class RecordingUrlOpener final : public UrlOpener {
public:
    bool canOpen(const QUrl& address) const override;
    bool open(const QUrl& address) override;

    void setCanOpen(bool canOpen) { _canOpen = canOpen; }
    const std::vector<QUrl>& asked() const { return _asked; }
    const std::vector<QUrl>& opened() const { return _opened; }
    void clear();

private:
    bool _canOpen = true;
    mutable std::vector<QUrl> _asked;
    std::vector<QUrl> _opened;
};

}  // namespace platform
