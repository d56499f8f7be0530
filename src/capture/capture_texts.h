// Texts of the capture mode that the shared string table does not hold, in the host's language
// ("en" gives English, anything else Vietnamese, as for the table).
#pragma once

#include <QString>

namespace onboarding::capture_texts {

bool english();
inline QString pick(const QString& vi, const QString& en) {
    return english() ? en : vi;
}

QString pictureNotSaved();
QString pictureNotRead();
QString videoNotRead();
QString answerNotRead();
QString settingsFailed();
QString noCamera();

}  // namespace onboarding::capture_texts
