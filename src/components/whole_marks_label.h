// The module's label: a QLabel whose plain text is laid out with room for the marks of
// Vietnamese letters (components/whole_marks_text.h), so that "NGUYỄN VĂN AN" shows its tilde
// and a wrapped place of issue keeps each line's marks clear of the line above. It sizes itself
// to those lines: as wide as a QLabel of the same text, a little higher. Rich text, pictures and
// selectable text keep QLabel's own drawing. Its text is drawn in its palette's WindowText
// wherever it sits, inside a button too.
#pragma once

#include <QLabel>

namespace onboarding {

class WholeMarksLabel : public QLabel {
    Q_OBJECT

public:
    explicit WholeMarksLabel(const QString& text = QString(), QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool drawsPlainText() const;
    // The label's height at that width: its lines and its margins.
    int heightAt(int width) const;
};

}  // namespace onboarding
