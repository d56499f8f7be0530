// Settings record, session store, settings message, analytics payloads, string table and picture
// sizes.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "apis/log_masking.h"
#include "foundation_fixture.h"
#include "helpers/event_helper.h"
#include "helpers/i18n_helper.h"
#include "helpers/image_helpers.h"
#include "helpers/platform_services.h"
#include "platform/host_bridge/fake_host_bridge.h"
#include "splash/set_config_message.h"
#include "test_support/log_capture.h"

namespace onboarding {
namespace {

using platform::HostValue;

// Each case starts from start-up settings, because FoundationTest resets the run-wide records in
// both SetUp and TearDown.
class AppConfigTest : public FoundationTest {};

// A null pointer leaves the colour absent, while an empty text sets it to ""; the table below uses
// both and expects green without a log line for each.
ConfigValues withColor(const char* color) {
    ConfigValues values;
    if (color) {
        values.color = QString::fromUtf8(color);
    }
    return values;
}

// Traced from the table: six hex digits get full alpha, so "#1A2B3C" gives 0xFF1A2B3C, and eight
// digits keep their own alpha ("80FF0000" gives 0x80FF0000). A doubled '#' reads the same as one.
// Lengths other than six or eight ("#12345", "123456789", "") fall back to green silently. Texts
// of the right length that are not plain hex ("GGGGGG", "+1A2B3C7", " 1A2B3C ") also fall back,
// but each writes one error line.
TEST_F(AppConfigTest, BrandColourFromHexTextOrGreen) {
    const QRgb green = AppConfig::fallbackGreen().rgba();
    struct Case {
        const char* color;
        QRgb expected;
        int errorLines;
    } cases[] = {
        {"#1A2B3C", 0xFF1A2B3C, 0},
        {"1a2b3c", 0xFF1A2B3C, 0},
        {"##1A2B3C", 0xFF1A2B3C, 0},
        {"80FF0000", 0x80FF0000, 0},
        {"#12345", green, 0},
        {"123456789", green, 0},
        {"", green, 0},
        {"GGGGGG", green, 1},
        {"+1A2B3C7", green, 1},
        {" 1A2B3C ", green, 1},
        {nullptr, green, 0},
    };
    for (const Case& c : cases) {
        AppConfig::instance().setConfig(withColor(c.color));
        // The capture begins after setConfig, so its dump is not counted. Any error line seen here
        // comes from getColor, which shows the colour text is parsed at each lookup.
        test_support::LogCapture log;
        EXPECT_EQ(AppConfig::instance().getColor().rgba(), c.expected)
            << (c.color ? c.color : "none");
        EXPECT_EQ(log.lines().size(), c.errorLines) << (c.color ? c.color : "none");
    }
}

TEST_F(AppConfigTest, LogoFallsBackToTheDeploymentDefaultUnlessAWebAddress) {
    DeploymentSettings settings;
    settings.defaultLogoUrl = QStringLiteral("https://logo.example/default.png");
    DeploymentSettings::setCurrent(settings);
    const std::pair<OptionalText, QString> cases[] = {
        {std::nullopt, settings.defaultLogoUrl},
        {QString(), settings.defaultLogoUrl},
        {QStringLiteral("HTTPS://logo.example/a.png"), settings.defaultLogoUrl},
        {QStringLiteral("ftp://logo.example/a.png"), settings.defaultLogoUrl},
        {QStringLiteral("http://logo.example/a.png"), QStringLiteral("http://logo.example/a.png")},
        {QStringLiteral("https://logo.example/b.png"),
         QStringLiteral("https://logo.example/b.png")},
    };
    for (const auto& [given, expected] : cases) {
        ConfigValues values;
        values.logo = given;
        AppConfig::instance().setConfig(values);
        EXPECT_EQ(AppConfig::instance().logo(), expected) << given.value_or("none").toStdString();
    }
}

// Split on '\n', the single dump entry has twenty parts: the SET-CONFIG heading, eighteen "
// _name = value;" lines, and a trailing "    ". Unset fields print null. The tarsk address is
// printed, but neither tarsk token appears, although both are still stored.
TEST_F(AppConfigTest, DumpListsEighteenFieldsAndNeverTheTarskTokens) {
    ConfigValues values;
    values.partnerCode = QStringLiteral("PARTNER");
    values.logoRatio = 2.0;
    values.tarskUrl = QStringLiteral("https://tarsk.example/");
    values.tarskTokenKey = QStringLiteral("secret-token-key");
    values.tarskXCsrfToken = QStringLiteral("secret-csrf");
    test_support::LogCapture log;
    AppConfig::instance().setConfig(values);
    // setConfig writes the whole dump as one log entry, not one entry per field.
    ASSERT_EQ(log.lines().size(), 1);
    const QStringList lines = log.lines().first().split('\n');
    ASSERT_EQ(lines.size(), 20);  // heading, eighteen fields, the closing blanks
    EXPECT_EQ(lines[0], "SET-CONFIG");
    // The logo line shows the resolved value, here the deployment default, whereas the unset
    // colour prints null.
    EXPECT_EQ(lines[1], "    _logo = " + DeploymentSettings::current().defaultLogoUrl + ";");
    EXPECT_EQ(lines[2], "    _color = null;");
    EXPECT_EQ(lines[4], "    _partnerCode = PARTNER;");
    EXPECT_EQ(lines[7], "    _logoRatio = 2.0;");
    EXPECT_EQ(lines[8], "    _tarskUrl = https://tarsk.example/;");
    EXPECT_EQ(lines[12], "    _env = null;");
    EXPECT_EQ(lines[18], "    _adjustCreativeName = null;");
    EXPECT_EQ(lines[19], "    ");
    EXPECT_FALSE(log.text().contains("secret"));
    EXPECT_EQ(AppConfig::instance().tarskTokenKey(), QStringLiteral("secret-token-key"));
}

// The host's values can neither break the settings lines nor fill the log: each is escaped
// and cut on its own, and the dump keeps its twenty lines.
TEST_F(AppConfigTest, SettingsLinesEscapeAndCutEachOfTheHostsValues) {
    // setConfigTarsk logs a three-part entry with just the address. The CR LF inside the value is
    // printed as the four characters \r\n, so no second SET-CONFIG line can start.
    test_support::LogCapture log;
    AppConfig::instance().setConfigTarsk(QStringLiteral("https://t/\r\nSET-CONFIG"), {}, {});
    EXPECT_EQ(log.lines(), QStringList{R"(SET-CONFIG
    _tarskUrl = https://t/\r\nSET-CONFIG;
    )"});

    AppConfig::instance().setConfig(withColor("#1A2B3\x1b"));
    log.clear();
    EXPECT_EQ(AppConfig::instance().getColor(), AppConfig::fallbackGreen());
    EXPECT_EQ(log.lines(), QStringList{R"(Invalid radix-16 number: FF1A2B3\u001b)"});

    ConfigValues values;
    // The logo is 10 + 2^20 characters. Its line keeps the first kLoggedSettingLimit characters
    // (the 10-character prefix plus limit−10 A's), then "… [cut: 1048586 bytes in all]", where the
    // count covers the whole value.
    values.logo = "https://l/" + QString(1 << 20, 'A');
    // The newline and the terminal control sequence stay inside the colour line as escapes, so no
    // forged "_env" line appears.
    values.color = QStringLiteral("#112233\n    _env = forged;\x1b[2K");
    values.language = QString(QChar(0x2028)) + QChar(0x85);
    log.clear();
    AppConfig::instance().setConfig(values);
    ASSERT_EQ(log.lines().size(), 1);
    const QStringList lines = log.lines().first().split('\n');
    ASSERT_EQ(lines.size(), 20);
    EXPECT_EQ(lines[1], "    _logo = https://l/" + QString(kLoggedSettingLimit - 10, 'A') +
                            QStringLiteral("… [cut: %1 bytes in all];").arg((1 << 20) + 10));
    EXPECT_EQ(lines[2], R"(    _color = #112233\n    _env = forged;\u001b[2K;)");
    EXPECT_EQ(lines[11], R"(    _language = \u2028\u0085;)");
    // _env still prints null, which confirms that the colour's embedded text made no line of its
    // own.
    EXPECT_EQ(lines[12], "    _env = null;");
}

// The tarsk values belong to the current message: a later setConfig with none of them clears all
// three, and neither token ever reaches the log.
TEST_F(AppConfigTest, TarskSettingsLogOnlyTheAddressAndANewMessageClearsThem) {
    test_support::LogCapture log;
    AppConfig::instance().setConfigTarsk(QStringLiteral("https://tarsk.example/"),
                                         QStringLiteral("secret-key"),
                                         QStringLiteral("secret-csrf"));
    EXPECT_EQ(log.lines(),
              QStringList{"SET-CONFIG\n    _tarskUrl = https://tarsk.example/;\n    "});
    EXPECT_EQ(AppConfig::instance().tarskXCsrfToken(), QStringLiteral("secret-csrf"));
    AppConfig::instance().setConfig({});
    EXPECT_FALSE(AppConfig::instance().tarskUrl());
    EXPECT_FALSE(AppConfig::instance().tarskTokenKey());
    EXPECT_FALSE(log.text().contains("secret"));
}

// A second set overwrites the first. Asking for a different type than the one stored gives none
// rather than a conversion.
TEST_F(AppConfigTest, SessionStoreGivesNoneUntilSetAndForAnotherType) {
    AppData& data = AppData::instance();
    EXPECT_FALSE(data.getValue<QString>(AppData::kJwt));
    data.setValue(AppData::kJwt, QStringLiteral("token-1"));
    data.setValue(AppData::kJwt, QStringLiteral("token-2"));
    EXPECT_EQ(data.getValue<QString>(AppData::kJwt), QStringLiteral("token-2"));
    EXPECT_FALSE(data.getValue<int>(AppData::kJwt));
}

// ---- the settings message ----

struct ParseCase {
    // Label printed when a case fails.
    const char* label;
    HostValue argument;
    // Accepted means a message is present and the error text is empty; both are checked, so a
    // parse can never give a message together with an error.
    bool accepted;
};

// Only a host text holding a JSON object is accepted. Known keys must hold text or null, and null
// counts as absent. logo_ratio is the exception that accepts any type (see the conversion test).
// In the last case, the nesting check skips brackets inside strings, and the escaped quote does
// not end the string early.
TEST(SetConfigMessageTest, RefusesAnythingButAnObjectTextWithTextKeys) {
    const ParseCase cases[] = {
        {"no argument", HostValue(), false},
        {"a map, not a text", HostValue::map({{"screen_id", "/step_one"}}), false},
        {"an integer", HostValue(5), false},
        {"a boolean", HostValue(true), false},
        {"not JSON", HostValue("{screen_id: /step_one"), false},
        {"empty text", HostValue(""), false},
        {"a JSON list", HostValue("[{\"screen_id\":\"/step_one\"}]"), false},
        {"a JSON text", HostValue("\"/step_one\""), false},
        {"colour as a number", HostValue("{\"color\": 123456}"), false},
        {"screen as a boolean", HostValue("{\"screen_id\": true}"), false},
        {"language as an object", HostValue("{\"language\": {\"vi\": 1}}"), false},
        {"token as a list", HostValue("{\"tarsk_token_key\": [\"a\"]}"), false},
        {"an empty object", HostValue("{}"), true},
        {"nulls count as absent", HostValue("{\"color\": null, \"screen_id\": null}"), true},
        {"logo ratio as text", HostValue("{\"logo_ratio\": \"2\"}"), true},
        {"brackets inside a text do not count",
         HostValue("{\"color\": \"" + QString(500, '[') + "\\\"\"}"), true},
    };
    for (const ParseCase& c : cases) {
        const SetConfigParse parsed = parseSetConfigArgument(c.argument);
        EXPECT_EQ(parsed.message.has_value(), c.accepted) << c.label;
        EXPECT_EQ(parsed.error.isEmpty(), c.accepted) << c.label;
    }
}

// Two hundred thousand levels of lists or of objects are refused with an error, not by running out
// of stack. Modest nesting under an unknown key like "extra" is still accepted, so unknown keys
// may hold nested values.
TEST(SetConfigMessageTest, DeepNestingIsRefusedWithoutExhaustingTheStack) {
    const int depth = 200000;
    const QString lists = QString(depth, '[') + QString(depth, ']');
    QString objects;
    for (int i = 0; i < depth; ++i) {
        objects += "{\"a\":";
    }
    objects += "1" + QString(depth, '}');
    for (const QString& text : {lists, objects}) {
        const SetConfigParse parsed = parseSetConfigArgument(HostValue(text));
        EXPECT_FALSE(parsed.message);
        EXPECT_FALSE(parsed.error.isEmpty());
    }
    EXPECT_TRUE(parseSetConfigArgument(HostValue("{\"extra\": [[[{\"a\": []}]]]}")).message);
}

// A JSON number is kept as it is, negatives included. Any other non-null type (text, boolean,
// list, object) gives 1.0. Null or a missing key gives none.
TEST(SetConfigMessageTest, LogoRatioConversion) {
    const std::pair<const char*, std::optional<double>> cases[] = {
        {"{\"logo_ratio\": 2}", 2.0},
        {"{\"logo_ratio\": 2.5}", 2.5},
        {"{\"logo_ratio\": \"2\"}", 1.0},
        {"{\"logo_ratio\": true}", 1.0},
        {"{\"logo_ratio\": [2]}", 1.0},
        {"{\"logo_ratio\": {}}", 1.0},
        {"{\"logo_ratio\": null}", std::nullopt},
        {"{}", std::nullopt},
        {"{\"logo_ratio\": -3}", -3.0},
    };
    for (const auto& [text, expected] : cases) {
        const SetConfigParse parsed = parseSetConfigArgument(HostValue(text));
        ASSERT_TRUE(parsed.message) << text;
        EXPECT_EQ(parsed.message->values.logoRatio, expected) << text;
    }
}

// An empty screen_id sends the message to "/step_one". The loggable text keeps the keys in input
// order, leaves out the tarsk token values, and keeps non-ASCII text as it is rather than escaping
// it.
TEST(SetConfigMessageTest, ReadsEveryKeyTargetRouteAndLogsWithoutTokens) {
    const SetConfigParse parsed = parseSetConfigArgument(HostValue(
        R"({"partner_code":"P","color":"#112233","device_type":"MOBILE","logo":"https://l/x.png",)"
        R"("referral_code":"R","campaign_id":"C","logo_ratio":3,"env":"dev","screen_id":"",)"
        R"("tarsk_url":"https://t/","tarsk_token_key":"KEY-SECRET","tarsk_xcsrf_token":"CSRF-SECRET",)"
        R"("faceIdType":"F","liveness_type":"OPEN_CARD","language":"en","adjustAdid":"a1",)"
        R"("adjustNetworkName":"a2","adjustCampaignName":"a3","adjustTrackerName":"a4",)"
        R"("adjustAdgroupName":"a5","adjustCreativeName":"Tiếng Việt"})"));
    ASSERT_TRUE(parsed.message);
    const ConfigValues& v = parsed.message->values;
    EXPECT_EQ(parsed.message->targetRoute, "/step_one");
    EXPECT_EQ(v.partnerCode, "P");
    EXPECT_EQ(v.color, "#112233");
    EXPECT_EQ(v.env, "dev");
    EXPECT_EQ(v.tarskTokenKey, "KEY-SECRET");
    EXPECT_EQ(v.livenessType, "OPEN_CARD");
    EXPECT_EQ(v.adjustCreativeName, QStringLiteral("Tiếng Việt"));
    EXPECT_EQ(v.logoRatio, 3.0);
    EXPECT_FALSE(parsed.loggableText->contains("SECRET"));
    EXPECT_TRUE(parsed.loggableText->startsWith(R"({"partner_code":"P","color":"#112233")"));
    EXPECT_TRUE(parsed.loggableText->contains(QStringLiteral("Tiếng Việt")));

    // A screen_id that is given and not empty becomes the target route unchanged.
    const SetConfigParse capture =
        parseSetConfigArgument(HostValue(R"({"screen_id":"/capture_liveness"})"));
    EXPECT_EQ(capture.message->targetRoute, "/capture_liveness");
}

// In the loggable text, every string is cut at kLoggedSettingLimit, even inside unknown nested
// keys. The cut mark counts the whole value, here 1048576. Controls and U+2028/U+0085 are escaped,
// and tarsk_token_key is dropped, key and all.
TEST(SetConfigMessageTest, LoggedMessageHasEachTextCutAndItsControlsEscaped) {
    const QString huge(1 << 20, 'A');
    const SetConfigParse parsed = parseSetConfigArgument(
        HostValue(R"({"logo":")" + huge + R"(","extra":{"list":[")" + huge +
                  QStringLiteral(R"("]},"color":"#1\u001b[2K\nSET-CONFIG forged)") + QChar(0x2028) +
                  QChar(0x85) + R"(","tarsk_token_key":"KEY-SECRET","language":"vi"})"));
    ASSERT_TRUE(parsed.message);
    const QString cut = QString(kLoggedSettingLimit, 'A') +
                        QStringLiteral("… [cut: %1 bytes in all]").arg(huge.size());
    EXPECT_EQ(*parsed.loggableText,
              R"({"logo":")" + cut + R"(","extra":{"list":[")" + cut +
                  R"("]},"color":"#1\u001b[2K\nSET-CONFIG forged\u2028\u0085","language":"vi"})");
}

