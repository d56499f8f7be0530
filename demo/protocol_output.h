// Standard output carries the host protocol and nothing else: every line goes out whole and at
// once, so a reader never sees half a line or a line held back in a buffer.
#pragma once

#include <QByteArray>

namespace demo {

void writeProtocolLine(const QByteArray& line);

}  // namespace demo
