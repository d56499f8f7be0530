/*
 * Each step-one remote call here ignores its arguments and hands its completion callback a
 * CallError with one fixed message, on a later turn of the event loop.
 */
#include "step_one/pending_calls.h"

#include <QTimer>

namespace onboarding::step_one_calls {
namespace {

template <typename T>
void unavailable(QWidget* context, Done<T> done) {
    // The zero-delay timer delivers the error only after the caller has returned, as a network
    // answer would. Because it is tied to `context`, the error is dropped if that widget is
    // destroyed first.
    QTimer::singleShot(0, context, [done = std::move(done)] {
        done(CallError{QStringLiteral("service client unavailable")});
    });
}

}  // namespace

void submit(QWidget* context, const Registration&, bool, Done<StepOneResponseModel> done) {
    unavailable(context, std::move(done));
}

void confirmFirstPassword(QWidget* context, const Registration&, const QString&, const QString&,
                          Done<StepOneConfirmOTPResponseModel> done) {
    unavailable(context, std::move(done));
}

void confirmFinalPassword(QWidget* context, const QString&, const QString&,
                          Done<FinishResponseModel> done) {
    unavailable(context, std::move(done));
}

void requestFinalPassword(QWidget* context, Done<StepOneResponseModel> done) {
    unavailable(context, std::move(done));
}

}  // namespace onboarding::step_one_calls
