// A card product's picture, fetched from the onboarding service through the module's HTTP
// client (the deployment's certificate authorities, a time limit). A drawn card stands in for it
// while it loads and when it cannot be had, so the place never stays blank or spins for ever.
// The picture is decoded off the UI loop, only when the size its file declares is one a card
// frame could use, and kept only as large as the frame shows it.
#pragma once

#include <QImage>
#include <QWidget>

namespace onboarding {

class EKycCardPicture : public QWidget {
    Q_OBJECT

public:
    enum class State { loading, shown, unavailable };

    static constexpr int kWidth = 158;
    static constexpr int kHeight = 100;
    // The pictures kept for the run's later views, at most.
    static constexpr qsizetype kKeptPictureBytes = 8 * 1024 * 1024;

    // `imageUrl` empty: no address yet; the placeholder shows until `load` is called.
    explicit EKycCardPicture(const QString& imageUrl, QWidget* parent = nullptr);

    void load(const QString& imageUrl);
    State state() const { return _state; }
    QString imageUrl() const { return _imageUrl; }
    // The pixels of the picture as kept for the frame; empty while none is shown.
    QSize pictureSize() const { return _image.size(); }

    QSize sizeHint() const override { return {kWidth, kHeight}; }

    // The run keeps the pictures it fetched; tests start each case without them.
    static void forgetFetchedPictures();
    // The bytes of the pictures kept now.
    static qsizetype keptPictureBytes();

signals:
    void stateChanged();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void decode(int attempt, QByteArray body);
    void show(const QImage& image);

    QString _imageUrl;
    QImage _image;
    State _state = State::loading;
    int _attempt = 0;
};

// The picture in `body` as a frame of `frame` pixels shows it, or a null image when the file
// declares too large a size (see bounded_picture.h) or none, or cannot be decoded. Safe to call
// on any thread.
QImage decodeCardPicture(const QByteArray& body, const QSize& frame);

// The address of a catalogue picture under the service's base address; the file name goes in
// as one query value, so that no character of it can change the address's path or query.
QString cardPictureUrl(const QString& baseUrl, const QString& fileName);

}  // namespace onboarding
