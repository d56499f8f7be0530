#include "test_support/layout_check.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTextDocument>
#include <QWidget>

#include <cmath>

namespace test_support {
namespace {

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
    return plain.size() > 40 ? plain.left(40) + QStringLiteral("...") : plain;
}

bool shown(const QWidget* widget) {
    return widget->isVisible() && !widget->size().isEmpty();
}

// The size the label's text needs when laid out as the label lays it out in `width`.
QSize neededByLabel(const QLabel* label, int width) {
    const bool rich = label->textFormat() == Qt::RichText ||
                      (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
    if (rich) {
        QTextDocument document;
        document.setDefaultFont(label->font());
        document.setDocumentMargin(0);
        document.setHtml(label->text());
        if (label->wordWrap()) {
            document.setTextWidth(width);
            // The widest line: a word longer than the width sticks out of it.
            return QSize(int(std::ceil(document.idealWidth())),
                         int(std::ceil(document.size().height())));
        }
        return document.size().toSize();
    }
    const QFontMetrics metrics(label->font());
    if (label->wordWrap()) {
        return metrics
            .boundingRect(QRect(0, 0, width, 100000), Qt::TextWordWrap | Qt::AlignLeft,
                          label->text())
            .size();
    }
    return metrics.boundingRect(QRect(0, 0, 100000, 100000), Qt::AlignLeft, label->text()).size();
}

}  // namespace

QStringList textsCut(const QWidget* root) {
    QStringList faults;
    for (const QLabel* label : root->findChildren<QLabel*>()) {
        if (!shown(label) || label->text().isEmpty()) {
            continue;
        }
        const int margin = label->margin();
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

QStringList widgetsOutsideWindow(const QWidget* root) {
    QStringList faults;
    QList<const QWidget*> widgets{root};
    for (const QWidget* child : root->findChildren<QWidget*>()) {
        widgets << child;
    }
    for (const QWidget* widget : widgets) {
        if (!shown(widget) || widget->isWindow()) {
            continue;
        }
        // Every parent clips its children; the window is the last of them.
        QRect place = widget->rect();
        const QWidget* child = widget;
        for (const QWidget* parent = widget->parentWidget(); parent;
             child = parent, parent = parent->parentWidget()) {
            place.translate(child->pos());
            if (!parent->rect().contains(place)) {
                faults << QStringLiteral("outside: %1 at %2,%3 %4 sticks out of %5 (%6)")
                              .arg(nameOf(widget))
                              .arg(place.x())
                              .arg(place.y())
                              .arg(sizeText(place.size()), nameOf(parent),
                                   sizeText(parent->size()));
                break;
            }
            if (parent->isWindow()) {
                break;
            }
        }
    }
    return faults;
}

QStringList layoutFaults(const QWidget* root) {
    return textsCut(root) + widgetsOutsideWindow(root);
}

}  // namespace test_support
