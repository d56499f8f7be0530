// A page's own shell, nested in the module's: the page lays its content out in `content()`, and a
// picker that a component inside the page opens stacks on the page's own navigator, over that
// content, instead of on the module's. The route-name history of NavigatorHelper never records
// such a picker, and closing it leaves that history alone (`closeUnrecorded`, or the system back
// action, which closes the topmost picker before anything of the page).
//
// The page itself still opens named routes and dialogs on the module's navigator: its own stack
// hands named pushes on to the navigator that holds the page (app/navigator.h).
//
//   auto* shell = new PageShell(this);            // fills the page
//   auto* column = new QVBoxLayout(shell->content());
//   ...
//   PageShell::openPicker(aBoxInsideThePage, [](QWidget* parent) { return new Picker(parent); },
//                         [](const QVariant& choice) { ... });   // empty QVariant: no choice
//   closeUnrecorded(aRowInsideThePicker, QVariant::fromValue(entry));  //
//   helpers/navigator_helper.h
#pragma once

#include <QVariant>
#include <QWidget>
#include <functional>

#include "app/route.h"

namespace onboarding {

class Navigator;

class PageShell : public QWidget {
    Q_OBJECT
public:
    // Default look and the single locale "en_US", like a freshly made app shell.
    explicit PageShell(QWidget* parent = nullptr);
    ~PageShell() override;

    // The nearest page shell that holds the widget; null when none does.
    static PageShell* of(const QWidget* widget);

    // Where the page builds its content: the first route of the page's own stack.
    QWidget* content() const { return _content; }
    Navigator* navigator() const { return _navigator; }

    // Opens a full-screen picker on the stack of the page that holds `context` (the navigator
    // that holds it, outside every page shell); what lies below stays alive while covered.
    // `onClosed` runs once with the picker's result when it closes (an empty value when it was
    // left without a choice), and only while `context` is still shown; null when nothing can
    // hold the picker.
    static Route* openPicker(QWidget* context, Route::Builder builder,
                             std::function<void(const QVariant& result)> onClosed = {});

    // Whether a picker is open on this page's stack.
    bool hasOpenPicker() const;

    // As the content asks, so that a layout gives the page the room its content needs.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    Navigator* _navigator;
    QWidget* _content = nullptr;
};

}  // namespace onboarding
