#include "sandbox/log_line.h"

#include <unistd.h>

#include <cerrno>
#include <mutex>

namespace sandbox {

void logLine(const std::string& line) {
    static std::mutex lock;
    const std::string whole = line + '\n';
    const std::lock_guard<std::mutex> guard(lock);
    // A pipe takes up to PIPE_BUF bytes in one piece; a longer line may be split by the system,
    // but never by this program.
    const char* next = whole.data();
    std::size_t left = whole.size();
    while (left > 0) {
        const ssize_t written = ::write(STDERR_FILENO, next, left);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return;  // nowhere else to report it
        }
        next += written;
        left -= static_cast<std::size_t>(written);
    }
}

}  // namespace sandbox
