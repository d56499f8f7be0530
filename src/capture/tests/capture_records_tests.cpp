// The capture mode's records on their own: the three result messages byte for byte and the
// card-side answer's decoding rules.
#include <gtest/gtest.h>

#include "apis/models/response/capture_id_model.h"
#include "capture/capture_host.h"
#include "capture/capture_result_message.h"

namespace onboarding {
namespace {

TEST(CaptureResultMessage, ThreeVariantsInTheirOrderWithAnswersEmbedded) {
    // Key order, escapes and non-ASCII text of the answers survive; they are never quoted.
    const QByteArray front = R"({"statusCode": 0, "b": 1, "a": "Nguyễn \"A\"", "n": null})";
    const QByteArray back = R"({"statusCode":5,"statusMessage":"FAIL"})";
    EXPECT_EQ(frontCaptureResult("/tmp/x/front.jpg", front).toStdString(),
              R"({"capture":{"front":"/tmp/x/front.jpg","back":""},)"
              R"("liveness":{"video":"","image":""},"screen_id":"/capture_front_id",)"
              R"("data":{"front":{"statusCode":0,"b":1,"a":"Nguyễn \"A\"","n":null},)"
              R"("back":null,"liveness":null}})");
    EXPECT_EQ(backCaptureResult("/f.jpg", front, "/b.jpg", back).toStdString(),
              R"({"capture":{"front":"/f.jpg","back":"/b.jpg"},)"
              R"("liveness":{"video":"","image":""},"screen_id":"/capture_back_id",)"
              R"("data":{"front":{"statusCode":0,"b":1,"a":"Nguyễn \"A\"","n":null},)"
              R"("back":{"statusCode":5,"statusMessage":"FAIL"},"liveness":null}})");
    EXPECT_EQ(
        livenessCaptureResult("/v.mp4", "/liveness.jpg", R"({"statusCode":-1})").toStdString(),
        R"({"capture":{"front":"","back":""},"screen_id":"/capture_liveness",)"
        R"("liveness":{"video":"/v.mp4","image":"/liveness.jpg"},)"
        R"("data":{"front":null,"back":null,"liveness":{"statusCode":-1}}})");
    EXPECT_THROW(frontCaptureResult("/f.jpg", "<html>"), DecodeError);
}

TEST(CaptureIDModel, DecodesStrictlyAndOnlyAPresentZeroAccepts) {
    struct Case {
        const char* body;
        bool decodes;
        bool accepted;  // with HTTP 200
    };
    const Case cases[] = {
        {R"({"statusCode":0,"cifNo":"C1"})", true, true},
        {R"({"statusCode":null})", true, false},
        {R"({})", true, false},
        {R"({"statusCode":3})", true, false},
        {R"({"statusCode":"0"})", false, false},
        {R"({"statusCode":0.5})", false, false},
        {R"({"statusCode":0,"errorType":7})", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        const Json json = parseJsonObject(c.body);
        if (c.decodes) {
            EXPECT_NO_THROW(CaptureFrontIDModel::fromJson(json));
            EXPECT_NO_THROW(CaptureBackIDModel::fromJson(json));
        } else {
            EXPECT_THROW(CaptureFrontIDModel::fromJson(json), DecodeError);
        }
        EXPECT_EQ(isAcceptedCardAnswer(200, json), c.accepted);
        EXPECT_FALSE(isAcceptedCardAnswer(500, json));
    }
    const CaptureFrontIDModel model =
        CaptureFrontIDModel::fromJson(parseJsonObject(R"({"cifNo":"C1","statusCode":2})"));
    EXPECT_EQ(toCompactText(model.toJson()).toStdString(),
              R"({"errorType":"","errorDetail":"","statusCode":2,"statusMessage":"",)"
              R"("statusMessageKey":"","cifNo":"C1"})");
}

}  // namespace
}  // namespace onboarding
