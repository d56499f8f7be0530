// The capture control of a card capture page: the shutter picture, 80 × 80, or a grey circular
// progress indicator of the same size while an upload runs. A press while the indicator shows
// does nothing, so one side has one upload at a time. Shared by the step-three and the
// capture-mode card pages.
#pragma once

#include <QAbstractButton>

#include "helpers/clock.h"

namespace onboarding {

class CaptureControl : public QAbstractButton {
    Q_OBJECT

public:
    explicit CaptureControl(QWidget* parent = nullptr);

    // The shutter picture by asset name (the capture mode has its own).
    void setPicture(const QString& asset);
    void setLoading(bool loading);
    bool isLoading() const { return _loading; }

    QSize sizeHint() const override { return {80, 80}; }

signals:
    // A press that the control takes (not while loading).
    void capture();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void spin();

    bool _loading = false;
    int _angle = 0;
    Timer _spinner;
};

}  // namespace onboarding
