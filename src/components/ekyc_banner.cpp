#include "components/ekyc_banner.h"

#include <QEvent>
#include <QGuiApplication>
#include <QHash>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QScreen>
#include <QSslConfiguration>

#include "components/ekyc_style.h"
#include "helpers/console_log.h"
#include "helpers/deployment_settings.h"

namespace onboarding {

namespace {

constexpr qreal kBottomSpace = 8;
constexpr qreal kDefaultRatio = 3;

QPointer<QNetworkAccessManager>& sharedManager() {
    static QPointer<QNetworkAccessManager> manager;
    return manager;
}

// Every screen makes a new banner on each build; a logo that arrived once is drawn at once.
QHash<QString, QPixmap>& loadedLogos() {
    static QHash<QString, QPixmap> logos;
    return logos;
}

}  // namespace

EKycBanner::EKycBanner(qreal height, QWidget* parent) : QWidget(parent), _height(height) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TranslucentBackground);
    updateHeight();
    const QString address = ekyc_style::logo();
    if (!address.isEmpty()) {
        load(address);
    }
}

EKycBanner::~EKycBanner() {
    if (_reply) {
        _reply->disconnect(this);
        // A reply that has already failed says so again when aborted.
        if (_reply->isRunning()) {
            _reply->abort();
        }
        _reply->deleteLater();
    }
}

qreal EKycBanner::computedHeight(qreal height, qreal screenWidth) {
    if (height != 0) {
        return height;
    }
    if (ekyc_style::logo().isEmpty()) {
        return 0;
    }
    const std::optional<double> given = ekyc_style::logoRatio();
    const qreal ratio = given && *given > 0 ? *given : kDefaultRatio;
    return screenWidth / ratio + kBottomSpace;
}

void EKycBanner::setNetworkAccessManager(QNetworkAccessManager* manager) {
    sharedManager() = manager;
}

QSize EKycBanner::sizeHint() const {
    return {0, height()};
}

void EKycBanner::updateHeight() {
    qreal screenWidth = 0;
    if (QWidget* top = window(); top && top != this) {
        screenWidth = top->width();
    } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        screenWidth = screen->geometry().width();
    }
    setFixedHeight(qRound(computedHeight(_height, screenWidth)));
}

void EKycBanner::showEvent(QShowEvent* event) {
    QWidget* top = window();
    if (top != this && top != _watchedWindow) {
        if (_watchedWindow) {
            _watchedWindow->removeEventFilter(this);
        }
        _watchedWindow = top;
        top->installEventFilter(this);
    }
    updateHeight();
    QWidget::showEvent(event);
}

bool EKycBanner::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _watchedWindow && event->type() == QEvent::Resize) {
        updateHeight();
    }
    return QWidget::eventFilter(watched, event);
}

void EKycBanner::load(const QString& address) {
    if (const auto cached = loadedLogos().constFind(address); cached != loadedLogos().cend()) {
        _logo = *cached;
        return;
    }
    if (!sharedManager()) {
        sharedManager() = new QNetworkAccessManager(qApp);
    }
    QNetworkRequest request{QUrl(address)};
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setCaCertificates(DeploymentSettings::current().caCertificates());
    request.setSslConfiguration(tls);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    _reply = sharedManager()->get(request);
    connect(_reply, &QNetworkReply::finished, this, [this, reply = _reply.data(), address] {
        reply->deleteLater();
        if (reply->error() != QNetworkReply::NoError) {
            consoleLog(QStringLiteral("Logo not loaded: ") + reply->errorString());
            return;
        }
        QPixmap picture;
        if (!picture.loadFromData(reply->readAll())) {
            consoleLog(QStringLiteral("Logo not loaded: not a picture"));
            return;
        }
        loadedLogos().insert(address, picture);
        _logo = picture;
        update();
    });
}

void EKycBanner::paintEvent(QPaintEvent*) {
    // While the logo loads, or when it cannot be had, the banner stays an empty box.
    if (_logo.isNull()) {
        return;
    }
    const QSizeF room(width(), std::max<qreal>(0, height() - kBottomSpace));
    const QSizeF drawn = QSizeF(_logo.size()).scaled(room, Qt::KeepAspectRatio);
    const QRectF target((width() - drawn.width()) / 2, (room.height() - drawn.height()) / 2,
                        drawn.width(), drawn.height());
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(target, _logo, _logo.rect());
}

}  // namespace onboarding
