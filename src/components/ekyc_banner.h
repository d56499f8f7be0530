// The partner's logo across the top of a step screen, loaded from the address in the host's
// settings through the service clients' exchange (its certificate authorities, redirect rule,
// time limit and size limit), and decoded off the UI loop within the bounds of
// helpers/bounded_picture.h: a file declaring a huge picture is refused unread.
#pragma once

#include <QPixmap>
#include <QPointer>
#include <QWidget>

namespace onboarding {

class EKycBanner : public QWidget {
    Q_OBJECT

public:
    // A height of 0 means: as high as the logo is when it fills the screen's width.
    explicit EKycBanner(qreal height = 0, QWidget* parent = nullptr);
    ~EKycBanner() override;

    // The height for a screen of the given width with the current settings.
    static qreal computedHeight(qreal height, qreal screenWidth);

    // A logo is a small picture; an answer past this is no logo.
    static constexpr qint64 kLogoSizeLimit = 4 * 1024 * 1024;

    bool hasLogo() const { return !_logo.isNull(); }
    // While the logo is on its way or being decoded; false once it is shown or cannot be.
    bool isLoadingLogo() const { return _loadingLogo; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void updateHeight();
    void load(const QString& address);
    // The size past which the logo is kept smaller.
    QSize largestLogo() const;

    qreal _height;
    QPixmap _logo;
    bool _loadingLogo = false;
    QPointer<QWidget> _watchedWindow;
};

}  // namespace onboarding
