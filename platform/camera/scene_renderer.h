// Draws what a simulated camera sees at a moment: the scene's picture placed in the upright
// frame. A scene that does not move is drawn once and handed out again.
#pragma once

#include <QImage>

#include "platform/camera/simulated_camera.h"

namespace platform {

class SceneRenderer {
public:
    SceneRenderer(const SimulatedScene& scene, const QSize& upright);

    // The upright frame `seconds` after the session started (RGB32).
    QImage render(double seconds);

private:
    SimulatedScene _scene;
    QSize _size;
    QImage _scaled;      // the picture at its shown size
    QPointF _topLeft;    // where it sits without motion
    QImage _still;       // the whole frame, for scenes without motion
    QImage _buffers[3];  // frames of a moving scene, reused once nobody holds them
    std::size_t _nextBuffer = 0;
};

}  // namespace platform
