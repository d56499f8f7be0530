// The transient message near the bottom of the screen: a bottom sheet over a transparent barrier
// on the navigator that holds the screen (`Navigator::of(context)`), closed by its own timer
// (`Clock::instance()`) or by a tap outside the box.
//
// Each toast's timer closes that toast only, never whatever route is on top; two toasts shown
// one after the other both close on time. `isShowing()` is true while any toast is open.
#pragma once

#include <QString>
#include <QWidget>
#include <functional>

#include "helpers/clock.h"

namespace onboarding {

struct ToastOptions {
    bool error = false;
    Milliseconds timeout{3000};
};

class ToastHelper {
public:
    static inline const QString kTooManyAttempts =
        QStringLiteral("Quý khách thực hiện quá số lần cho phép, vui lòng thực hiện lại.");

    static void show(QWidget* context, const QString& message, ToastOptions options = {});
    // Red, closes after 2500 ms.
    static void showError(QWidget* context, const QString& message);
    // The red too-many-attempts toast for 2000 ms; once it has closed (by its timer or by the
    // customer), runs the action, provided the calling screen is still on the navigator.
    static void showErrorWithCallback(QWidget* context, std::function<void()> action);

    static bool isShowing();
    static void resetForTests();
};

}  // namespace onboarding
