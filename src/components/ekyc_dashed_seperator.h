// A horizontal dashed line across the width it is given.
#pragma once

#include <QColor>
#include <QWidget>
#include <vector>

namespace onboarding {

class EKycDashedSeperator : public QWidget {
    Q_OBJECT

public:
    EKycDashedSeperator(qreal height, const QColor& color, QWidget* parent = nullptr);

    // Left ends of the dashes in a place of the given width.
    static std::vector<qreal> dashStarts(qreal width);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qreal _height;
    QColor _color;
};

}  // namespace onboarding
