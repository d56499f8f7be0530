// Colours, typefaces and picture paths that the shared form components agree on, so that every
// screen built from them has the same look.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <optional>

namespace onboarding::ekyc_style {

// The host's brand colour (green when the host sent none or a malformed one).
QColor brandColor();
// The logo's address from the host's settings (empty when there is none) and its
// width-to-height ratio when the host gave one.
QString logo();
std::optional<double> logoRatio();

inline const QColor errorRed{0xE1, 0x07, 0x00};
inline const QColor disabledGrey = QColor::fromRgba(0x4CC4C4C4);
inline const QColor mutedGrey{0x6D, 0x76, 0x7E};
inline const QColor mediumGrey{0x5F, 0x66, 0x6D};
inline const QColor lightGrey{0x9A, 0xA0, 0xA6};
inline const QColor fieldFill{0xF2, 0xF3, 0xF5};
inline const QColor normalText{0x33, 0x33, 0x33};
inline const QColor darkText{0x1B, 0x1F, 0x24};

// A typeface of the module ("svn_gilroy_medium", …) at a pixel size; when the typeface is not
// installed the text falls back to a face that draws every Vietnamese diacritic.
QFont font(const QString& family, qreal pixelSize, QFont::Weight weight = QFont::Normal,
           bool italic = false);

inline QFont medium(qreal pixelSize, QFont::Weight weight = QFont::Normal, bool italic = false) {
    return font(QStringLiteral("svn_gilroy_medium"), pixelSize, weight, italic);
}

// The file of a picture named as the module names its assets ("assets/images/ic_back.png",
// "./assets/images/ic_radio.png").
QString assetPath(const QString& assetName);

}  // namespace onboarding::ekyc_style
