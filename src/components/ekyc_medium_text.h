// One line of grey text in the module's medium typeface; the titles of the form fields and
// most captions of the screens use it.
#pragma once

#include "components/whole_marks_label.h"

namespace onboarding {

class EKycMediumText : public WholeMarksLabel {
    Q_OBJECT

public:
    explicit EKycMediumText(const QString& text, qreal fontSize = 14,
                            QFont::Weight fontWeight = QFont::Normal, bool italic = false,
                            Qt::Alignment textAlign = Qt::AlignLeft, QWidget* parent = nullptr);
};

}  // namespace onboarding
