#include "components/ekyc_scroll_page.h"

#include <QApplication>
#include <QEvent>
#include <QScrollArea>
#include <QVBoxLayout>

namespace onboarding {
namespace {

class TapDropsFocus : public QObject {
public:
    TapDropsFocus(QWidget* screen) : QObject(screen), _screen(screen) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonPress) {
            dropKeyboardFocus(_screen);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget* _screen;
};

}  // namespace

QWidget* makeScrollPage(QWidget* screen) {
    screen->setAutoFillBackground(true);
    QPalette white = screen->palette();
    white.setColor(QPalette::Window, Qt::white);
    screen->setPalette(white);

    auto* page = new QVBoxLayout(screen);
    page->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(screen);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    // A phone shows no scroll bars: the page scrolls under the finger (or the wheel).
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    page->addWidget(scroll);
    auto* content = new QWidget(scroll);
    content->setAutoFillBackground(true);
    content->setPalette(white);
    // The page is as wide as the screen; long texts wrap rather than widen it.
    content->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    content->installEventFilter(new TapDropsFocus(screen));
    scroll->setWidget(content);
    return content;
}

void dropKeyboardFocus(QWidget* screen) {
    if (QWidget* focused = QApplication::focusWidget(); focused && screen->isAncestorOf(focused)) {
        focused->clearFocus();
    }
}

void placeInColumn(QVBoxLayout* column, QWidget* old, QWidget* replacement) {
    if (old) {
        // The layout hands back the item that held the old widget: it is ours to delete.
        delete column->replaceWidget(old, replacement);
    } else {
        column->addWidget(replacement);
    }
    replacement->show();
}

void retireWidget(QWidget* old) {
    if (old) {
        old->hide();
        old->deleteLater();
    }
}

}  // namespace onboarding
