// Numbers in console lines, written as the shortest text that reads back the same value,
// with ".0" on whole numbers ("0.24", "1.0").
#pragma once

#include <charconv>
#include <string>

namespace verification_engine {

inline std::string numberText(double value) {
    char text[40];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    std::string out(text, end);
    if (out.find_first_of(".en") == std::string::npos) {
        out += ".0";
    }
    return out;
}

}  // namespace verification_engine
