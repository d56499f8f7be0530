// A plain page standing in for a screen that is not built yet: it names the screen and the route,
// so the flow can be followed and driven end to end.
#pragma once

#include <QWidget>

namespace onboarding {

class PlaceholderPage : public QWidget {
    Q_OBJECT
public:
    PlaceholderPage(const QString& screenName, const QString& routeName, QWidget* parent = nullptr);

    const QString& screenName() const { return _screenName; }

private:
    QString _screenName;
};

// The page of a route name that neither the route table nor the generator knows: the centred
// text "No route defined for " and the name, no back control of its own.
class UnknownRoutePage : public QWidget {
    Q_OBJECT
public:
    UnknownRoutePage(const QString& routeName, QWidget* parent = nullptr);
    QString text() const;
};

}  // namespace onboarding
