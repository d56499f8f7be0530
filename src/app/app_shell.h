// The application shell: the theme, the navigator with the route table, and the app-wide loading
// overlay over everything. The system back action comes here (the Back key, Escape on the
// desktop, or `handleBack()` from the host) and goes to the top route unless the overlay shows.
//
// The key is the system's, not a widget's: it is taken whichever widget of the module has the
// keyboard focus, and with no focus at all (the window the host shows the module in gets the key
// then), before any widget can use it for itself. Popups of their own window (a drop-down's
// open list) keep it, to close themselves.
#pragma once

#include <QWidget>

#include "app/navigator.h"

namespace onboarding {

class LoadingOverlay;

class AppShell : public QWidget {
    Q_OBJECT
public:
    explicit AppShell(Navigator::RouteFactory routes, QWidget* parent = nullptr);
    ~AppShell() override;

    // The shell that holds the widget; the running module's for a context outside it.
    static AppShell* of(const QWidget* context);

    Navigator* navigator() const { return _navigator; }
    LoadingOverlay* loadingOverlay() const { return _overlay; }

    // Starts the initial route "/".
    void start();
    bool handleBack();

    // The shell's theme: the standard green as primary colour, "svn_gilroy" for all text.
    static QColor primarySwatch();
    static QString defaultFontFamily() { return QStringLiteral("svn_gilroy"); }

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Whether a back key sent to `receiver` is the module's system back action.
    bool takesBackKeyFor(const QWidget* receiver) const;

    Navigator* _navigator;
    LoadingOverlay* _overlay;
};

}  // namespace onboarding
