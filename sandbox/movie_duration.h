// The running time of an MP4 or QuickTime file, read from its movie header: the "mvhd" box
// inside the top-level "moov" box holds the movie's time scale (units per second) and its
// duration in those units.
#pragma once

#include <optional>
#include <string>

namespace sandbox {

// Seconds, or nothing when the bytes hold no readable movie header (no "moov" or "mvhd", a box
// whose size runs past its parent, a zero time scale, an unknown duration).
std::optional<double> movieDurationSeconds(const std::string& bytes);

}  // namespace sandbox
