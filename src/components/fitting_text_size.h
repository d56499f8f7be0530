// The rule by which a text that must be read whole is drawn smaller instead of being cut: from
// its font's own pixel size down, the first size at which its lines, laid out with their marks
// whole (components/whole_marks_text.h), are no wider than the room. Below a floor a text is no
// longer read at a glance, so the floor holds even where the text does not fit. The fitting
// labels and the hints of the text fields draw by it.
#pragma once

#include <QFont>
#include <QString>

namespace onboarding {

// Never larger than the font's own size: the rule only shrinks.
int fittingPixelSize(const QFont& font, const QString& text, int room, int smallestPixelSize);

}  // namespace onboarding
