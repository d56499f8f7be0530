// A place in a screen's column that shows nothing for now: it stays hidden whatever the column
// does with it, so the column leaves no gap for it, and a rebuild can later put a real view in
// its place.
#pragma once

#include <QWidget>

namespace onboarding {

class EmptySlot : public QWidget {
public:
    explicit EmptySlot(QWidget* parent) : QWidget(parent) { QWidget::setVisible(false); }
    void setVisible(bool) override { QWidget::setVisible(false); }
};

inline QWidget* emptySlot(QWidget* parent) {
    return new EmptySlot(parent);
}

inline bool isEmptySlot(const QWidget* widget) {
    return dynamic_cast<const EmptySlot*>(widget) != nullptr;
}

}  // namespace onboarding
