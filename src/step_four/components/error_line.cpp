/*
 * Creates a word-wrapping `WholeMarksLabel` in the medium font at size 12 and in error red. The
 * caller sets the label's name and places it.
 */
#include "step_four/components/error_line.h"

#include "components/ekyc_style.h"
#include "components/whole_marks_label.h"

namespace onboarding {

QLabel* stepFourErrorLine(const QString& text, QWidget* parent) {
    auto* line = new WholeMarksLabel(text, parent);
    line->setFont(ekyc_style::medium(12));
    line->setWordWrap(true);
    QPalette red = line->palette();
    red.setColor(QPalette::WindowText, ekyc_style::errorRed);
    line->setPalette(red);
    return line;
}

}  // namespace onboarding
