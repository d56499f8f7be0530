// The partner's logo across the top of a step screen, loaded from the address in the host's
// settings.
#pragma once

#include <QPixmap>
#include <QPointer>
#include <QWidget>

class QNetworkAccessManager;
class QNetworkReply;

namespace onboarding {

class EKycBanner : public QWidget {
    Q_OBJECT

public:
    // A height of 0 means: as high as the logo is when it fills the screen's width.
    explicit EKycBanner(qreal height = 0, QWidget* parent = nullptr);
    ~EKycBanner() override;

    // The height for a screen of the given width with the current settings.
    static qreal computedHeight(qreal height, qreal screenWidth);

    // The logo is fetched with this manager (the one that trusts the service's certificates);
    // without one the banner makes its own.
    static void setNetworkAccessManager(QNetworkAccessManager* manager);

    bool hasLogo() const { return !_logo.isNull(); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void updateHeight();
    void load(const QString& address);

    qreal _height;
    QPixmap _logo;
    QPointer<QNetworkReply> _reply;
    QPointer<QWidget> _watchedWindow;
};

}  // namespace onboarding
