/*
 * Judges one card picture per call. A camera frame is converted and, on Android, rotated; a JPEG
 * photo is decoded. Either way the capture window is cropped from it using the shared SdkConfig.
 * The window is classified by the card model, the top score is mapped to a CardValidationClass,
 * and that class is judged against the configured validation step. The callback hears every call
 * exactly once, with a 640x480 picture and a verdict, or with a null image and no class when
 * nothing could be judged.
 */
#include "verification_engine/src/card_validation.h"

#include <QBuffer>
#include <QImageReader>

#include "verification_engine/src/utils/inage_utils.h"
#include "verification_engine/src/utils/util_face.h"

namespace verification_engine {

namespace {

// A passport passes either step. Otherwise the class must be a valid card of the side the step
// asks for.
bool acceptedFor(CardValidationClass result, ValidationStep step) {
    using C = CardValidationClass;
    if (result == C::valid_PASSPORT) {
        return true;
    }
    if (step == ValidationStep::CARDFRONT) {
        return result == C::valid_front_CCCD || result == C::valid_front_CMND ||
               result == C::valid_front_chip;
    }
    return result == C::valid_back_CCCD || result == C::valid_back_CMND ||
           result == C::valid_back_chip;
}

bool isValidCard(CardValidationClass result) {
    using C = CardValidationClass;
    return result == C::valid_front_CCCD || result == C::valid_front_CMND ||
           result == C::valid_front_chip || result == C::valid_back_CCCD ||
           result == C::valid_back_CMND || result == C::valid_back_chip;
}

}  // namespace

// A top score at a position with no class gives none. A valid card of the wrong side becomes
// invalid_SIDE: with step CARDFRONT, valid_back_CMND gives invalid_SIDE and false. Invalid classes
// pass through with false.
std::optional<CardVerdict> cardVerdict(const std::vector<float>& scores, ValidationStep step) {
    const auto result = cardClassAtPosition(maxIndex(scores));
    if (!result) {
        return std::nullopt;
    }
    const bool isValid = acceptedFor(*result, step);
    if (!isValid && isValidCard(*result)) {
        return CardVerdict{CardValidationClass::invalid_SIDE, false};
    }
    return CardVerdict{*result, isValid};
}

// A null config is replaced by a default one. A given config is shared, so changeCamera and the
// caller see the same object.
CardValidation::CardValidation(const EngineEnvironment& env, std::shared_ptr<SdkConfig> config,
                               std::shared_ptr<CardValidationCallBack> callBack)
    : _env(env),
      _validationCallBack(std::move(callBack)),
      _cardLiveness(env),
      _sdkConfig(config ? std::move(config) : std::make_shared<SdkConfig>()) {}

bool CardValidation::validation(CardValidationClass result) const {
    return acceptedFor(result, _sdkConfig->validationStep);
}

void CardValidation::changeCamera(const platform::CameraDescription& camera) {
    _sdkConfig->cameraDescription = camera;
}

QImage CardValidation::windowOfFrame(const platform::CameraImage& frame, const SdkConfig& config,
                                     const platform::PlatformQuery& platform) {
    QImage image = ImageUtils::convertCameraImage(frame);
    // Rotating by the sensor orientation before cropping lets the crop use upright coordinates.
    if (!image.isNull() && platform.isAndroid()) {
        image = ImageUtils::rotateClockwise(image, config.cameraDescription.sensorOrientation);
    }
    return ImageUtils::cropImage(image, config);
}

void CardValidation::detect(const platform::CameraImage& frame) {
    QImage window;
    try {
        window = windowOfFrame(frame, *_sdkConfig, *_env.platform);
    } catch (const std::exception& error) {
        _env.print(std::string("Error while converting the card frame: ") + error.what());
        window = QImage();
    }
    detectImage(window);
}

QImage CardValidation::windowOfPhoto(const QByteArray& jpeg, const SdkConfig& config) {
    QBuffer buffer;
    buffer.setData(jpeg);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "jpeg");
    // Auto-transform applies the photo's stored orientation before cropping.
    reader.setAutoTransform(true);
    const QImage photo = reader.read();
    if (photo.isNull()) {
        throw std::runtime_error("the photo is not a JPEG picture: " +
                                 reader.errorString().toStdString());
    }
    // Converted to RGBA8888 so photos reach cropImage in a single pixel format.
    return ImageUtils::cropImage(photo.convertToFormat(QImage::Format_RGBA8888), config);
}

void CardValidation::detectFromFile(const QString& path) {
    QImage window;
    try {
        window = windowOfPhoto(_env.assets->loadFile(path), *_sdkConfig);
    } catch (const std::exception& error) {
        _env.print(std::string("Error while reading the card photo: ") + error.what());
        window = QImage();
    }
    detectImage(window);
}

void CardValidation::detectImage(const QImage& image) {
    if (image.isNull()) {
        report(QImage(), std::nullopt, false);
        return;
    }
    std::optional<CardVerdict> verdict;
    QImage picture;
    try {
        // No interpreter yet gives no scores, so the verdict stays none and the null report below
        // is sent.
        if (const auto scores = _cardLiveness.predict(image)) {
            verdict = cardVerdict(*scores, _sdkConfig->validationStep);
        }
        if (verdict) {
            // Resized only when a verdict exists; the resized picture is what the callback
            // receives.
            picture = ImageUtils::resize(image, 640, 480);
        }
    } catch (const std::exception& error) {
        _env.print(std::string("Error while classifying the card: ") + error.what());
        verdict.reset();
    }
    // A failed resize is treated like a missing verdict, so the callback never gets a class
    // without a picture.
    if (!verdict || picture.isNull()) {
        report(QImage(), std::nullopt, false);
        return;
    }
    report(picture, verdict->result, verdict->isValid);
}

void CardValidation::report(const QImage& image, std::optional<CardValidationClass> result,
                            bool isValid) {
    if (_validationCallBack) {
        _validationCallBack->takePicture(image, result, isValid);
    }
}

}  // namespace verification_engine
