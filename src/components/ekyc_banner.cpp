/*
 * Draws the module's logo strip, a fixed-height widget. Its height is either given or derived from
 * the width of its window (or of the primary screen) and the logo's ratio. It follows its window's
 * resizes through an event filter set up when shown. The logo is fetched from the style's address
 * over HTTP with a size and time limit, decoded in the background to at most the screen's pixel
 * size, cached by address, and drawn scaled to fit above a bottom gap.
 */
#include "components/ekyc_banner.h"

#include <QEvent>
#include <QGuiApplication>
#include <QHash>
#include <QPainter>
#include <QScopeGuard>
#include <QScreen>
#include <algorithm>

#include "apis/http_exchange.h"
#include "components/ekyc_style.h"
#include "helpers/bounded_picture.h"
#include "helpers/console_log.h"

namespace onboarding {

namespace {

constexpr qreal kBottomSpace = 8;
constexpr qreal kDefaultRatio = 3;

constexpr Milliseconds kLogoTimeout{60'000};

// Every screen makes a new banner on each build; a logo that arrived once is drawn at once.
QHash<QString, QPixmap>& loadedLogos() {
    // The shown code only adds to this table, so a logo that has arrived is never fetched again in
    // the process.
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

// The logo's exchange is a child of the banner: it ends with it.
EKycBanner::~EKycBanner() = default;

qreal EKycBanner::computedHeight(qreal height, qreal screenWidth) {
    // A nonzero given height wins. Otherwise the strip is as high as the logo would be at full
    // width, plus the gap: width 390 with no positive ratio gives 390 / 3 + 8 = 138, and an empty
    // logo address gives 0.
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

QSize EKycBanner::sizeHint() const {
    return {0, height()};
}

void EKycBanner::updateHeight() {
    qreal screenWidth = 0;
    // The window's width is used once the banner sits in one. With neither a window nor a screen
    // the width is 0, which leaves just the 8 px gap when a logo is set.
    if (QWidget* top = window(); top && top != this) {
        screenWidth = top->width();
    } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        screenWidth = screen->geometry().width();
    }
    setFixedHeight(qRound(computedHeight(_height, screenWidth)));
}

void EKycBanner::showEvent(QShowEvent* event) {
    QWidget* top = window();
    // The window can change when the banner is reparented, so the filter moves from the old window
    // to the new one instead of staying on both.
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
    // A cached logo is set without any request, so a banner built again draws it on its first
    // paint.
    if (const auto cached = loadedLogos().constFind(address); cached != loadedLogos().cend()) {
        _logo = *cached;
        return;
    }
    _loadingLogo = true;
    HttpExchange::start(
        this, HttpExchange::Verb::get, QNetworkRequest(QUrl(address)), std::nullopt,
        {.body = kLogoSizeLimit, .whole = kLogoTimeout},
        [this, address](HttpExchange::Outcome outcome, HttpAnswer answer, QString error) {
            // Every early return below clears the loading flag. On success the guard is dismissed
            // and the decode callback clears the flag instead.
            auto ended = qScopeGuard([this] { _loadingLogo = false; });
            if (outcome == HttpExchange::Outcome::timedOut) {
                consoleLog(QStringLiteral("Logo not loaded: timed out"));
                return;
            }
            if (outcome == HttpExchange::Outcome::failed) {
                consoleLog(QStringLiteral("Logo not loaded: ") + error);
                return;
            }
            if (answer.statusCode != 200) {
                consoleLog(QStringLiteral("Logo not loaded: HTTP %1").arg(answer.statusCode));
                return;
            }
            ended.dismiss();
            decodeBoundedPictureInBackground(
                this, std::move(answer.body), largestLogo(), Qt::KeepAspectRatio,
                [this, address](const BoundedPicture& picture) {
                    _loadingLogo = false;
                    if (picture.outcome == BoundedPicture::Outcome::tooLarge) {
                        consoleLog(QStringLiteral("Logo not loaded: too large"));
                        return;
                    }
                    if (picture.image.isNull()) {
                        consoleLog(QStringLiteral("Logo not loaded: not a picture"));
                        return;
                    }
                    _logo = QPixmap::fromImage(picture.image);
                    loadedLogos().insert(address, _logo);
                    update();
                });
        });
}

QSize EKycBanner::largestLogo() const {
    // The banner never draws the logo wider or higher than its screen at the screen's density.
    const QScreen* shown = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!shown) {
        return {kLargestPictureSide, kLargestPictureSide};
    }
    // A 390×844 screen at density 3, with a cap of at least 3, bounds the decoded logo to
    // 1170×2532.
    const qreal ratio = std::clamp(shown->devicePixelRatio(), 1.0, kLargestPictureDensity);
    return (QSizeF(shown->geometry().size()) * ratio).toSize();
}

void EKycBanner::paintEvent(QPaintEvent*) {
    // While the logo loads, or when it cannot be had, the banner stays an empty box.
    if (_logo.isNull()) {
        return;
    }
    // The logo keeps its aspect inside the area above the gap and is centred there: a 300×300 logo
    // in a 390×138 banner is drawn 130×130 at x 130, y 0.
    const QSizeF room(width(), std::max<qreal>(0, height() - kBottomSpace));
    const QSizeF drawn = QSizeF(_logo.size()).scaled(room, Qt::KeepAspectRatio);
    const QRectF target((width() - drawn.width()) / 2, (room.height() - drawn.height()) / 2,
                        drawn.width(), drawn.height());
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(target, _logo, _logo.rect());
}

}  // namespace onboarding
