// A card picture drawn by the sandbox: a rounded card face in one colour with a chip, as PNG.
#pragma once

#include <cstdint>
#include <string>

namespace sandbox {

std::string cardPng(uint32_t rgb);

}  // namespace sandbox
