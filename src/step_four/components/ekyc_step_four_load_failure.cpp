/*
 * Builds the failure view: the message in error red above a row that holds a back button and a
 * retry button. The back button is added only when `onBack` is set. Each button takes an equal
 * stretch of 1, so two buttons split the row's width.
 */
#include "step_four/components/ekyc_step_four_load_failure.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "components/ekyc_button_action.h"
#include "components/ekyc_medium_text.h"
#include "components/ekyc_style.h"

namespace onboarding {

EKycStepFourLoadFailure::EKycStepFourLoadFailure(const QString& message,
                                                 std::function<void()> onRetry,
                                                 std::function<void()> onBack, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("ekyc_step_four_load_failure"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 8, 0, 8);
    column->setSpacing(12);
    auto* text = new EKycMediumText(message, 14, QFont::Normal, false, Qt::AlignHCenter, this);
    QPalette red = text->palette();
    red.setColor(QPalette::WindowText, ekyc_style::errorRed);
    text->setPalette(red);
    column->addWidget(text);
    auto* row = new QHBoxLayout;
    row->setSpacing(16);
    // With no back action the retry button fills the row alone, and `backButton()` keeps returning
    // null.
    if (onBack) {
        _back = new EKycButtonActionNoBg(kBack, true, std::move(onBack), this);
        _back->setObjectName(QStringLiteral("ekyc_load_failure_back"));
        row->addWidget(_back, 1);
    }
    _retry = new EKycButtonAction(kRetry, true, false, std::move(onRetry), this);
    _retry->setObjectName(QStringLiteral("ekyc_load_failure_retry"));
    row->addWidget(_retry, 1);
    column->addLayout(row);
}

}  // namespace onboarding
