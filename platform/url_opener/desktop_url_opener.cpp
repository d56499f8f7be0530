/*
 * Opens only http and https addresses that are valid and have a host, handing them to
 * QDesktopServices; any other address is refused before the call.
 */
#include "platform/url_opener/desktop_url_opener.h"

#include <QDesktopServices>

namespace platform {

bool DesktopUrlOpener::canOpen(const QUrl& address) const {
    const QString scheme = address.scheme();
    return address.isValid() && !address.host().isEmpty() &&
           (scheme == QLatin1String("https") || scheme == QLatin1String("http"));
}

bool DesktopUrlOpener::open(const QUrl& address) {
    return canOpen(address) && QDesktopServices::openUrl(address);
}

}  // namespace platform