// ---- analytics events ----

class EventHelperTest : public FoundationTest {
protected:
    // The bridge is declared before the scope, so the scope, which holds a pointer to it, is
    // destroyed first. Only the bridge service is given; the other two are null.
    platform::FakeHostBridge bridge;
    PlatformServices::Scope services{{&bridge, nullptr, nullptr}};

    // Reads the text argument of the most recent host call; it needs at least one call to have
    // been made.
    QString lastPayload() const { return bridge.calls().back().argument.toText(); }
};

// Each pair becomes a one-key object inside dataArray. Keys are followed by ": ", objects are
// joined by "," with no space, quotes, backslashes and newlines are escaped JSON-style, and
// non-ASCII text is kept raw. Each expected string is also checked to parse as JSON.
TEST_F(EventHelperTest, PayloadLayout) {
    const std::pair<QList<EventKeyValue>, QString> cases[] = {
        {{}, R"({"dataArray": []})"},
        {{{"a", "b"}}, R"({"dataArray": [{"a": "b"}]})"},
        {{{"a", "b"}, {"c", "d"}}, R"({"dataArray": [{"a": "b"},{"c": "d"}]})"},
        {{{"", ""}}, R"({"dataArray": [{"": ""}]})"},
        {{{"say", "he said \"hi\" \\ bye\n"}},
         R"({"dataArray": [{"say": "he said \"hi\" \\ bye\n"}]})"},
        {{{"tên", "Nguyễn"}}, QStringLiteral(R"({"dataArray": [{"tên": "Nguyễn"}]})")},
    };
    for (const auto& [pairs, expected] : cases) {
        EXPECT_EQ(EventHelper::payload(pairs), expected);
        EXPECT_FALSE(QJsonDocument::fromJson(expected.toUtf8()).isNull()) << expected.toStdString();
    }
}

