// How deep lists and objects nest in a JSON text, found without parsing it: the JSON library
// reads and writes recursively, so too deep a text must be refused before it gets there.
#pragma once

#include <string_view>

namespace onboarding {

// Deepest nesting of arrays and objects in the text, counted outside strings. Stops counting
// once past `limit`; malformed text is left for the parser to refuse.
int jsonNestingDepth(std::string_view text, int limit);

}  // namespace onboarding
