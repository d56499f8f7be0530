/*
 * Scans the text once, tracking string and escape state so that brackets inside strings are
 * ignored, and records the greatest depth reached.
 */
#include "helpers/json_nesting.h"

#include <algorithm>

namespace onboarding {

int jsonNestingDepth(std::string_view text, int limit) {
    int depth = 0;
    int deepest = 0;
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
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // Returns as soon as the depth passes limit: with limit 2, "[[[[" stops at the third
            // bracket and returns 3.
            deepest = std::max(deepest, ++depth);
            if (deepest > limit) {
                return deepest;
            }
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

}  // namespace onboarding
