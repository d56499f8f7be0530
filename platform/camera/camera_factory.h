// Builds the camera service that a host asks for by name, for the desktop host's options:
//   --camera desktop                 the machine's cameras (Qt Multimedia)
//   --camera simulated               the simulated back and front cameras, each filming a scene
//   --scene LENS=ITEM[;ITEM...]      what the camera of that lens (back or front) films:
//       PATH[@x,y,w,h][~dx,dy]       a picture file; by default it covers the whole frame, with
//                                    @ it is fitted inside that rectangle (fractions of the
//                                    upright frame), with ~ it sways by that much every 2 s
//       face:PATH                    the face of a portrait (the shared face photograph),
//                                    cut out and enlarged so that it passes the liveness
//                                    check (face_scenes.h)
//       card:PATH                    a drawn card picture of the whole frame, whose card fills
//                                    the card window of a 390 x 844 screen, laid out for the
//                                    card window of the chosen screen (card_scenes.h)
//       colour:#RRGGBB               a plain colour
//       nothing                      black frames
//       fail-open:TEXT               the camera does not open, with that error text
//       fail-photo:TEXT              still photos fail with that text
//       fail-record:TEXT             recordings fail with that text
//   --scene cameras=none             the phone has no cameras
//   --scene cameras=fail:TEXT        the camera list cannot be read
// A later --scene for the same lens adds its items to the earlier ones.
#pragma once

#include <QStringList>

#include <memory>

#include "platform/camera/camera_service.h"
#include "platform/camera/scene_screen.h"
#include "platform/platform_query.h"

namespace platform {

struct CameraServiceChoice {
    QString kind = QStringLiteral("simulated");  // "simulated" or "desktop"
    QStringList scenes;                          // the --scene values, in order
    OperatingSystem operatingSystem = OperatingSystem::android;
    QString temporaryDirectory;  // the system's when empty
    // The phone screen that the face: and card: scenes are laid out for, in logical units.
    QSizeF screen = kSceneScreen;
};

// The service, or none with the reason in *error (an unknown kind, a malformed scene, a
// picture that cannot be read).
std::unique_ptr<CameraService> makeCameraService(const CameraServiceChoice& choice, QString* error);

// The demo's scenes when it is given none: a drawn card on the back camera and the passing
// face of the portrait on the front one, each laid out for the choice's screen.
QStringList defaultDemoScenes(const QString& cardPicture, const QString& facePicture);

}  // namespace platform
