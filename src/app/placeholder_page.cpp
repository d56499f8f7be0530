/*
 * Builds two plain white pages. One shows a screen's name above its route name, centred between
 * two stretches. The other shows "No route defined for" followed by the route name. Both get their
 * text from the helper below, which centres it, wraps it and shows it as plain text.
 */
#include "app/placeholder_page.h"

#include <QLabel>
#include <QVBoxLayout>

namespace onboarding {
namespace {

QLabel* centredLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    // Plain text makes a route or screen name that contains markup characters show exactly as
    // typed.
    label->setTextFormat(Qt::PlainText);
    return label;
}

void paintWhite(QWidget* page) {
    // Without auto-fill, the Window colour set in the palette is never painted behind the page.
    page->setAutoFillBackground(true);
    QPalette palette = page->palette();
    palette.setColor(QPalette::Window, Qt::white);
    page->setPalette(palette);
}

}  // namespace

PlaceholderPage::PlaceholderPage(const QString& screenName, const QString& routeName,
                                 QWidget* parent)
    : QWidget(parent), _screenName(screenName) {
    // The page's object name is the screen name, so findChild can find the page by that name.
    setObjectName(screenName);
    paintWhite(this);
    auto* layout = new QVBoxLayout(this);
    layout->addStretch();
    layout->addWidget(centredLabel(screenName, this));
    layout->addWidget(centredLabel(routeName, this));
    layout->addStretch();
}

UnknownRoutePage::UnknownRoutePage(const QString& routeName, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("unknownRoute"));
    paintWhite(this);
    auto* layout = new QVBoxLayout(this);
    auto* label = centredLabel(QStringLiteral("No route defined for ") + routeName, this);
    // text() finds the label again through this object name.
    label->setObjectName(QStringLiteral("unknownRouteText"));
    layout->addWidget(label);
}

QString UnknownRoutePage::text() const {
    // text() depends on the label that the constructor named; findChild returns null if that label
    // is gone.
    return findChild<QLabel*>(QStringLiteral("unknownRouteText"))->text();
}

}  // namespace onboarding
