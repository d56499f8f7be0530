// Step three's explanation of the face video, route "/step_three_liveeness_instruction": what
// to do in front of the camera, an animated picture of a head turn, and "Bắt đầu" to the
// recording page. The step header's back arrow goes back to the step-three introduction.
#pragma once

#include <QWidget>

class QSvgWidget;

namespace onboarding {

class EKycButtonAction;
class EKycStepIndicator;

class EKycStepThreeLivenessInstruction : public QWidget {
    Q_OBJECT

public:
    explicit EKycStepThreeLivenessInstruction(QWidget* parent = nullptr);

    EKycButtonAction* startButton() const { return _start; }
    EKycStepIndicator* stepIndicator() const { return _indicator; }
    QSvgWidget* picture() const { return _picture; }

    // The back arrow: back to the introduction if it is in the history, else replaced by it.
    void onBack();

private:
    EKycStepIndicator* _indicator = nullptr;
    QSvgWidget* _picture = nullptr;
    EKycButtonAction* _start = nullptr;
};

}  // namespace onboarding
