/*
 * Gives the capture mode's own messages in Vietnamese or English, based on the configured
 * language; each text function passes its two versions to pick.
 */
#include "capture/capture_texts.h"

#include "helpers/app_config.h"

namespace onboarding::capture_texts {

// English only when a language is set and it is exactly "en"; an unset language or any other value
// gives Vietnamese.
bool english() {
    const OptionalText& language = AppConfig::instance().language();
    return language && *language == QLatin1String("en");
}

QString pictureNotSaved() {
    return pick(QStringLiteral("Không lưu được ảnh để gửi đi"),
                QStringLiteral("The picture could not be saved for sending"));
}

QString pictureNotRead() {
    return pick(QStringLiteral("Không đọc được ảnh để gửi đi"),
                QStringLiteral("The picture could not be read for sending"));
}

QString videoNotRead() {
    return pick(QStringLiteral("Không đọc được video để gửi đi"),
                QStringLiteral("The video could not be read for sending"));
}

QString answerNotRead() {
    return pick(QStringLiteral("Không đọc được kết quả của dịch vụ"),
                QStringLiteral("The service's answer could not be read"));
}

// The text asks for another press because a press after a failed exchange asks the host for the
// settings again.
QString settingsFailed() {
    return pick(QStringLiteral("Không nhận được cấu hình dịch vụ, bấm chụp để thử lại"),
                QStringLiteral("The service settings did not arrive; press capture to try again"));
}

QString noCamera() {
    return pick(QStringLiteral("Không tìm thấy camera"), QStringLiteral("No camera was found"));
}

}  // namespace onboarding::capture_texts
