// Scenes of a face for the simulated front camera, built from a portrait photograph so that the
// engine judges them as a face screen needs: a straight face that passes the liveness check,
// and the same face turned to each side far enough to count as a head turn.
//
// The face is cut out of the portrait as the square around its centre and drawn in the middle
// of an upright 720 x 1280 frame, where the face screens' capture window lies (its centre is
// the frame's centre, as the window is centred on the screen and the frame covers it). For a
// 390 x 844 screen:
// - straight: the square at 750 x 750, a face of about a third of the window;
// - turned: the square at 900 x 900 with one half squeezed to a third of its width, which the
//   engine reads as a head turn of about 100 to one side (half as much squeezing stays too close
//   to the 50 that marks a turn).
// The engine squeezes the window's picture into a square before it looks for faces, and finds
// these faces reliably only in the proportions they were drawn in: on a screen of another size
// the scene lays the face out in that screen's window as it stands in the window of a
// 390 x 844 one (wider on a short screen, narrower on a tall one), so that every phone screen
// from 320 x 568 to 430 x 932 judges the same picture.
// Which side a turn reads as depends on the platform the engine believes it runs on: it
// changes the head-turn sign on Android, so the turned scenes are mirrored there, and "left" is
// what the face screens count as a left turn (a value below -50) on that platform.
#pragma once

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include "platform/camera/scene_screen.h"
#include "platform/camera/simulated_camera.h"
#include "platform/platform_query.h"

namespace platform {

enum class HeadTurn { straight, left, right };

// Where the face sits in the portrait, in its pixels. The defaults are those of the shared face
// photograph (512 x 512, the face around 225, 128).
struct PortraitFace {
    QPointF centre{225, 128};
    double side = 200;  // the square cut out around the centre
};

// The phone screen that the scenes are made for unless told otherwise, in logical units.
inline constexpr QSizeF kFaceSceneScreen = kSceneScreen;

// Where the face screens' capture window of a screen of that size (the full width, 173 below
// the top edge and 173 above the bottom one) lies in the upright 720 x 1280 frame.
QRectF faceWindowInFrame(const QSizeF& screen);

// The upright 720 x 1280 frame of the scene for a face screen of that size, on a mid-grey
// background; a null picture when the portrait is.
QImage faceScenePicture(const QImage& portrait, HeadTurn turn, OperatingSystem platform,
                        const PortraitFace& face = {}, const QSizeF& screen = kFaceSceneScreen);

// The scenes themselves, read from a portrait file; an unreadable file gives a scene whose
// loadError says why (the camera then fails to open with it).
SimulatedScene straightFaceScene(const QString& portraitPath, const PortraitFace& face = {},
                                 const QSizeF& screen = kFaceSceneScreen);
SimulatedScene faceTurnedLeftScene(const QString& portraitPath, OperatingSystem platform,
                                   const PortraitFace& face = {},
                                   const QSizeF& screen = kFaceSceneScreen);
SimulatedScene faceTurnedRightScene(const QString& portraitPath, OperatingSystem platform,
                                    const PortraitFace& face = {},
                                    const QSizeF& screen = kFaceSceneScreen);

}  // namespace platform
