// Pictures drawn by the sandbox, as PNG: a card face for the card catalogue and the partner logo
// that the demo's banner shows.
#pragma once

#include <cstdint>
#include <string>

namespace sandbox {

// A rounded card face in one colour with a chip, 320 x 200.
std::string cardPng(uint32_t rgb);

// The bank's logo on a transparent ground, three times as wide as it is high (the banner's
// ratio when the host gives none): a round emblem and the name ORVANE in block letters.
std::string logoPng();

}  // namespace sandbox