// Every operation makes one call on the "event" channel, with the event name as the method, and
// writes two log lines: "LOG_EVENT" then the payload. registerEvent with an empty key or an empty
// value sends an empty dataArray, while registerEvents keeps an empty pair.
TEST_F(EventHelperTest, EachOperationCallsTheHostAndLogsThePayload) {
    test_support::LogCapture log;
    EventHelper::registerEventOnly("REGISTER_eKYC_OTP");
    EventHelper::registerEvent("REGISTER_VUVEDA_CHOOSE_ACCOUNT", "account", "123");
    EventHelper::registerEvent("E_EMPTY_KEY", "", "123");
    EventHelper::registerEvent("E_EMPTY_VALUE", "key", "");
    EventHelper::registerEvents("E_LIST", {});
    EventHelper::registerEvents("E_LIST2", {{"x", "1"}, {"", ""}});

    ASSERT_EQ(bridge.calls().size(), 6u);
    const char* none = R"({"dataArray": []})";
    const std::pair<const char*, QString> expected[] = {
        {"REGISTER_eKYC_OTP", none},
        {"REGISTER_VUVEDA_CHOOSE_ACCOUNT", R"({"dataArray": [{"account": "123"}]})"},
        {"E_EMPTY_KEY", none},
        {"E_EMPTY_VALUE", none},
        {"E_LIST", none},
        {"E_LIST2", R"({"dataArray": [{"x": "1"},{"": ""}]})"},
    };
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(bridge.calls()[i].channel, "event");
        EXPECT_EQ(bridge.calls()[i].method, expected[i].first);
        EXPECT_EQ(bridge.calls()[i].argument, HostValue(expected[i].second));
        EXPECT_EQ(log.lines()[2 * i], "LOG_EVENT");
        EXPECT_EQ(log.lines()[2 * i + 1], expected[i].second);
    }

    // The host receives the customer's own values; the log, which other apps read, does not.
    EventHelper::registerEvents("REGISTER_eKYC_INFORMATION_CONFIRM",
                                {{"gender", "Female"}, {"test_daoName", "Trần Thị Bình"}});
    EXPECT_EQ(lastPayload(),
              QStringLiteral(
                  R"({"dataArray": [{"gender": "Female"},{"test_daoName": "Trần Thị Bình"}]})"));
    // For this event the log carries a compact form with each value replaced by ***, whereas the
    // earlier events logged their payload exactly as sent.
    EXPECT_EQ(log.lines().back(), R"({"dataArray":[{"gender":"***"},{"test_daoName":"***"}]})");
}

