/*
 * Finds layout faults by measuring each shown widget against its box. textsCut compares the size a
 * label's or button's text needs with the room it has, using font metrics or, for rich text, a
 * text document. inkCut draws the text twice, once whole with spare room and once as the label
 * renders itself, and compares how many pixel rows hold ink. widgetsOutsideWindow walks up from
 * each widget, moving its rectangle into each parent's coordinates, and reports the first parent
 * that does not contain it. layoutFaults joins the three lists in that order.
 */
#include "test_support/layout_check.h"

#include <QAbstractButton>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QTextDocument>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <utility>

namespace test_support {
namespace {

// Class name, its object name if set, and the nearest ancestor that has an object name, so the
// line can be traced to a screen.
QString nameOf(const QWidget* widget) {
    QString name = QString::fromLatin1(widget->metaObject()->className());
    if (!widget->objectName().isEmpty()) {
        name += QLatin1Char(' ') + widget->objectName();
    }
    for (const QWidget* up = widget->parentWidget(); up; up = up->parentWidget()) {
        if (!up->objectName().isEmpty()) {
            return name + QStringLiteral(" in ") + up->objectName();
        }
    }
    return name;
}

QString sizeText(const QSize& size) {
    return QStringLiteral("%1 x %2").arg(size.width()).arg(size.height());
}

QString shortText(const QString& text) {
    QString plain = text;
    plain.replace(QLatin1Char('\n'), QLatin1Char(' '));
    // Only the first 40 characters are kept, so a long text does not swamp the failure message.
    return plain.size() > 40 ? plain.left(40) + QStringLiteral("...") : plain;
}

bool shown(const QWidget* widget) {
    // A visible widget of zero width or height shows nothing, so it is skipped.
    return widget->isVisible() && !widget->size().isEmpty();
}

bool isRich(const QLabel* label) {
    // With AutoText the label's own guess, Qt::mightBeRichText, decides, as it does for the label.
    return label->textFormat() == Qt::RichText ||
           (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
}

// The label's rich text in its font, laid out as the label lays it out in `width`.
void layOutAsTheLabel(QTextDocument& document, const QLabel* label, int width) {
    document.setDefaultFont(label->font());
    // No margin, so the document's size is that of the text alone.
    document.setDocumentMargin(0);
    document.setHtml(label->text());
    // Without word wrap the width is left open and the text lays out on its natural line widths.
    if (label->wordWrap()) {
        document.setTextWidth(width);
    }
}

// The size the label's text needs when laid out as the label lays it out in `width`.
QSize neededByLabel(const QLabel* label, int width) {
    if (isRich(label)) {
        QTextDocument document;
        layOutAsTheLabel(document, label, width);
        if (label->wordWrap()) {
            // The widest line: a word longer than the width sticks out of it.
            return QSize(int(std::ceil(document.idealWidth())),
                         int(std::ceil(document.size().height())));
        }
        return document.size().toSize();
    }
    const QFontMetrics metrics(label->font());
    if (label->wordWrap()) {
        // The height of 100000 leaves room enough that the rectangle returned holds every wrapped
        // line.
        return metrics
            .boundingRect(QRect(0, 0, width, 100000), Qt::TextWordWrap | Qt::AlignLeft,
                          label->text())
            .size();
    }
    return metrics.boundingRect(QRect(0, 0, 100000, 100000), Qt::AlignLeft, label->text()).size();
}

// The first and last rows of the picture that hold any ink; {-1, -1} when it holds none.
std::pair<int, int> inkRows(const QImage& picture) {
    int first = -1;
    int last = -1;
    for (int y = 0; y < picture.height(); ++y) {
        // Read as 32-bit pixels; the pictures passed in are all made in ARGB32_Premultiplied.
        const auto* row = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            // Any pixel that is not fully transparent counts as ink; one is enough for the row, so
            // the scan moves to the next row.
            if (qAlpha(row[x]) != 0) {
                if (first < 0) {
                    first = y;
                }
                last = y;
                break;
            }
        }
    }
    return {first, last};
}

// How many rows of ink the label's text takes when drawn whole: in the label's font, laid out
// as the label lays it out in `width`, with room all round so that nothing is clipped.
int wholeInkRows(const QLabel* label, int width) {
    const QSize needed = neededByLabel(label, width);
    // At least one line's height, and never under 8 pixels, of spare room on each side, so marks
    // above the ascent or below the descent stay in the picture.
    const int room = std::max(label->fontMetrics().height(), 8);
    // As wide as the longer of the label's width and its widest word, so a word sticking out is
    // drawn in full too.
    QImage picture(std::max(width, needed.width()) + 2 * room, needed.height() + 2 * room,
                   QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setFont(label->font());
    painter.setPen(Qt::black);
    if (isRich(label)) {
        QTextDocument document;
        layOutAsTheLabel(document, label, width);
        painter.translate(room, room);
        document.drawContents(&painter);
    } else {
        // TextDontClip lets the ink spill past the rectangle into the spare room instead of being
        // cut at it.
        const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip |
                          (label->wordWrap() ? Qt::TextWordWrap : 0);
        painter.drawText(QRect(room, room, width, needed.height()), flags, label->text());
    }
    painter.end();
    const auto [first, last] = inkRows(picture);
    // Rows counted from the first inked row to the last inclusive: ink in rows 5 to 20 gives 16.
    return first < 0 ? 0 : last - first + 1;
}

// How many rows of ink the label shows, drawing itself in its box.
int shownInkRows(QLabel* label) {
    QImage picture(label->size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    // Without its background: what is seen is what the label draws itself.
    label->render(&picture, QPoint(), QRegion(), QWidget::RenderFlags());
    const auto [first, last] = inkRows(picture);
    return first < 0 ? 0 : last - first + 1;
}

}  // namespace

QStringList textsCut(const QWidget* root) {
    QStringList faults;
    for (const QLabel* label : root->findChildren<QLabel*>()) {
        if (!shown(label) || label->text().isEmpty()) {
            continue;
        }
        const int margin = label->margin();
        // The room the label draws its text in: its contents rectangle less its margin on every
        // side.
        const QRect inside = label->contentsRect().adjusted(margin, margin, -margin, -margin);
        const QSize needed = neededByLabel(label, inside.width());
        if (needed.width() > inside.width() || needed.height() > inside.height()) {
            faults << QStringLiteral("text cut: \"%1\" (%2) needs %3, has %4")
                          .arg(shortText(label->text()), nameOf(label), sizeText(needed),
                               sizeText(inside.size()));
        }
    }
    for (const QAbstractButton* button : root->findChildren<QAbstractButton*>()) {
        if (!shown(button) || button->text().isEmpty()) {
            continue;
        }
        const QFontMetrics metrics(button->font());
        // One line's advance and the font's height, plus the icon's width when there is an icon;
        // spacing and the button's frame are not counted.
        QSize needed(metrics.horizontalAdvance(button->text()), metrics.height());
        if (!button->icon().isNull()) {
            needed.rwidth() += button->iconSize().width();
        }
        if (needed.width() > button->width() || needed.height() > button->height()) {
            faults << QStringLiteral("text cut: \"%1\" (%2) needs %3, has %4")
                          .arg(shortText(button->text()), nameOf(button), sizeText(needed),
                               sizeText(button->size()));
        }
    }
    return faults;
}

QStringList inkCut(const QWidget* root) {
    QStringList faults;
    for (QLabel* label : root->findChildren<QLabel*>()) {
        if (!shown(label) || label->text().isEmpty()) {
            continue;
        }
        const int margin = label->margin();
        // The same width the label wraps its text in, its contents less the margin on both sides.
        const int width = label->contentsRect().width() - 2 * margin;
        const int whole = wholeInkRows(label, width);
        const int shownRows = shownInkRows(label);
        // Only fewer rows count as a fault; a label that shows more rows than the whole text, from
        // wider line spacing, passes.
        if (shownRows < whole) {
            faults << QStringLiteral("ink cut: \"%1\" (%2, %3) shows %4 rows of its text's %5")
                          .arg(shortText(label->text()), nameOf(label), sizeText(label->size()))
                          .arg(shownRows)
                          .arg(whole);
        }
    }
    return faults;
}

QStringList widgetsOutsideWindow(const QWidget* root) {
    QStringList faults;
    // The root is checked as well as every widget below it.
    QList<const QWidget*> widgets{root};
    for (const QWidget* child : root->findChildren<QWidget*>()) {
        widgets << child;
    }
    for (const QWidget* widget : widgets) {
        // A window has no parent that clips it, so it is never reported.
        if (!shown(widget) || widget->isWindow()) {
            continue;
        }
        // Every parent clips its children; the window is the last of them.
        QRect place = widget->rect();
        const QWidget* child = widget;
        for (const QWidget* parent = widget->parentWidget(); parent;
             child = parent, parent = parent->parentWidget()) {
            // The rectangle moves into the parent's coordinates: a 50 x 20 widget at 10,10 in a
            // parent 40 wide spans 10 to 60 and is reported.
            place.translate(child->pos());
            if (!parent->rect().contains(place)) {
                faults << QStringLiteral("outside: %1 at %2,%3 %4 sticks out of %5 (%6)")
                              .arg(nameOf(widget))
                              .arg(place.x())
                              .arg(place.y())
                              .arg(sizeText(place.size()), nameOf(parent),
                                   sizeText(parent->size()));
                // Only the first parent that cuts the widget is reported.
                break;
            }
            // The climb ends at the window, so parents above it are not checked.
            if (parent->isWindow()) {
                break;
            }
        }
    }
    return faults;
}

QStringList layoutFaults(const QWidget* root) {
    return textsCut(root) + inkCut(root) + widgetsOutsideWindow(root);
}

}  // namespace test_support
