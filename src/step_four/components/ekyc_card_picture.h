// A card product's picture, fetched from the onboarding service through the module's HTTP
// client (the deployment's certificate authorities, a time limit). A drawn card stands in for it
// while it loads and when it cannot be had, so the place never stays blank or spins for ever.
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

    // `imageUrl` empty: no address yet; the placeholder shows until `load` is called.
    explicit EKycCardPicture(const QString& imageUrl, QWidget* parent = nullptr);

    void load(const QString& imageUrl);
    State state() const { return _state; }
    QString imageUrl() const { return _imageUrl; }

    QSize sizeHint() const override { return {kWidth, kHeight}; }

    // The run keeps the pictures it fetched; tests start each case without them.
    static void forgetFetchedPictures();

signals:
    void stateChanged();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString _imageUrl;
    QImage _image;
    State _state = State::loading;
    int _attempt = 0;
};

// The address of a catalogue picture under the service's base address; the file name goes in
// as one query value, so that no character of it can change the address's path or query.
QString cardPictureUrl(const QString& baseUrl, const QString& fileName);

}  // namespace onboarding
