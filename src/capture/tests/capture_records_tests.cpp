// The capture mode's records on their own: the three result messages byte for byte, the
// card-side answer's decoding rules and the host's "init_channel" answer within its sizes.
#include <gtest/gtest.h>

#include "apis/models/response/capture_id_model.h"
#include "capture/capture_host.h"
#include "capture/capture_result_message.h"
#include "capture/init_channel_answer.h"

namespace onboarding {
namespace {

// The front answer arrives with spacing but comes out compact, with its keys in their given order
// and embedded as a JSON value rather than a string; the slots not yet filled are null, and
// capture paths not yet taken are "".
TEST(CaptureResultMessage, ThreeVariantsInTheirOrderWithAnswersEmbedded) {
    // Key order, escapes and non-ASCII text of the answers survive; they are never quoted.
    const QByteArray front = R"({"statusCode": 0, "b": 1, "a": "Nguyễn \"A\"", "n": null})";
    // A failing status is embedded unchanged: the message builder does not judge the answer.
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
    // In the liveness variant "screen_id" comes before "liveness", unlike the other two variants.
    EXPECT_EQ(
        livenessCaptureResult("/v.mp4", "/liveness.jpg", R"({"statusCode":-1})").toStdString(),
        R"({"capture":{"front":"","back":""},"screen_id":"/capture_liveness",)"
        R"("liveness":{"video":"/v.mp4","image":"/liveness.jpg"},)"
        R"("data":{"front":null,"back":null,"liveness":{"statusCode":-1}}})");
    // An answer that is not JSON throws instead of being embedded.
    EXPECT_THROW(frontCaptureResult("/f.jpg", "<html>"), DecodeError);
}

TEST(CaptureIDModel, DecodesStrictlyAndOnlyAPresentZeroAccepts) {
    struct Case {
        const char* body;
        bool decodes;
        bool accepted;  // with HTTP 200
    };
    // Only an integer 0 that is present is accepted; null, missing and non-zero codes decode but
    // are refused, a string "0" or a fraction fails to decode, and a numeric errorType fails to
    // decode yet is still accepted, so acceptance does not depend on the model decoding.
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
        // A non-200 HTTP status is refused whatever the body says.
        EXPECT_FALSE(isAcceptedCardAnswer(500, json));
    }
    // Missing text fields come back as "", and the output follows the model's own key order, so
    // cifNo, given first, is written last.
    const CaptureFrontIDModel model =
        CaptureFrontIDModel::fromJson(parseJsonObject(R"({"cifNo":"C1","statusCode":2})"));
    EXPECT_EQ(toCompactText(model.toJson()).toStdString(),
              R"({"errorType":"","errorDetail":"","statusCode":2,"statusMessage":"",)"
              R"("statusMessageKey":"","cifNo":"C1"})");
}

TEST(InitChannelAnswer, EachSettingIsReadUpToItsLimitAndNoFurther) {
    const auto answer = [](const char* key, const QString& value) {
        return platform::HostAnswer::success(
            QStringLiteral(R"({"%1":"%2"})").arg(QLatin1String(key), value));
    };
    struct Case {
        const char* key;
        qsizetype limit;
    };
    const Case cases[] = {{"tarsk_url", kTarskUrlLimit},
                          {"tarsk_token_key", kTarskTokenLimit},
                          {"tarsk_xcsrf_token", kTarskTokenLimit}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // Exactly the limit in ASCII is accepted; only one key is set, so the sum of the three
        // optional lengths equals that one value's length, with absent ones counting 0.
        const InitChannelReading atLimit =
            readInitChannelAnswer(answer(c.key, QString(c.limit, 'a')));
        ASSERT_TRUE(atLimit.settings);
        const TarskSettings& read = *atLimit.settings;
        EXPECT_EQ(read.url.value_or(QString()).size() + read.tokenKey.value_or(QString()).size() +
                      read.csrfToken.value_or(QString()).size(),
                  c.limit);
        // Counted in bytes of UTF-8: "đ" is two.
        EXPECT_TRUE(readInitChannelAnswer(answer(c.key, QString(c.limit / 2, u'đ'))).settings);
        // Both values go past the limit: with a limit of 10, that is 11 ASCII bytes or 6 two-byte
        // characters (12 bytes).
        for (const QString& past : {QString(c.limit + 1, 'a'), QString(c.limit / 2 + 1, u'đ')}) {
            const InitChannelReading reading = readInitChannelAnswer(answer(c.key, past));
            EXPECT_FALSE(reading.settings);
            // The problem names the key and its limit, but not the value.
            EXPECT_EQ(reading.problem,
                      QStringLiteral("%1 is longer than %2 bytes").arg(c.key).arg(c.limit));
        }
    }
    // A JSON null reads as an absent setting, not as an empty string.
    const InitChannelReading all = readInitChannelAnswer(platform::HostAnswer::success(
        R"({"tarsk_url":"https://t.example/","tarsk_token_key":"K","tarsk_xcsrf_token":null})"));
    ASSERT_TRUE(all.settings);
    EXPECT_EQ(*all.settings, (TarskSettings{"https://t.example/", "K", std::nullopt}));
}

TEST(InitChannelAnswer, AHugeAnswerIsRefusedUnreadWithoutItsContentInTheProblem) {
    // A token of 8 MiB, as a hostile host sends it within its line limit; and a text just past
    // the whole answer's limit made of spacing, which is valid JSON.
    const QString huge = QStringLiteral(R"({"tarsk_token_key":"%1"})").arg(QString(8 << 20, 'S'));
    const QString spaced =
        QStringLiteral(R"({"tarsk_url":"x"%1})").arg(QString(kInitChannelAnswerLimit, ' '));
    // The huge token would also break its own key's limit, yet both texts get the whole-answer
    // message, so the overall size is checked before any key is read.
    for (const QString& text : {huge, spaced}) {
        const InitChannelReading reading =
            readInitChannelAnswer(platform::HostAnswer::success(text));
        EXPECT_FALSE(reading.settings);
        EXPECT_EQ(
            reading.problem,
            QStringLiteral("the settings are longer than %1 bytes").arg(kInitChannelAnswerLimit));
    }
    // Within the whole limit but made of multi-byte characters past it.
    const QString wide =
        QStringLiteral(R"({"tarsk_url":"%1"})").arg(QString(kInitChannelAnswerLimit / 2, u'đ'));
    // Half the limit in two-byte characters, plus the JSON around them, exceeds the limit in bytes
    // although it is shorter in characters.
    EXPECT_FALSE(readInitChannelAnswer(platform::HostAnswer::success(wide)).settings);
}

}  // namespace
}  // namespace onboarding
