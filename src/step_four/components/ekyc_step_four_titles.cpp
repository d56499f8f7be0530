/*
 * Builds the fixed rows the step-four screens use: a bold brand-coloured title label, a bullet row
 * of a title with an optional required mark and a bold grey value, and an icon row. The icon row's
 * four subclasses only fix the asset and icon size. Every widget is built once in its constructor
 * and keeps no state beyond the child pointers its accessors return.
 */
#include "step_four/components/ekyc_step_four_titles.h"

#include <QHBoxLayout>

#include "components/ekyc_medium_text.h"
#include "components/ekyc_style.h"
#include "components/fitting_label.h"

namespace onboarding {
namespace {

// The picture is scaled to fit `size` with its aspect kept, while the label is fixed to the full
// `size`. A 16 by 12 picture placed in a 16 by 16 box is therefore centred vertically.
QLabel* iconLabel(const QString& asset, QSize size, QWidget* parent) {
    auto* icon = new QLabel(parent);
    const QPixmap picture(ekyc_style::assetPath(asset));
    icon->setPixmap(picture.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    icon->setFixedSize(size);
    icon->setAlignment(Qt::AlignCenter);
    return icon;
}

}  // namespace

EKycStepFourTitleText::EKycStepFourTitleText(const QString& title, qreal fontSize,
                                             Qt::Alignment textAlign, QWidget* parent)
    : WholeMarksLabel(title, parent) {
    setObjectName(QStringLiteral("ekyc_step_four_title"));
    setFont(ekyc_style::medium(fontSize, QFont::Bold));
    // Vertical centring is always added to the caller's horizontal alignment.
    setAlignment(textAlign | Qt::AlignVCenter);
    setWordWrap(true);
    QPalette p = palette();
    p.setColor(QPalette::WindowText, ekyc_style::brandColor());
    setPalette(p);
}

EKycStepFourTitleContentWithDot::EKycStepFourTitleContentWithDot(const QString& title,
                                                                 const QString& content,
                                                                 bool isRequired, bool hideDot,
                                                                 QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("ekyc_title_content_with_dot"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // `hideDot` drops both the bullet and its 8-unit gap, so the title starts at the left edge and
    // `dot()` returns null.
    if (!hideDot) {
        _dot = new EKycMediumText(QStringLiteral("•"), 14, QFont::Bold, false, Qt::AlignLeft, this);
        _dot->setWordWrap(false);
        row->addWidget(_dot, 0, Qt::AlignTop);
        row->addSpacing(8);
    }
    _title = new EKycMediumText(title, 14, QFont::Normal, false, Qt::AlignLeft, this);
    // The title, bullet and required mark keep one line each with stretch 0. Only the content
    // takes the remaining width, through its stretch of 1.
    _title->setWordWrap(false);
    row->addWidget(_title, 0, Qt::AlignTop);
    // When the field is not required, `requiredMark()` returns null.
    if (isRequired) {
        _required = new EKycMediumText(QStringLiteral(" (*)"), 12, QFont::Normal, false,
                                       Qt::AlignLeft, this);
        _required->setWordWrap(false);
        QPalette red = _required->palette();
        red.setColor(QPalette::WindowText, ekyc_style::errorRed);
        _required->setPalette(red);
        row->addWidget(_required, 0, Qt::AlignTop);
    }
    row->addSpacing(4);
    if (content.contains(QLatin1Char('\n'))) {
        // A content whose lines are given keeps them: on a narrow phone it is drawn smaller
        // rather than wrapped again word by word.
        _content = new FittingLabel(content, ekyc_style::medium(14, QFont::Bold), this);
        QPalette grey = _content->palette();
        grey.setColor(QPalette::WindowText, ekyc_style::mediumGrey);
        _content->setPalette(grey);
        // An ignored horizontal policy lets the row give this label less width than its text asks
        // for, which is what lets it shrink the text instead of pushing the row wider.
        _content->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    } else if (!content.isEmpty()) {
        _content = new EKycMediumText(content, 14, QFont::Bold, false, Qt::AlignLeft, this);
    }
    // With empty content there is no content label: a stretch holds the title at the left, and
    // `contentText()` returns null.
    if (_content) {
        _content->setObjectName(QStringLiteral("ekyc_title_content"));
        row->addWidget(_content, 1, Qt::AlignTop);
    } else {
        row->addStretch(1);
    }
}

EKycStepFourIconTitle::EKycStepFourIconTitle(const QString& iconAsset, QSize iconSize,
                                             const QString& title, const QString& subtitle,
                                             QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("ekyc_icon_title"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    _icon = iconLabel(iconAsset, iconSize, this);
    row->addWidget(_icon, 0, Qt::AlignVCenter);
    row->addSpacing(8);
    _title = new EKycMediumText(title, 14, QFont::Normal, false, Qt::AlignLeft, this);
    // Without a subtitle the title stays plain text and takes the remaining width.
    if (subtitle.isEmpty()) {
        row->addWidget(_title, 1);
        return;
    }
    // Title and italic subtitle flow as one text, so that a narrow screen wraps them together.
    _title->setTextFormat(Qt::RichText);
    // Both parts are HTML-escaped, so any markup characters in the texts show literally. The
    // subtitle follows the title with no space added between them, so any space must be part of
    // the strings.
    _title->setText(title.toHtmlEscaped() + QStringLiteral("<i>") + subtitle.toHtmlEscaped() +
                    QStringLiteral("</i>"));
    row->addWidget(_title, 1);
}

// Each subclass only fixes the icon asset and its box. The pointer, card and person rows pass an
// empty subtitle, so they stay plain text.
EKycStepFourTitleWithPointer::EKycStepFourTitleWithPointer(const QString& title, QWidget* parent)
    : EKycStepFourIconTitle(QStringLiteral("assets/images/ic_point.png"), QSize(14, 10), title, {},
                            parent) {}

EKycStepFourTitleWithHouse::EKycStepFourTitleWithHouse(const QString& title,
                                                       const QString& subtitle, QWidget* parent)
    : EKycStepFourIconTitle(QStringLiteral("assets/images/ic_home.png"), QSize(16, 16), title,
                            subtitle, parent) {}

EKycStepFourTitleWithCard::EKycStepFourTitleWithCard(const QString& title, QWidget* parent)
    : EKycStepFourIconTitle(QStringLiteral("assets/images/ic_credit_card.png"), QSize(16, 12),
                            title, {}, parent) {}

EKycStepFourTitleWithPerson::EKycStepFourTitleWithPerson(const QString& title, QWidget* parent)
    : EKycStepFourIconTitle(QStringLiteral("assets/images/ic_person.png"), QSize(16, 16), title, {},
                            parent) {}

}  // namespace onboarding
