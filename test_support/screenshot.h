// Writes what a widget shows as a PNG into the build folder (build/screenshots/NAME.png), so a
// person can look at a screen a test drove.
#pragma once

#include <QString>
#include <QWidget>

namespace test_support {

// The file written; empty when writing failed.
QString saveScreenshot(QWidget* widget, const QString& name);

}  // namespace test_support
