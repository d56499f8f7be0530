// Scenes of an identity card for the simulated back camera, from a drawn picture of a whole
// upright 720 x 1280 frame whose card fills the card screens' capture window of a 390 x 844
// screen (16 from the left edge, 210 from the top, the full width less 32, 228 high), as the
// demo's drawn cards do. On a screen of another size the window lies elsewhere in the frame
// and has other proportions: the picture is stretched on each axis so that the window sees the
// card as the 390 x 844 one does, as a person moves the card until it fills the window (the
// narrowest screen's window is taller for its width than a card).
#pragma once

#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include "platform/camera/scene_screen.h"
#include "platform/camera/simulated_camera.h"

namespace platform {

// Where the card screens' capture window of a screen of that size lies in the upright frame.
QRectF cardWindowInFrame(const QSizeF& screen);

// The drawn frame laid out for a card screen of that size (a picture of another size first
// covers the frame, as the camera films it); the picture's top left colour fills what the
// stretched picture leaves uncovered. A null picture when `drawn` is.
QImage cardScenePicture(const QImage& drawn, const QSizeF& screen);

// The scene itself, read from a picture file; an unreadable file gives a scene whose loadError
// says why (the camera then fails to open with it).
SimulatedScene cardScene(const QString& picturePath, const QSizeF& screen = kSceneScreen);

}  // namespace platform
