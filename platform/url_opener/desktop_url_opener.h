// The desktop's browser through QDesktopServices. Only web addresses with a host count as
// openable: the desktop cannot say which other schemes have a handler, and the module opens
// nothing else.
#pragma once

#include "platform/url_opener/url_opener.h"

namespace platform {

class DesktopUrlOpener final : public UrlOpener {
public:
    bool canOpen(const QUrl& address) const override;
    bool open(const QUrl& address) override;
};

}  // namespace platform
