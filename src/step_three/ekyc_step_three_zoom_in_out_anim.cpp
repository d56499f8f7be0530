/*
 * Paints a pulsing SVG hint. One looping QVariantAnimation runs from 0 to 1 over two half-periods;
 * scale folds that into a forth-and-back value, eases it and maps it between the lower and upper
 * bounds, and paintEvent draws the picture centred across the width, near the top, at that scale.
 * The animation is made the first time the hint is shown, and hiding never stops it; while hidden,
 * only the repaints are skipped.
 */
#include "step_three/ekyc_step_three_zoom_in_out_anim.h"

#include <QEasingCurve>
#include <QPainter>
#include <QSvgRenderer>
#include <QVariantAnimation>

#include "components/ekyc_style.h"

namespace onboarding {
namespace {

// The picture's width as a share of the screen width.
constexpr double kPictureWidthShare = 0.30;
// The unscaled picture's top edge as a share of the widget height; scaling keeps the centre fixed,
// so the scaled picture grows and shrinks around it.
constexpr double kTopShare = 0.27;

// Fast out, slow in: the standard material curve.
QEasingCurve fastOutSlowIn() {
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.4, 0.0), QPointF(0.2, 1.0), QPointF(1.0, 1.0));
    return curve;
}

}  // namespace

EKycStepThreeZoomInOutAnim::EKycStepThreeZoomInOutAnim(bool isShow, QWidget* parent)
    : QWidget(parent),
      _isShow(isShow),
      _picture(new QSvgRenderer(
          ekyc_style::assetPath(QStringLiteral("./assets/images/zoom_in_zoom_out.svg")), this)) {
    setObjectName(QStringLiteral("ekyc_zoom_hint"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    if (_isShow) {
        ensureController();
    }
}

EKycStepThreeZoomInOutAnim::~EKycStepThreeZoomInOutAnim() = default;

void EKycStepThreeZoomInOutAnim::setShow(bool isShow) {
    if (isShow == _isShow) {
        return;
    }
    _isShow = isShow;
    if (_isShow) {
        ensureController();
    }
    update();
}

void EKycStepThreeZoomInOutAnim::ensureController() {
    if (_scaleAnimationController) {
        return;
    }
    // One run goes forth and back; the curve is applied in both directions, as it is when a
    // controller repeats in reverse.
    _scaleAnimationController = new QVariantAnimation(this);
    _scaleAnimationController->setStartValue(0.0);
    _scaleAnimationController->setEndValue(1.0);
    _scaleAnimationController->setDuration(2 * kHalfPeriodMs);
    // A loop count of -1 repeats without end; the animation is parented to the widget, so it goes
    // when the widget does.
    _scaleAnimationController->setLoopCount(-1);
    connect(_scaleAnimationController, &QVariantAnimation::valueChanged, this, [this] {
        if (_isShow) {
            update();
        }
    });
    _scaleAnimationController->start();
}

double EKycStepThreeZoomInOutAnim::scale() const {
    if (!_scaleAnimationController) {
        return kLowerBound;
    }
    const double run = _scaleAnimationController->currentValue().toDouble();
    // Folds the run into a triangle: a run of 0.25 gives 0.5, 0.5 gives the peak 1, and 0.75 gives
    // 0.5 again.
    const double forth = run < 0.5 ? run * 2 : 2 - run * 2;
    static const QEasingCurve curve = fastOutSlowIn();
    // An eased value of 0.5, for example, gives 0.7 + 0.3 × 0.5 = 0.85.
    return kLowerBound + (kUpperBound - kLowerBound) * curve.valueForProgress(forth);
}

void EKycStepThreeZoomInOutAnim::paintEvent(QPaintEvent*) {
    if (!_isShow || !_picture->isValid()) {
        return;
    }
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QSizeF natural = _picture->defaultSize();
    const double width = this->width() * kPictureWidthShare;
    // The height keeps the SVG's aspect ratio, and max keeps the division from using a zero
    // natural width.
    const double height = width * natural.height() / std::max(1.0, natural.width());
    const QPointF centre(this->width() / 2.0, this->height() * kTopShare + height / 2);
    const double s = scale();
    _picture->render(
        &p, QRectF(centre.x() - width * s / 2, centre.y() - height * s / 2, width * s, height * s));
}

}  // namespace onboarding
