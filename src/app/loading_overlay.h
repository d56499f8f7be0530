// The app-wide loading overlay: a grey veil at 40 % opacity with a turning indicator over the
// whole module. While it shows, the system back action does nothing. Screens reach the overlay
// around them with `LoadingOverlay::of(context)` and call show() and hide().
#pragma once

#include <QWidget>

#include "helpers/clock.h"

namespace onboarding {

class LoadingOverlay : public QWidget {
    Q_OBJECT
public:
    explicit LoadingOverlay(QWidget* parent = nullptr);

    // The overlay of the shell that holds the context; the running module's when the context
    // lies outside it; null when there is none.
    static LoadingOverlay* of(const QWidget* context);

    void showOverlay();
    void hideOverlay();
    bool isShowing() const { return isVisible(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    Timer _spin;
    int _angle = 0;
};

}  // namespace onboarding
