// Hostile answers to step three's uploads: the onboarding service's answers to a card side
// (front and back) and to the liveness video, read as the state model and the page read them.
// Each is read or refused, never crashes, and keeps its promises: a card answer gives the
// record of its own side only, and only an HTTP 200 answer can accept a video.
#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "step_three/card_answer_reading.h"
#include "step_three/liveness_video_upload.h"

namespace {

using namespace onboarding;

void require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray body(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    for (const bool front : {true, false}) {
        if (const auto reading = readCardAnswer(front, body)) {
            require(reading->front.has_value() == front);
            require(reading->back.has_value() == !front);
        }
    }
    for (const int status : {200, 500}) {
        HttpAnswer answer;
        answer.statusCode = status;
        answer.body = body;
        const LivenessUploadOutcome outcome = judgeLivenessAnswer(answer);
        require(outcome.kind != LivenessUploadOutcome::Kind::accepted || status == 200);
        require(outcome.kind != LivenessUploadOutcome::Kind::unreadable);
    }
    return 0;
}
