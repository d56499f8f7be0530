/*
 * Parses an upload answer body as a JSON object into the front or back record. It derives the
 * refusal flag and message from that record's status. It returns none when parsing or decoding
 * throws DecodeError.
 */
#include "step_three/card_answer_reading.h"

namespace onboarding {

std::optional<CardAnswerReading> readCardAnswer(bool front, const QByteArray& body) {
    CardAnswerReading reading;
    try {
        const Json json = parseJsonObject(body);
        if (front) {
            reading.front = CaptureFrontResponseModel::fromJson(json);
        } else {
            reading.back = CaptureBackResponseModel::fromJson(json);
        }
    } catch (const DecodeError&) {
        return std::nullopt;
    }
    // Reached only after a successful decode, so the side's optional is set and the dereference
    // below is valid.
    if (front) {
        reading.refused = reading.front->status.toUpper() == QLatin1String("FAIL");
        reading.message = reading.front->message;
    } else {
        reading.refused = reading.back->status == QLatin1String("FAIL");
        reading.message = reading.back->message;
    }
    return reading;
}

}  // namespace onboarding
