// Tells what the customer started on a web view from what its page does by itself: the engine
// of this Qt reports a script's `location = …` as a clicked link, so a navigation alone does
// not say whether anyone tapped.
//
// Watches the view's surface (the engine's own child widget, made again whenever the engine
// makes a new one) for taps and for the keys that follow a focused link. A tap counts for as
// long as the engine lets a tap start a pop-up, and starts one thing at most. A press that moves
// as far as the platform's drag distance is a scroll or a drag, not a tap, whatever it ends on.
#pragma once

#include <QObject>
#include <QPointF>
#include <optional>

#include "helpers/clock.h"

class QWidget;

namespace onboarding {

class CustomerTapWatch : public QObject {
    Q_OBJECT
public:
    // The engine's own span for a tap's "user activation".
    static constexpr Milliseconds kTapSpan{5000};

    // A child of the view.
    explicit CustomerTapWatch(QWidget* view);

    // Whether the customer tapped the view within the span; a yes uses that tap up.
    bool takeRecentTap();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watch(QObject* object);
    // Points on the screen: where a press or touch starts, where it moves to, where it ends.
    void pressed(QPointF at);
    void moved(QPointF to);
    void released(QPointF at);

    std::optional<Milliseconds> _tappedAt;
    // Where the press now held down started; none once it moved as far as a drag.
    std::optional<QPointF> _pressedAt;
};

}  // namespace onboarding
