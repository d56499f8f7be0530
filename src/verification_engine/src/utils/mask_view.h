// The capture window, in logical screen units from the top-left corner of the screen.
#pragma once

namespace verification_engine {

struct MaskView {
    double x = 0.0;
    double y = 0.0;
    double width = 0.0;
    double height = 0.0;
};

}  // namespace verification_engine
