// What the address and branch choosers are made of: a caption over a grey box that names the
// current choice and opens a picker when tapped, and the red line under a box, which keeps its
// height when empty so that boxes side by side stay level.
#pragma once

#include <QLabel>
#include <QPixmap>
#include <QWidget>
#include <functional>

namespace onboarding {

// The text of a box before anything is chosen, and while the data loads.
inline const QString kChooseLabel = QStringLiteral("Chọn ...");
inline const QString kLoadingLabel = QStringLiteral("Đang tải ...");
inline const QString kFieldRequired = QStringLiteral("Vui lòng nhập trường này");

class EKycChooserBox : public QWidget {
    Q_OBJECT

public:
    // `onTap` empty: an inert box (the loading look).
    EKycChooserBox(const QString& label, std::function<void()> onTap, QWidget* parent = nullptr);

    QString label() const { return _label; }
    void setLabel(const QString& label);
    // Whether the box shows its whole label (on its two lines, smaller if need be).
    bool showsWholeLabel() const { return shownLabel().whole; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    struct ShownLabel {
        QFont font;
        QString text;
        bool whole;
    };
    QRect labelRect() const;
    ShownLabel shownLabel() const;

    QString _label;
    std::function<void()> _onTap;
    QPixmap _arrow;
};

// A caption above a box ("Tỉnh/ Thành phố"), in the grey of the form captions.
QLabel* chooserCaption(const QString& text, QWidget* parent);

class EKycChooserErrorLine;
// Two boxes side by side, each under its caption and over its error line, 16 apart, of equal
// width and height.
QLayout* chooserPair(const QString& leftCaption, EKycChooserBox* left,
                     EKycChooserErrorLine* leftError, const QString& rightCaption,
                     EKycChooserBox* right, EKycChooserErrorLine* rightError, int captionGap,
                     QWidget* parent);

// The red line under a box: "Vui lòng nhập trường này" while `shown`, an empty line of the
// same height otherwise.
class EKycChooserErrorLine : public QLabel {
    Q_OBJECT

public:
    explicit EKycChooserErrorLine(bool shown, QWidget* parent = nullptr);
    void setShown(bool shown);
    bool isShown() const { return !text().isEmpty(); }
};

}  // namespace onboarding
