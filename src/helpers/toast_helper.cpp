#include "helpers/toast_helper.h"

#include <QPointer>
#include <memory>
#include <set>

#include "app/navigator.h"
#include "helpers/mounted.h"
#include "helpers/navigator_helper.h"
#include "helpers/toast_sheet.h"

namespace onboarding {
namespace {

int& openToasts() {
    static int count = 0;
    return count;
}

void open(QWidget* context, const QString& message, ToastOptions options,
          std::function<void()> afterClose) {
    Navigator* navigator = Navigator::of(context);
    if (!navigator) {
        return;
    }
    auto route = std::make_unique<Route>(
        RouteSettings{},
        [message, error = options.error](QWidget* parent) {
            return new ToastSheet(message, error, parent);
        },
        Route::Kind::popup);
    // The lowest place that no open toast of this navigator takes.
    std::set<int> taken;
    for (Route* open : navigator->routes()) {
        if (auto* other = qobject_cast<ToastSheet*>(open->widget())) {
            taken.insert(other->stackLevel());
        }
    }
    int level = 0;
    while (taken.count(level) > 0) {
        ++level;
    }
    Route* shown = navigator->push(std::move(route));
    // Counted until the toast closes, or until it is destroyed unclosed with the whole view.
    ++openToasts();
    auto counted = std::make_shared<bool>(true);
    const auto uncount = [counted] {
        if (*counted) {
            *counted = false;
            --openToasts();
        }
    };
    QObject::connect(shown, &QObject::destroyed, uncount);

    auto* sheet = static_cast<ToastSheet*>(shown->widget());
    sheet->setStackLevel(level);
    QPointer<ToastSheet> self(sheet);
    QObject::connect(sheet, &ToastSheet::barrierPressed, sheet, [self] { closeUnrecorded(self); });
    QPointer<QWidget> screen(context);
    const bool guarded = context != nullptr;
    QObject::connect(
        shown, &Route::finished, navigator,
        [uncount, screen, guarded, afterClose = std::move(afterClose)](const QVariant&) {
            uncount();
            if (afterClose && (!guarded || isMounted(screen.data()))) {
                afterClose();
            }
        });
    // Guarded by the sheet: a toast that has already gone (closed by the customer, or removed
    // with the screens below it) ends its timer with it.
    Clock::instance().singleShot(
        options.timeout, [self] { closeUnrecorded(self); }, sheet);
}

}  // namespace

void ToastHelper::show(QWidget* context, const QString& message, ToastOptions options) {
    open(context, message, options, {});
}

void ToastHelper::showError(QWidget* context, const QString& message) {
    show(context, message, {.error = true, .timeout = Milliseconds(2500)});
}

void ToastHelper::showErrorWithCallback(QWidget* context, std::function<void()> action) {
    open(context, kTooManyAttempts, {.error = true, .timeout = Milliseconds(2000)},
         std::move(action));
}

bool ToastHelper::isShowing() {
    return openToasts() > 0;
}

void ToastHelper::resetForTests() {
    openToasts() = 0;
}

}  // namespace onboarding
