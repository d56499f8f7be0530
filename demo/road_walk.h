// The demo's --walk: plays the customer on the whole account-opening road, from "/step_one" to
// the completion page's "Hoàn thành", so that the road can be watched (or run offscreen with
// --screenshots) without a person at the window. It acts as a person does: it waits until each
// screen is up, types into the fields as a phone keyboard commits text, presses the buttons,
// turns the card over and the face as the prompts ask (the same scene steps as F2), and reads
// the contract before it confirms. It knows nothing the screens do not show.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace demo {

class RoadWalk final : public QObject {
    Q_OBJECT

public:
    // `turnScene` moves the filming camera to its next scene (the demo's F2).
    explicit RoadWalk(std::function<void()> turnScene, QObject* parent = nullptr);

    void start();

    // How far the walk got: on the screen on top, and on the road.
    struct Progress {
        int phase = 0;         // what was done on that screen; -1: acted, waiting for the next one
        int framesAtTurn = 0;  // the back camera's frames when the card was turned over
        bool contractRead = false;
        bool finished = false;  // the completion page's button pressed
    };

private:
    void step();
    // One look at the screen on top, through the table of the road's screens; true when the walk
    // is over.
    bool actOn(QWidget* screen);

    std::function<void()> _turnScene;
    QTimer _timer;
    QElapsedTimer _elapsed;
    QPointer<QWidget> _screen;  // the page or dialog on top when last looked at
    QPointer<QWidget> _toast;   // the last toast reported
    qint64 _screenSince = 0;
    Progress _progress;
};

}  // namespace demo
