// A phone scrolls a sideways row under the finger: a drag over the row moves its scroll area,
// and a button dragged on is not pressed by that drag. There is no bar to take hold of; with a
// mouse, a wheel turned with Shift held scrolls the row sideways, as desktop apps do.
//
//   auto* drag = new DragScroll(area);
//   row->installEventFilter(drag);   // and on every button of the row, which takes its presses
#pragma once

#include <QObject>

class QScrollArea;

namespace onboarding {

class DragScroll : public QObject {
    Q_OBJECT
public:
    // Owned by `area`, whose horizontal scroll it moves.
    explicit DragScroll(QScrollArea* area);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QScrollArea* _area;
    qreal _pressX = 0;
    int _startValue = 0;
    bool _pressed = false;
    bool _dragging = false;
};

}  // namespace onboarding
