/*
 * Sets up a wrapping grey label in the module's medium face; whatever horizontal alignment the
 * caller gives is joined with vertical centring.
 */
#include "components/ekyc_medium_text.h"

#include "components/ekyc_style.h"

namespace onboarding {

EKycMediumText::EKycMediumText(const QString& text, qreal fontSize, QFont::Weight fontWeight,
                               bool italic, Qt::Alignment textAlign, QWidget* parent)
    : WholeMarksLabel(text, parent) {
    setFont(ekyc_style::medium(fontSize, fontWeight, italic));
    setAlignment(textAlign | Qt::AlignVCenter);
    setWordWrap(true);
    QPalette p = palette();
    p.setColor(QPalette::WindowText, ekyc_style::mediumGrey);
    setPalette(p);
}

}  // namespace onboarding
