// How step three reads the onboarding service's answer to a card side's upload: the side's
// record, and whether the service refused the picture. The answer comes from outside, so this
// is a function of its own, which the tests and the fuzz target call as the model does.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

#include "apis/models/response/capture_back_response_model.h"
#include "apis/models/response/capture_front_response_model.h"

namespace onboarding {

struct CardAnswerReading {
    // The record of the side that was read; the other stays none.
    std::optional<CaptureFrontResponseModel> front;
    std::optional<CaptureBackResponseModel> back;
    // "FAIL": on the front in any letter case, on the back exactly.
    bool refused = false;
    QString message;
};

// None when the body is not the side's answer record.
std::optional<CardAnswerReading> readCardAnswer(bool front, const QByteArray& body);

}  // namespace onboarding
