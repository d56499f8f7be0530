// The part of a card side's upload that front and back share: scale, encode and write the
// picture, send it to the Tarsk service and read the answer. Each side builds its own result
// message and moves on by itself.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include "apis/models/json_fields.h"

namespace onboarding {

struct CardSideAnswer {
    int httpStatus = 0;
    QByteArray text;  // the body, valid UTF-8
    Json object;      // the body decoded, a JSON object
};

struct CardSideUpload {
    QString fixedName;  // "/front.jpg"
    QString parseType;  // "LegalIdFront"
    QString partName;   // "front"
    QString logLine;    // logged before the answer text
};

// The Tarsk service's answer to a card side, read: none, with `error` set (for the log, it
// quotes nothing of the body), when its body is not a JSON object.
std::optional<CardSideAnswer> readCardSideAnswer(int httpStatus, const QByteArray& body,
                                                 QString* error);

// The scaled picture, as the service wants it (at least 480 wide, or else 480 high).
QImage uploadPicture(const QImage& picture);

// Writes `jpeg` and sends it. `written` runs once the file is in place (with its path);
// `failed` gets the toast text of a local failure; `answered` gets a readable answer. None runs
// after `owner` has gone; the client's own toasts show on `screen` while it is shown.
void sendCardSide(QObject* owner, QWidget* screen, const CardSideUpload& side,
                  const QByteArray& jpeg, std::function<void(const QString& path)> written,
                  std::function<void(const QString& path, CardSideAnswer)> answered,
                  std::function<void(const QString& failure)> failed);

}  // namespace onboarding
