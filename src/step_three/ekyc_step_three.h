// The first screen of step three, route "/step_three": a picture of the identity card, the
// customer's obligations (the last one links to the bank's general transaction terms) and
// "Bắt đầu", which opens the front-of-card capture.
#pragma once

#include <QWidget>

namespace onboarding {

class EKycButtonAction;
class EKycStepIndicator;
class LinkedParagraph;

class EKycStepThree : public QWidget {
    Q_OBJECT

public:
    static inline const QString kTermsLink = QStringLiteral(" Điều kiện giao dịch chung ");
    static inline const QString kCannotOpenMessage = QStringLiteral("Lỗi không tìm thấy trang web");

    explicit EKycStepThree(QWidget* parent = nullptr);

    EKycButtonAction* startButton() const { return _start; }
    EKycStepIndicator* stepIndicator() const { return _indicator; }
    LinkedParagraph* termsParagraph() const { return _terms; }

    // Asks the platform whether the general terms can be opened and opens them; if not, the
    // plain toast "Lỗi không tìm thấy trang web".
    void openUrl();

private:
    void onBack();

    EKycButtonAction* _start = nullptr;
    EKycStepIndicator* _indicator = nullptr;
    LinkedParagraph* _terms = nullptr;
};

}  // namespace onboarding
