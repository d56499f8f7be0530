// How deep the lists and objects of a JSON text nest, found without parsing it. JSON readers and
// writers work recursively, and a parser builds every level before anything can look at it: too
// deep a text from outside must be refused before it gets there.
#pragma once

#include <string_view>

namespace platform {

// Whether the objects and lists of a JSON text nest more than `maxContainers` deep (a flat list
// is one deep), counted in one pass over the text without parsing it. Brackets inside strings do
// not count; for a text that is not JSON the count is that of the part a parser would read.
bool jsonNestsDeeperThan(std::string_view text, int maxContainers);

}  // namespace platform