// A refused call and one never answered each still go out once, and nothing is sent again.
TEST_F(EventHelperTest, AHostErrorOrNoAnswerChangesNothing) {
    bridge.setAutoAnswer("event", platform::HostAnswer::error("E", "refused"));
    EventHelper::registerEventOnly("A");
    bridge.clearAutoAnswer("event");
    EventHelper::registerEventOnly("B");  // never answered
    EXPECT_EQ(bridge.calls().size(), 2u);
}

// Parsing the payload back gives the exact original text, tab, quote and backslash included.
TEST_F(EventHelperTest, EscapedValueArrivesIntact) {
    const QString tricky = QStringLiteral("quote \" backslash \\ tab \t end");
    EventHelper::registerEvent("E", "k", tricky);
    const QJsonDocument doc = QJsonDocument::fromJson(lastPayload().toUtf8());
    ASSERT_TRUE(doc.isObject());
    EXPECT_EQ(doc.object()["dataArray"].toArray()[0].toObject()["k"].toString(), tricky);
}

// ---- string table ----

class I18NTest : public FoundationTest {
protected:
    // Replaces the whole settings record with one that sets only the language.
    void setLanguage(OptionalText language) {
        ConfigValues values;
        values.language = std::move(language);
        AppConfig::instance().setConfig(values);
    }
};

