// What a person would find cut or out of reach on a screen, measured on the widgets as they are
// laid out: a label or button whose text does not fit inside its box, and a shown widget that
// lies partly outside the window (or outside a parent that clips it, a scroll area's viewport
// included: a widget that needs the page scrolled counts). Each fault is one line naming the
// widget and the sizes, for a test's failure message:
//
//   module->view()->resize(320, 568);
//   test_support::settle();
//   EXPECT_EQ(test_support::layoutFaults(module->view()), QStringList());
#pragma once

#include <QStringList>

class QWidget;

namespace test_support {

// Shown labels and buttons below `root` whose whole text does not fit inside the box they draw
// it in: a word-wrapping label wraps between words within its width and needs no more than its
// height; any other text needs no more than one line's width. Rich text is measured as a
// document in the label's font.
QStringList textsCut(const QWidget* root);
// Shown widgets below `root` (and `root` itself) that do not lie wholly inside the window and
// inside every parent on the way to it.
QStringList widgetsOutsideWindow(const QWidget* root);
// Both lists, texts first.
QStringList layoutFaults(const QWidget* root);

}  // namespace test_support
