// The application shell: the theme, the navigator with the route table, and the app-wide loading
// overlay over everything. The system back action comes here (the Back key, Escape on the
// desktop, or `handleBack()` from the host) and goes to the top route unless the overlay shows.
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
    void keyPressEvent(QKeyEvent* event) override;

private:
    Navigator* _navigator;
    LoadingOverlay* _overlay;
};

}  // namespace onboarding