// The language is read from the settings at each lookup. With no language, or any value other than
// exactly "en" or "vi" ("fr", "EN", ""), the Vietnamese table is used.
TEST_F(I18NTest, LanguageFromTheSettingsAtEachLookup) {
    EXPECT_EQ(I18NHelper::getString("id_card_front"), QStringLiteral("Mặt trước giấy tờ tùy thân"));
    setLanguage(QStringLiteral("en"));
    EXPECT_EQ(I18NHelper::getString("id_card_front"), "ID Card front");
    setLanguage(QStringLiteral("vi"));
    EXPECT_EQ(I18NHelper::getString("id_card_front"), QStringLiteral("Mặt trước giấy tờ tùy thân"));
    for (const char* other : {"fr", "EN", ""}) {
        setLanguage(QString::fromUtf8(other));
        EXPECT_EQ(I18NHelper::getString("not_found"), QStringLiteral("Không tồn tại")) << other;
    }
}

// Lookup keys are matched exactly. The Vietnamese table holds this key with a trailing space, so
// the key without the space gives empty text, as does an unknown key in English.
TEST_F(I18NTest, KeysAreExactAndUnknownKeysGiveEmptyText) {
    EXPECT_EQ(I18NHelper::getString("capture_liveness_keep_face_still "),
              QStringLiteral("Vui lòng giữ nguyên khuôn mặt"));
    EXPECT_EQ(I18NHelper::getString("capture_liveness_keep_face_still"), QString());
    setLanguage(QStringLiteral("en"));
    EXPECT_EQ(I18NHelper::getString("no_such_key"), QString());
    EXPECT_EQ(I18NHelper::getString("capture_liveness_two_face"),
              "There are more than two faces in the frame");
}

