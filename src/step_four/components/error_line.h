// The red line under a step-four field or option row that says what is still missing, drawn
// with the module's label so that the marks of its capitals stay whole.
#pragma once

#include <QString>

class QLabel;
class QWidget;

namespace onboarding {

// Small red text, wrapping where the line is too short for it.
QLabel* stepFourErrorLine(const QString& text, QWidget* parent);

}  // namespace onboarding
