// The sandbox's lines on standard error. Its worker threads and the demo (which shares the
// stream) write at the same time: each line goes out whole, in one write, never mixed with
// another line mid-way.
#pragma once

#include <string>

namespace sandbox {

void logLine(const std::string& line);

}  // namespace sandbox
