#include "components/whole_marks_text.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>
#include <QtMath>

#include <algorithm>

namespace onboarding {
namespace {

// Wide enough for any line that does not wrap.
constexpr int kUnbounded = 1 << 22;

// A line break of the text is a line separator to the layout, as a label draws it.
QString asLaidOut(const QString& text) {
    QString shown = text;
    shown.replace(QLatin1Char('\n'), QChar::LineSeparator);
    return shown;
}

// Lays the lines out one below the other at whole pixels, each with the room that `reach` needs
// past the line's own box; the height of all the lines.
int layOut(QTextLayout& layout, int lineWidth, bool wrap, Qt::Alignment alignment, InkReach reach) {
    QTextOption option(alignment & Qt::AlignHorizontal_Mask);
    option.setWrapMode(wrap ? QTextOption::WordWrap : QTextOption::ManualWrap);
    layout.setTextOption(option);
    int height = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(std::max(0, lineWidth));
        const int box = qCeil(line.height());
        const int ascent = qRound(line.ascent());
        const int above = std::max(0, reach.above - ascent);
        const int below = std::max(0, reach.below - (box - ascent));
        line.setPosition(QPointF(0, height + above));
        height += above + box + below;
    }
    layout.endLayout();
    return height;
}

}  // namespace

InkReach inkReach(const QFont& font, const QString& text) {
    QString oneLine = text;
    oneLine.replace(QLatin1Char('\n'), QLatin1Char(' '));
    // The glyphs' own outlines, as placed by the shaping (marks on their letters included).
    const QRect ink = QFontMetrics(font).tightBoundingRect(oneLine);
    if (ink.isEmpty()) {
        return {};
    }
    return {-ink.top(), ink.bottom() + 1};
}

QSize wholeMarksTextSize(const QFont& font, const QString& text, int width, bool wrap) {
    QTextLayout layout(asLaidOut(text), font);
    const int height =
        layOut(layout, wrap ? width : kUnbounded, wrap, Qt::AlignLeft, inkReach(font, text));
    qreal widest = 0;
    for (int i = 0; i < layout.lineCount(); ++i) {
        widest = std::max(widest, layout.lineAt(i).naturalTextWidth());
    }
    return {qCeil(widest), height};
}

void drawWholeMarksText(QPainter& painter, const QRect& rect, Qt::Alignment alignment, bool wrap,
                        const QString& text) {
    QTextLayout layout(asLaidOut(text), painter.font());
    const int height =
        layOut(layout, rect.width(), wrap, alignment, inkReach(painter.font(), text));
    int top = rect.top() + (rect.height() - height) / 2;
    if (alignment & Qt::AlignTop) {
        top = rect.top();
    } else if (alignment & Qt::AlignBottom) {
        top = rect.bottom() + 1 - height;
    }
    layout.draw(&painter, QPointF(rect.left(), top));
}

}  // namespace onboarding