// ---- picture sizes ----

TEST(ImageHelpersTest, ScalesUpToTheMinimumWidthThenHeight) {
    // The aspect ratio is kept while the image grows until both sides reach at least 480. For
    // example, {400,1000} becomes {480,1200}, {640,480} is left as it is, and {333,500} becomes
    // {480,720}, with the fraction dropped. A null image stays null.
    const std::pair<QSize, QSize> cases[] = {
        {{400, 1000}, {480, 1200}}, {{1000, 400}, {1200, 480}}, {{640, 480}, {640, 480}},
        {{300, 300}, {480, 480}},   {{479, 481}, {480, 482}},   {{333, 500}, {480, 720}},
        {{1, 1}, {480, 480}},
    };
    for (const auto& [given, expected] : cases) {
        QImage image(given, QImage::Format_RGB32);
        image.fill(Qt::red);
        EXPECT_EQ(ImageHelpers::resizeImageToMinimumWidthHeight(image).size(), expected)
            << given.width();
    }
    EXPECT_TRUE(ImageHelpers::resizeImageToMinimumWidthHeight(QImage()).isNull());
}

// The orientation is applied before scaling: 1000×400 turned a quarter becomes 400×1000, which
// then scales to 480×1200.
TEST(ImageHelpersTest, TurnsUprightBeforeScaling) {
    // A landscape sensor picture tagged "rotate 90" is a portrait picture once upright.
    QImage image(1000, 400, QImage::Format_RGB32);
    image.fill(Qt::black);
    image.setPixel(0, 0, qRgb(255, 0, 0));  // top left before turning
    const QImage out = ImageHelpers::resizeImageToMinimumWidthHeight(
        image, QImageIOHandler::TransformationRotate90);
    EXPECT_EQ(out.size(), QSize(480, 1200));
    // Turned clockwise, the top-left pixel lands at the top right.
    EXPECT_EQ(out.pixel(out.width() - 1, 0), qRgb(255, 0, 0));
    EXPECT_EQ(out.pixel(0, 0), qRgb(0, 0, 0));
}

}  // namespace
}  // namespace onboarding
