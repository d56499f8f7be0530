// What a step-four screen shows in place of its data when a load failed: the reason, a retry
// and the way back, so that the customer is never left under a veil or a spinner that never
// ends.
#pragma once

#include <QWidget>
#include <functional>

namespace onboarding {

class EKycButtonAction;
class EKycButtonActionNoBg;

class EKycStepFourLoadFailure : public QWidget {
    Q_OBJECT

public:
    static inline const QString kMessage =
        QStringLiteral("Không tải được thông tin, vui lòng thử lại");
    static inline const QString kRetry = QStringLiteral("Thử lại");
    static inline const QString kBack = QStringLiteral("Quay lại");

    // `onBack` empty: no way back offered (a part of the page that fails inside a screen that
    // has its own back action).
    EKycStepFourLoadFailure(const QString& message, std::function<void()> onRetry,
                            std::function<void()> onBack, QWidget* parent = nullptr);

    EKycButtonAction* retryButton() const { return _retry; }
    EKycButtonActionNoBg* backButton() const { return _back; }

private:
    EKycButtonAction* _retry;
    EKycButtonActionNoBg* _back = nullptr;
};

}  // namespace onboarding
