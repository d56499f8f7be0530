/*
 * Builds a widget holding a factory-less Navigator sized to fill it, whose first route wraps a
 * plain content widget; pickers opened from inside the page are pushed as page routes on that
 * stack, above the content. openPicker connects the caller's callback to the new route's finished
 * signal, with the navigator as the connection's context and a guard on the opener. Size hints are
 * taken from the content.
 */
#include "app/page_shell.h"

#include <QApplication>
#include <QPointer>
#include <memory>

#include "app/navigator.h"
#include "helpers/mounted.h"

namespace onboarding {

PageShell::PageShell(QWidget* parent)
    : QWidget(parent), _navigator(new Navigator(Navigator::RouteFactory{}, this)) {
    setObjectName(QStringLiteral("pageShell"));
    // A shell of its own: none of the module shell's theme is inherited. Every role and font
    // property counts as set here, or the module's would show through.
    QPalette palette = QApplication::palette();
    // Every resolve bit is set so each palette role counts as set on this widget and none of the
    // parent's propagates; the font does the same with AllPropertiesResolved.
    palette.setResolveMask(~QPalette::ResolveMask(0));
    setPalette(palette);
    QFont font = QApplication::font();
    font.setResolveMask(QFont::AllPropertiesResolved);
    setFont(font);
    setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    // push builds the route at once through adopt, so this builder has already run and _content is
    // set when the constructor returns.
    _navigator->push(std::make_unique<Route>(RouteSettings{}, [this](QWidget* parent) {
        _content = new QWidget(parent);
        _content->setObjectName(QStringLiteral("pageShellContent"));
        return _content;
    }));
}

PageShell::~PageShell() = default;

PageShell* PageShell::of(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (auto* shell = qobject_cast<PageShell*>(const_cast<QWidget*>(w))) {
            return shell;
        }
    }
    return nullptr;
}

Route* PageShell::openPicker(QWidget* context, Route::Builder builder,
                             std::function<void(const QVariant& result)> onClosed) {
    Navigator* navigator = Navigator::of(context);
    if (!navigator) {
        return nullptr;
    }
    Route* route = navigator->push(
        std::make_unique<Route>(RouteSettings{}, std::move(builder), Route::Kind::page));
    if (route && onClosed) {
        QPointer<QWidget> opener(context);
        // A null context sets no guard: onClosed then runs whenever the route finishes.
        const bool guarded = context != nullptr;
        QObject::connect(route, &Route::finished, navigator,
                         [opener, guarded, onClosed = std::move(onClosed)](const QVariant& result) {
                             // A page that left together with its picker hears nothing.
                             if (guarded && !isMounted(opener.data())) {
                                 return;
                             }
                             onClosed(result);
                         });
    }
    return route;
}

bool PageShell::hasOpenPicker() const {
    // The first route is the content, so any second route is a picker.
    return _navigator->routes().size() > 1;
}

QSize PageShell::sizeHint() const {
    return _content ? _content->sizeHint() : QWidget::sizeHint();
}

QSize PageShell::minimumSizeHint() const {
    return _content ? _content->minimumSizeHint() : QWidget::minimumSizeHint();
}

void PageShell::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    _navigator->setGeometry(rect());
}

}  // namespace onboarding
