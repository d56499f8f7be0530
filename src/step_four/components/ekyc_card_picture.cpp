#include "step_four/components/ekyc_card_picture.h"

#include <QCache>
#include <QPainter>
#include <QPainterPath>
#include <QUrl>
#include <QUrlQuery>

#include "apis/api_helper.h"
#include "apis/http_exchange.h"
#include "apis/log_masking.h"
#include "apis/upload_request.h"
#include "helpers/bounded_picture.h"
#include "helpers/console_log.h"

namespace onboarding {
namespace {

// The pictures already fetched in this run, by address, as the card frame shows them: the card
// views are made afresh at every rebuild of the services screen, and each would otherwise fetch
// its picture again (or a picture refused, again). Bounded by their bytes; the least used go
// first.
constexpr int kKeptPicturesKiB = static_cast<int>(EKycCardPicture::kKeptPictureBytes / 1024);

QCache<QString, QImage>& fetchedPictures() {
    static QCache<QString, QImage> pictures(kKeptPicturesKiB);
    return pictures;
}

// The picture covers the frame, cut at the sides.
constexpr Qt::AspectRatioMode kCardFit = Qt::KeepAspectRatioByExpanding;

int costInKiB(const QImage& image) {
    return static_cast<int>(std::max<qsizetype>(1, image.sizeInBytes() / 1024));
}

}  // namespace

QImage decodeCardPicture(const QByteArray& body, const QSize& frame) {
    return decodeBoundedPicture(body, frame, kCardFit).image;
}

void EKycCardPicture::forgetFetchedPictures() {
    fetchedPictures().clear();
}

qsizetype EKycCardPicture::keptPictureBytes() {
    qsizetype bytes = 0;
    for (const QString& address : fetchedPictures().keys()) {
        bytes += fetchedPictures().object(address)->sizeInBytes();
    }
    return bytes;
}

QString cardPictureUrl(const QString& baseUrl, const QString& fileName) {
    return baseUrl + QStringLiteral("user-api/lead-auth/public/api/card/images?fileName=") +
           QString::fromLatin1(QUrl::toPercentEncoding(fileName));
}

EKycCardPicture::EKycCardPicture(const QString& imageUrl, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ekyc_card_picture"));
    setFixedSize(kWidth, kHeight);
    if (!imageUrl.isEmpty()) {
        load(imageUrl);
    }
}

void EKycCardPicture::load(const QString& imageUrl) {
    _imageUrl = imageUrl;
    _image = QImage();
    _state = State::loading;
    update();
    const int attempt = ++_attempt;
    if (const QImage* fetched = fetchedPictures().object(imageUrl)) {
        _image = *fetched;
        _state = _image.isNull() ? State::unavailable : State::shown;
        emit stateChanged();
        return;
    }
    const QUrl address(imageUrl);
    if (!address.isValid() || address.scheme() != QLatin1String("https")) {
        _state = State::unavailable;
        emit stateChanged();
        return;
    }
    // The exchange lives with this widget: a picture that comes after the widget has gone, or
    // after it was asked for another address, is dropped.
    HttpExchange::start(
        this, HttpExchange::Verb::get,
        makeRequest(imageUrl, ApiHelper().getHeader(), QStringLiteral("application/json")),
        std::nullopt, {.whole = ApiHelper::kJsonTimeout},
        [this, attempt](HttpExchange::Outcome outcome, HttpAnswer answer, QString) {
            if (attempt != _attempt) {
                return;
            }
            if (outcome != HttpExchange::Outcome::answered || answer.statusCode != 200) {
                show(QImage());
                return;
            }
            decode(attempt, std::move(answer.body));
        });
}

void EKycCardPicture::decode(int attempt, QByteArray body) {
    const qreal ratio = std::clamp(devicePixelRatioF(), 1.0, kLargestPictureDensity);
    const QSize frame = (QSizeF(kWidth, kHeight) * ratio).toSize();
    // A picture decoded after the widget has gone is dropped with it, and one decoded after it
    // was asked for another address is ignored.
    decodeBoundedPictureInBackground(
        this, std::move(body), frame, kCardFit, [this, attempt](const BoundedPicture& picture) {
            if (attempt != _attempt) {
                return;
            }
            if (picture.image.isNull()) {
                consoleLog(QStringLiteral("Card picture not shown: ") + maskedAddress(_imageUrl));
            }
            // A refusal is kept too: the same address would send the same picture again.
            fetchedPictures().insert(_imageUrl, new QImage(picture.image),
                                     costInKiB(picture.image));
            show(picture.image);
        });
}

void EKycCardPicture::show(const QImage& image) {
    _image = image;
    _state = image.isNull() ? State::unavailable : State::shown;
    update();
    emit stateChanged();
}

void EKycCardPicture::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath rounded;
    rounded.addRoundedRect(card, 8, 8);
    if (_state == State::shown) {
        painter.setClipPath(rounded);
        const QSize fitted = _image.size().scaled(size(), Qt::KeepAspectRatioByExpanding);
        const QRect target(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2),
                           fitted);
        painter.drawImage(target, _image);
        return;
    }
    // The placeholder: a pale card with its chip and number stripes.
    painter.setPen(QPen(QColor(0xD9, 0xDD, 0xE1), 1));
    painter.setBrush(QColor(0xF0, 0xF2, 0xF4));
    painter.drawPath(rounded);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xD9, 0xDD, 0xE1));
    painter.drawRoundedRect(QRectF(16, 30, 26, 20), 4, 4);
    painter.drawRoundedRect(QRectF(16, 64, 90, 8), 4, 4);
    painter.drawRoundedRect(QRectF(16, 78, 56, 8), 4, 4);
    if (_state == State::unavailable) {
        // A struck-out picture frame tells a missing picture from one still on its way.
        const QRectF frame(width() - 46, 18, 28, 22);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(QColor(0xB8, 0xBE, 0xC4), 2));
        painter.drawRoundedRect(frame, 3, 3);
        painter.drawLine(frame.topLeft() + QPointF(2, 2), frame.bottomRight() - QPointF(2, 2));
    }
}

}  // namespace onboarding
