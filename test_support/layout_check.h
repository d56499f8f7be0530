// What a person would find cut or out of reach on a screen, measured on the widgets as they are
// laid out: a label or button whose text does not fit inside its box, a label whose drawn text
// reaches past its box (the marks of Vietnamese capitals above the font's ascent), and a shown
// widget that lies partly outside the window (or outside a parent that clips it, a scroll area's
// viewport included: a widget that needs the page scrolled counts). Each fault is one line naming
// the widget and the sizes, for a test's failure message:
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
// Shown labels below `root` that show fewer rows of ink than their text has when drawn whole:
// marks cut at the label's top or bottom edge (by the box, or by the label's own clip to its
// contents). The label draws itself into a picture of its size, and its text is drawn again in
// its font, laid out as it lays it out, with room all round; a label that spaces its lines
// wider than the font does shows more rows, never fewer.
QStringList inkCut(const QWidget* root);
// Shown widgets below `root` (and `root` itself) that do not lie wholly inside the window and
// inside every parent on the way to it.
QStringList widgetsOutsideWindow(const QWidget* root);
// The three lists: texts that do not fit, ink cut, widgets outside.
QStringList layoutFaults(const QWidget* root);

}  // namespace test_support
