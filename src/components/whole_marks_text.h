// Plain text laid out so that the marks of Vietnamese letters are drawn whole. The stacked marks
// of a capital (the tilde over Ễ, the hook over Ở, the breve and tilde over Ẵ) rise above the
// font's ascent, and a dot below can reach past its descent; a box or a line as high as ascent
// and descent cuts them, and the next line of a wrapped text runs into them. Here every line of
// a text has the room that the text's own marks need above and below it, so a text without such
// marks keeps the font's own line height. The module's labels (components/whole_marks_label.h)
// and the boxes that draw their own text use it.
#pragma once

#include <QFont>
#include <QRect>
#include <QSize>
#include <QString>

class QPainter;

namespace onboarding {

// How far the ink of `text` in `font` reaches from the baseline: rows above it and rows below it
// (the baseline's own row counted below).
struct InkReach {
    int above = 0;
    int below = 0;
};
InkReach inkReach(const QFont& font, const QString& text);

// The size that `text` takes in `font`: its widest line, and its lines each with the room of
// the text's marks. With `wrap` the text wraps between words within `width` (a longer word
// sticks out); without it, only at its line breaks, and `width` is not used.
QSize wholeMarksTextSize(const QFont& font, const QString& text, int width, bool wrap);

// Draws `text` in the painter's font and pen inside `rect`, laid out as wholeMarksTextSize
// lays it out, each line aligned across the rect by the horizontal part of `alignment` and the
// block of lines placed by its vertical part (centred when it has none).
void drawWholeMarksText(QPainter& painter, const QRect& rect, Qt::Alignment alignment, bool wrap,
                        const QString& text);

}  // namespace onboarding
