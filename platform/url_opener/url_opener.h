// Opening an address outside the module (a terms document, the bank's web site) in what the
// phone opens it with: first ask whether the address can be opened at all, then open it.
#pragma once

#include <QUrl>

namespace platform {

class UrlOpener {
public:
    virtual ~UrlOpener() = default;

    // Whether something on this device takes the address.
    virtual bool canOpen(const QUrl& address) const = 0;
    // Hands the address over; false when it was not taken.
    virtual bool open(const QUrl& address) = 0;
};

}  // namespace platform
