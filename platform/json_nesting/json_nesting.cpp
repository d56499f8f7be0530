#include "platform/json_nesting/json_nesting.h"

namespace platform {

bool jsonNestsDeeperThan(std::string_view text, int maxContainers) {
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
        if (inString) {
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > maxContainers) {
                return true;
            }
        } else if ((c == ']' || c == '}') && depth > 0) {
            // A closer without its opener ends a parser's reading; it must not make room for
            // deeper nesting after it.
            --depth;
        }
    }
    return false;
}

}  // namespace platform
