#include "demo/protocol_output.h"

#include <unistd.h>
#include <cerrno>

namespace demo {

void writeProtocolLine(const QByteArray& line) {
    const QByteArray whole = line + '\n';
    const char* data = whole.constData();
    qsizetype left = whole.size();
    while (left > 0) {
        const ssize_t written = ::write(STDOUT_FILENO, data, static_cast<size_t>(left));
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            // The reader went away; there is nobody left to tell.
            return;
        }
        data += written;
        left -= written;
    }
}

}  // namespace demo
