// The zoom hint over the face frame: a picture that keeps growing from 0.7 to full size and
// shrinking back, 700 ms each way, while the recording page is neither recording nor
// uploading. The pulse starts with the first build that shows the hint and keeps running
// while the hint is hidden, so it resumes where it is; it ends with the hint.
#pragma once

#include <QWidget>

class QVariantAnimation;
class QSvgRenderer;

namespace onboarding {

class EKycStepThreeZoomInOutAnim : public QWidget {
    Q_OBJECT

public:
    static constexpr int kHalfPeriodMs = 700;
    static constexpr double kLowerBound = 0.7;
    static constexpr double kUpperBound = 1.0;

    explicit EKycStepThreeZoomInOutAnim(bool isShow, QWidget* parent = nullptr);
    ~EKycStepThreeZoomInOutAnim() override;

    void setShow(bool isShow);
    bool isShow() const { return _isShow; }
    // The pulse (null until the hint was first shown) and its current scale.
    QVariantAnimation* scaleAnimationController() const { return _scaleAnimationController; }
    double scale() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void ensureController();

    bool _isShow;
    QVariantAnimation* _scaleAnimationController = nullptr;
    QSvgRenderer* _picture;
};

}  // namespace onboarding
