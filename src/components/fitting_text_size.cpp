#include "components/fitting_text_size.h"

#include <QFontInfo>

#include "components/whole_marks_text.h"

namespace onboarding {

int fittingPixelSize(const QFont& font, const QString& text, int room, int smallestPixelSize) {
    // A font given in points has a pixel size only once it is matched.
    int size = font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
    QFont tried = font;
    const auto fits = [&](int pixelSize) {
        tried.setPixelSize(pixelSize);
        return wholeMarksTextSize(tried, text, 0, false).width() <= room;
    };
    while (size > smallestPixelSize && !fits(size)) {
        --size;
    }
    return size;
}

}  // namespace onboarding
