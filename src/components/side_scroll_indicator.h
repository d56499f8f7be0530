// What a phone shows of a row that goes on past its edge: a thin rounded thumb along the bottom
// of a scroll area's viewport, as long beside the whole track as the part in view is beside the
// whole row, and where that part lies. It is there only while the area can scroll sideways; it
// lies over the content without moving with it, and every touch goes through it to the row.
//
//   new SideScrollIndicator(area);   // owned by the area
#pragma once

#include <QWidget>

class QAbstractScrollArea;

namespace onboarding {

class SideScrollIndicator : public QWidget {
    Q_OBJECT

public:
    explicit SideScrollIndicator(QAbstractScrollArea* area);

    // The thumb as it is drawn, in the indicator's coordinates.
    QRect thumb() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void follow();

    QAbstractScrollArea* _area;
};

}  // namespace onboarding
