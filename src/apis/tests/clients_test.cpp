// The two service clients and the step calls against the sandbox over real HTTPS.
#include <zlib.h>
#include <QMutex>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

#include "apis/api_helper.h"
#include "apis/api_tarsk_helper.h"
#include "apis/body_inflater.h"
#include "apis/http_exchange.h"
#include "apis/step_four_api.h"
#include "apis/step_one_api.h"
#include "apis/step_two_api.h"
#include "apis/tests/client_fixture.h"
#include "apis/upload_request.h"
#include "components/ekyc_banner.h"
#include "helpers/manual_clock.h"
#include "test_support/raw_answer_server.h"
#include "test_support/road/late_answers.h"

namespace onboarding {
namespace {

using test_support::SandboxFault;
using namespace std::chrono_literals;

// Drives the onboarding and Tarsk clients, the step APIs and the HttpExchange beneath them against
// a local sandbox, plain TCP listeners and a raw-answer server, then checks addresses, header
// order, log lines, toasts, size limits, compression and time-outs. The ApiClients fixture adds
// three helpers: a waited GET straight through HttpExchange, file writing into a per-test
// temporary directory, and a sign-in that leaves a session token in AppData, which the private
// calls need first. ApiTimeouts adds a ManualClock that advance() moves in one-second steps with
// event processing between. QtWarnings collects Qt's warnings while one exchange-failure case
// runs.
const QString kRegister = QStringLiteral("user-api/lead-auth/public/api/register");
const QString kConfirm = QStringLiteral("user-api/lead-auth/public/api/confirmOTP");
const QString kLead42 = QStringLiteral("user-api/lead-auth/private/api/leadInfo");
const QString kFront = QStringLiteral("user-api/lead-auth/private/api/pid/front");
const QString kLiveness = QStringLiteral("user-api/lead-auth/private/api/pid/liveness");
// The Tarsk paths carry their own query, so any base address is joined in front of a path that
// already holds "?".
const QString kTarskFront =
    QStringLiteral("rest/v1/services/parse?parseType=LegalIdFront&faceIdType=");
const QString kTarskVideo = QStringLiteral("rest/v1/services/liveness?action=verify");

// Keeps every name in the map's own order, duplicates included, so comparing with a QStringList
// checks both the set and the order of headers.
QStringList names(const HeaderMap& map) {
    QStringList list;
    for (const auto& [name, value] : map) {
        list << name;
    }
    return list;
}

QString value(const HeaderMap& map, const QString& name) {
    for (const auto& [key, v] : map) {
        if (key == name) {
            return v;
        }
    }
    return QStringLiteral("<absent>");
}

// The names of `wanted` in the order in which they were sent, the client's own extras left out.
QStringList sentInOrder(const test_support::SandboxRequest& request, const QStringList& wanted) {
    // The outer loop walks the wire order and the inner one matches case-insensitively, so the
    // result follows what was sent. Names not in `wanted` are dropped, and a name sent twice
    // appears twice. For example, a registration sent without Authorization gives just the seven
    // anonymous names, even though Authorization is in `wanted`.
    QStringList order;
    for (const QByteArray& name : request.headerNames()) {
        for (const QString& w : wanted) {
            if (QString::fromLatin1(name).compare(w, Qt::CaseInsensitive) == 0) {
                order << w;
            }
        }
    }
    return order;
}

// `data` compressed as gzip (windowBits + 16) or with the zlib wrapping that "deflate" names.
QByteArray compressed(const QByteArray& data, int windowBits) {
    // Zero-initialised so that zalloc, zfree and opaque are null, which makes zlib use its own
    // allocator.
    z_stream z{};
    // Memory level 9 with best compression. windowBits picks the wrapping: MAX_WBITS gives a zlib
    // header, and MAX_WBITS + 16 gives a gzip header and trailer.
    EXPECT_EQ(deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 9, Z_DEFAULT_STRATEGY),
              Z_OK);
    // deflateBound is an upper bound on the output for this input size, so a single deflate call
    // with Z_FINISH has room to end the stream.
    QByteArray out(static_cast<qsizetype>(deflateBound(&z, static_cast<uLong>(data.size()))), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    // EXPECT rather than ASSERT, because a gtest ASSERT cannot return from a function with a
    // value. A failure is recorded and the helper still returns what it has.
    EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    // The buffer was sized to the bound; trimming to total_out leaves only the real stream.
    out.resize(static_cast<qsizetype>(z.total_out));
    deflateEnd(&z);
    return out;
}
QByteArray gzipped(const QByteArray& data) {
    return compressed(data, MAX_WBITS + 16);
}
QByteArray zlibbed(const QByteArray& data) {
    return compressed(data, MAX_WBITS);
}

// Test fixture on top of ClientTest, which supplies the sandbox, screen, log, platform, toasts(),
// await(), waitFor() and freshScreen() used below. It adds a direct waited GET through
// HttpExchange for tests that need the raw outcome, file helpers over a temporary directory, and
// signIn(), which runs the two step-one calls so that private endpoints see a bearer token.
class ApiClients : public ClientTest {
protected:
    struct Ended {
        HttpExchange::Outcome outcome = HttpExchange::Outcome::timedOut;
        HttpAnswer answer;
        QString error;
        // Case-insensitive, first match, and empty when absent, so here a missing header and an
        // empty one read alike.
        QByteArray header(const QByteArray& name) const {
            for (const auto& [key, value] : answer.headers) {
                if (key.compare(name, Qt::CaseInsensitive) == 0) {
                    return value;
                }
            }
            return {};
        }
    };
    // One GET through the exchange with a JSON answer's limits, waited for.
    Ended exchange(const QString& address) {
        // The callback writes into this local by reference; waitFor spins the event loop until it
        // is set or the generous 60000 bound runs out.
        std::optional<Ended> ended;
        // Only .whole is given, so the body limit keeps the struct's default; the
        // compressed-answer test expects that default to behave as kJsonAnswerLimit.
        HttpExchange::start(screen, HttpExchange::Verb::get, QNetworkRequest(QUrl(address)),
                            std::nullopt, {.whole = ApiHelper::kJsonTimeout},
                            [&](HttpExchange::Outcome outcome, HttpAnswer answer, QString error) {
                                ended = Ended{outcome, std::move(answer), std::move(error)};
                            });
        EXPECT_TRUE(waitFor([&] { return ended.has_value(); }, 60000));
        return ended.value_or(Ended{});
    }

    QString writeFile(const QString& name, const QByteArray& content) {
        // The QFile closes when it leaves scope, so the content is on disk before any caller reads
        // the returned path. The path is returned even if opening failed, with the failure
        // recorded by EXPECT_TRUE.
        const QString path = files.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return path;
    }

    // Registers a new application and confirms its first password: the session token is then
    // in AppData, as after step one.
    void signIn(const QString& pid = QStringLiteral("079888777666")) {
        // Order matters: the registration's answer carries sessionToConfirmed, which the
        // confirmation must send back with the sandbox's fixed one-time password. A failed ASSERT
        // here returns from signIn only, not from the calling test.
        Outcome<StepOneResponseModel> registration;
        StepOneApi(screen).stepOneSubmit(QStringLiteral("0909888777"), pid,
                                         QStringLiteral("PARTNER"), {}, {},
                                         registration.callback());
        const auto registered = await(registration);
        ASSERT_TRUE(registered.ok()) << registered.error().message().toStdString();
        Outcome<StepOneConfirmOTPResponseModel> confirmation;
        StepOneApi(screen).stepOneConfirmOtp(
            QStringLiteral("0909888777"), pid, registered.value().data.sessionToConfirmed,
            test_support::SandboxService::kOneTimePassword, QStringLiteral("PARTNER"), {}, {},
            confirmation.callback());
        const auto confirmed = await(confirmation);
        ASSERT_TRUE(confirmed.ok()) << confirmed.error().message().toStdString();
        ASSERT_FALSE(confirmed.value().data.jwt.isEmpty());
        AppData::instance().setValue(AppData::kJwt, confirmed.value().data.jwt);
    }

    // A gtest fixture is built fresh for each test, so each test writes into its own directory,
    // which is removed afterwards.
    QTemporaryDir files;
};

TEST_F(ApiClients, BaseAddressFollowsEnvExactly) {
    DeploymentSettings deployment;
    deployment.productionBaseUrl = QStringLiteral("https://prod.example/");
    deployment.pilotBaseUrl = QStringLiteral("https://pilot.example/");
    deployment.testBaseUrl = QStringLiteral("https://test.example/");
    DeploymentSettings::setCurrent(deployment);
    const std::pair<std::optional<QString>, QString> cases[] = {
        {std::nullopt, "https://prod.example/"}, {"", "https://prod.example/"},
        {"prod", "https://prod.example/"},       {"dev", "https://test.example/"},
        {"pilot", "https://pilot.example/"},     {"DEV", "https://prod.example/"},
        {"staging", "https://prod.example/"},
    };
    for (const auto& [env, expected] : cases) {
        ConfigValues values;
        values.env = env;
        AppConfig::instance().setConfig(values);
        // Each case replaces the whole ConfigValues, so nothing from an earlier case carries over.
        EXPECT_EQ(ApiHelper().getUrl(), expected) << env.value_or("<none>").toStdString();
    }
}

TEST_F(ApiClients, HeaderMapsInTheirOrderWithAndWithoutSessionToken) {
    ConfigValues values;
    values.partnerCode = QStringLiteral("P");
    values.campaignId = QStringLiteral("C");
    values.language = QStringLiteral("en");
    AppConfig::instance().setConfig(values);

    // The two orders differ: with a token, deviceType moves ahead of lang and Authorization comes
    // last. The lists check that order, not just the set.
    const QStringList anonymous{"Content-Type", "clientId", "partnerCode", "campaignCode",
                                "lang",         "channel",  "deviceType"};
    const QStringList signedIn{"Content-Type", "clientId", "partnerCode", "campaignCode",
                               "deviceType",   "lang",     "channel",     "Authorization"};
    EXPECT_EQ(names(ApiHelper().getHeader()), anonymous);
    AppData::instance().setValue(AppData::kJwt, QString());
    // Setting the jwt to an empty string must leave the header map exactly as for an anonymous
    // user.
    EXPECT_EQ(names(ApiHelper().getHeader()), anonymous) << "an empty token is no token";
    AppData::instance().setValue(AppData::kJwt, QStringLiteral("T"));
    const HeaderMap json = ApiHelper().getHeader();
    EXPECT_EQ(names(json), signedIn);
    EXPECT_EQ(value(json, "Authorization"), "Bearer T");
    EXPECT_EQ(value(json, "Content-Type"), "application/json");
    EXPECT_EQ(value(json, "clientId"), "MOBILE_KIRA/ios");
    EXPECT_EQ(value(json, "lang"), "vi");
    EXPECT_EQ(value(json, "deviceType"), "MOBILE");
    // Only Content-Type is checked for the upload map: multipart/form-data, with no boundary at
    // this level.
    EXPECT_EQ(value(ApiHelper().getHeaderFileUPload(), "Content-Type"), "multipart/form-data");

    // Switching the platform changes the clientId suffix. Clearing deviceType shows that an empty
    // config value is sent as an empty header rather than replaced by "MOBILE".
    platform.setOperatingSystem(platform::OperatingSystem::android);
    values.deviceType = QString();
    AppConfig::instance().setConfig(values);
    EXPECT_EQ(value(ApiHelper().getHeader(), "clientId"), "MOBILE_KIRA/android");
    EXPECT_EQ(value(ApiHelper().getHeader(), "deviceType"), "") << "an empty type is sent as is";
}

TEST_F(ApiClients, WireCarriesTheHeadersInOrderAndTheConfirmationsDoubleSlash) {
    signIn();
    // lastRequest returns the sandbox's record of the most recent request to that path; it is
    // empty if none arrived.
    const auto registration = sandbox->lastRequest(kRegister);
    ASSERT_TRUE(registration);
    const QStringList anonymous{"Content-Type", "clientId", "partnerCode", "campaignCode",
                                "lang",         "channel",  "deviceType"};
    // Authorization is listed as wanted but must not appear: the registration goes out before any
    // token exists.
    EXPECT_EQ(sentInOrder(*registration, anonymous + QStringList{"Authorization"}), anonymous);
    EXPECT_EQ(registration->header("Content-Type"), "application/json; charset=utf-8");
    const auto confirmation = sandbox->lastRequest(kConfirm);
    ASSERT_TRUE(confirmation);
    EXPECT_TRUE(confirmation->target.startsWith("/onboarding//user-api/lead-auth/public/api/"))
        << confirmation->target.toStdString();

    Outcome<CardInfoResponseModel> lead;
    StepFourApi(screen).getListCards(lead.callback());
    const auto leadResult = await(lead);
    ASSERT_TRUE(leadResult.ok()) << leadResult.error().message().toStdString();
    const auto get = sandbox->lastRequest("user-api/lead-auth/private/api/cardInfo");
    ASSERT_TRUE(get);
    // On the wire the signed-in order must survive the transport unchanged, Authorization last.
    EXPECT_EQ(sentInOrder(*get, {"Content-Type", "clientId", "partnerCode", "campaignCode",
                                 "deviceType", "lang", "channel", "Authorization"}),
              (QStringList{"Content-Type", "clientId", "partnerCode", "campaignCode", "deviceType",
                           "lang", "channel", "Authorization"}));
    // The header is "Bearer " plus the exact jwt that signIn stored.
    EXPECT_EQ(get->header("Authorization"),
              "Bearer " + AppData::instance().getValue<QString>(AppData::kJwt)->toUtf8());

    Outcome<FinishResponseModel> finish;
    StepFourApi(screen).stepFourConfirmOtp(screen, QStringLiteral("S"), QStringLiteral("000000"),
                                           finish.callback());
    // The result is not checked; only the request body matters here.
    await(finish);
    const auto final = sandbox->lastRequest("user-api/lead-auth/private/api/confirmOTP");
    ASSERT_TRUE(final);
    EXPECT_TRUE(final->target.startsWith("/onboarding//user-api/lead-auth/private/api/"));
    // Field order and compact form are part of the contract: sessionToConfirmed first, then otp.
    EXPECT_EQ(final->body, R"({"sessionToConfirmed":"S","otp":"000000"})");
}

TEST_F(ApiClients, SecretsNeverReachTheLog) {
    ConfigValues values;
    // The Tarsk token and CSRF values are set so that the Tarsk upload below has secrets to leak.
    values.tarskUrl = sandbox->tarskBaseUrl();
    values.tarskTokenKey = QStringLiteral("TARSK-TOKEN-KEY");
    values.tarskXCsrfToken = QStringLiteral("TARSK-CSRF");
    AppConfig::instance().setConfig(values);
    signIn();
    // Read before the other calls, so the exact token can be searched for in the log.
    const QString jwt = *AppData::instance().getValue<QString>(AppData::kJwt);
    const auto registration = sandbox->lastRequest(kRegister);

    Outcome<FinishResponseModel> finish;
    StepFourApi(screen).stepFourConfirmOtp(screen, QStringLiteral("SESSION-FINAL"),
                                           QStringLiteral("654321"), finish.callback());
    await(finish);
    FourPointTwoRequestModel form;
    form.answerQuestion = QStringLiteral("MY-SECRET-ANSWER");
    Outcome<BaseResponseModel> submitted;
    // An empty form apart from answerQuestion, whose value must not be logged.
    StepFourApi(screen).submitFourPointTwo(form, submitted.callback());
    await(submitted);
    Outcome<HttpAnswer> tarsk;
    ApiTarskHelper().upload(screen, kTarskFront, writeFile("f.jpg", "jpeg"), "front",
                            tarsk.callback());
    await(tarsk);

    const QString text = log.join('\n');
    // "Bearer" itself is in the list, so no Authorization header may reach the log in any form,
    // not only the token after it.
    for (const QString& secret :
         {jwt, QStringLiteral("123456"), QStringLiteral("654321"), QStringLiteral("SESSION-FINAL"),
          QStringLiteral("MY-SECRET-ANSWER"), QStringLiteral("TARSK-TOKEN-KEY"),
          QStringLiteral("TARSK-CSRF"), QStringLiteral("Bearer")}) {
        // On failure, only the offending log lines are printed.
        EXPECT_FALSE(text.contains(secret)) << log.filter(secret).join("\n").toStdString();
    }
    // The masked lines are still there, so the masking, not a missing line, hid the values.
    EXPECT_TRUE(
        log.contains(QStringLiteral(R"(API_REQUEST: {"sessionToConfirmed":"***","otp":"***"})")));
    // The jwt from the confirmation's answer is logged masked, as a "***" value.
    EXPECT_TRUE(text.contains(QStringLiteral(R"("jwt":"***")")));
    // Checked last, so a missing registration record does not stop the log checks above.
    ASSERT_TRUE(registration);
}

// Characters that would let a text break its log line or drive the terminal.
bool holdsAControl(const QString& line) {
    // C0 controls below 0x20 (tab, CR, LF and ESC among them), DEL and the C1 range 0x7f–0x9f, and
    // the Unicode line and paragraph separators U+2028 and U+2029.
    return std::any_of(line.begin(), line.end(), [](QChar c) {
        return c.unicode() < 0x20 || (c.unicode() >= 0x7f && c.unicode() <= 0x9f) ||
               c.unicode() == 0x2028 || c.unicode() == 0x2029;
    });
}

// Answers that try to write lines of their own into the log, and a host's address that does.
TEST_F(ApiClients, OutsideTextsCannotWriteLinesOfTheirOwn) {
    ConfigValues values;
    values.tarskUrl = sandbox->tarskBaseUrl();
    AppConfig::instance().setConfig(values);
    log.clear();  // the settings dump keeps its own line breaks
    // JSON, for the POST decodes its answer before logging it: a line break between members,
    // and escapes that decode to controls in the message.
    const QByteArray envelope =
        "{\"status\":\"FAIL\",\r\n\"message\":\"x\\u001b[2K\\nAPI_RESPONSE: forged\"}";
    QByteArray raw = envelope;  // every control byte, then a forged line: no JSON
    // Appending all 32 C0 bytes makes the body invalid JSON, so these answers reach the log raw
    // rather than decoded.
    for (int c = 0; c < 0x20; ++c) {
        raw += char(c);
    }
    // DEL, the UTF-8 forms of a C1 control and of the line separator, then forged lines that
    // imitate the client's own log prefixes.
    raw += "\x7f\xc2\x9b\xe2\x80\xa8\nAPI_RESPONSE: forged\r\n\x1b[2K===> API_RESPONSE: forged";
    for (const QString& path : {kLead42, kFront, kLiveness, kTarskFront, kTarskVideo}) {
        ASSERT_TRUE(sandbox->setFault(path, SandboxFault::answer(200, raw)));
    }
    // The POST gets the JSON envelope, since its answer and message are logged after decoding.
    ASSERT_TRUE(sandbox->setFault(kRegister, SandboxFault::answer(200, envelope)));
    const QString picture = writeFile("f.jpg", "jpeg");
    int done = 0;
    // Counts completions only. The results don't matter here; only what the six calls log does.
    auto count = [&done](const ApiResult<HttpAnswer>&) { ++done; };
    ApiHelper().get(screen, kLead42, count);
    ApiHelper().post(screen, kRegister, QStringLiteral("{}"), count);
    ApiHelper().upload(screen, kFront, picture, "front", count);
    ApiHelper().uploadVideo(screen, picture, count);
    ApiTarskHelper().upload(screen, kTarskFront, picture, "front", count);
    ApiTarskHelper().uploadVideo(screen, kTarskVideo, picture, count);
    // Six calls in flight at once, all with the same file; the wait ends once each has reported.
    ASSERT_TRUE(waitFor([&] { return done == 6; }));

    // Each forged line stays inside the line of the answer that carried it: the five raw
    // answers' lines, the POST's answer line and its message line.
    EXPECT_EQ(log.filter("forged").size(), 7) << log.join('\n').toStdString();
    EXPECT_EQ(log.filter(R"(\u001b[2K)").size(), 7);
    // The POST's message line, with the decoded ESC and line feed written back as escapes, so it
    // stays one line.
    EXPECT_TRUE(log.contains(QStringLiteral(R"(API_RESPONSE: x\u001b[2K\nAPI_RESPONSE: forged)")));
    for (const QString& line : log) {
        EXPECT_FALSE(holdsAControl(line)) << line.toStdString();
    }

    // The host's address: refused before sending when it breaks the line, sent when the
    // characters are ones that an address may carry encoded.
    const std::pair<QString, QStringList> addresses[] = {
        {QStringLiteral("https://tarsk.example/\r\nurl: forged/"),
         {R"(url: https://tarsk.example/\r\nurl: forged/)" + kTarskFront}},
        {sandbox->tarskBaseUrl() + QChar(0x2028) + QChar(0x85) + "x/",
         {R"(url: )" + sandbox->tarskBaseUrl() + R"(\u2028\u0085x/)" + kTarskFront,
          R"(===API_REQUEST upload image: )" + sandbox->tarskBaseUrl() + R"(\u2028\u0085x/)" +
              kTarskFront}},
    };
    for (const auto& [address, lines] : addresses) {
        values.tarskUrl = address;
        // The same values object is reused with only tarskUrl changed, so the earlier settings
        // stay in place.
        AppConfig::instance().setConfig(values);
        log.clear();
        Outcome<HttpAnswer> uploaded;
        ApiTarskHelper().upload(screen, kTarskFront, picture, "front", uploaded.callback());
        await(uploaded);
        // Only the first lines are compared, since later ones depend on how the exchange ends.
        EXPECT_EQ(log.mid(0, lines.size()), lines);
        for (const QString& line : log) {
            EXPECT_FALSE(holdsAControl(line)) << line.toStdString();
        }
    }
}

TEST_F(ApiClients, PostFailureRowsShowTheirToasts) {
    struct Case {
        const char* name;
        SandboxFault fault;
        bool answered;
        QList<ShownToast> toasts;
    };
    // answered says whether the POST's result is ok. Any parseable envelope counts as an answer,
    // even with status 500. Only an exact "FAIL" toasts the envelope's own message; lower-case
    // "fail" shows nothing; a 500 envelope shows the retry message instead. An unreadable body, a
    // non-string message or a dropped connection fails with the retry-later toast.
    const Case cases[] = {
        {"500 with an envelope",
         SandboxFault::answer(500, R"({"status":"FAIL","message":"X"})"),
         true,
         {{ApiHelper::kRetryMessage, true}}},
        {"200 FAIL",
         SandboxFault::answer(200, R"({"status":"FAIL","message":"Sai"})"),
         true,
         {{"Sai", true}}},
        {"200 lower-case fail",
         SandboxFault::answer(200, R"({"status":"fail","message":"x"})"),
         true,
         {}},
        // Without a usable answer the customer hears of it once, as of a time-out.
        {"200 not JSON", SandboxFault::notJson(), false, {{ApiHelper::kRetryLaterMessage, true}}},
        {"500 not JSON",
         SandboxFault::answer(500, "oops", "text/plain"),
         false,
         {{ApiHelper::kRetryLaterMessage, true}}},
        {"envelope with a number",
         SandboxFault::answer(200, R"({"message":5})"),
         false,
         {{ApiHelper::kRetryLaterMessage, true}}},
        {"dropped connection",
         SandboxFault::drop(),
         false,
         {{ApiHelper::kRetryLaterMessage, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshScreen();
        ASSERT_TRUE(sandbox->setFault(kRegister, c.fault));
        Outcome<HttpAnswer> outcome;
        ApiHelper().post(screen, kRegister, QStringLiteral("{}"), outcome.callback());
        const auto result = await(outcome);
        EXPECT_EQ(result.ok(), c.answered);
        EXPECT_EQ(toasts(), c.toasts);
    }
}

TEST_F(ApiClients, GetsAndUploadsWithoutAnAnswerFailWithTheRetryLaterToast) {
    // Held still: no toast closes before it is counted.
    ManualClock clock;
    signIn();
    const QString picture = writeFile("front.jpg", "jpeg");
    struct Case {
        const char* name;
        QString path;
        SandboxFault fault;
        ApiError::Kind error;
    };
    // A JSON list counts as undecodable like non-JSON, so the envelope must be a JSON object.
    // Dropped connections report as transport errors, whether the call was a GET or an upload.
    const Case cases[] = {
        {"get, not JSON", kLead42, SandboxFault::notJson(), ApiError::Kind::decoding},
        {"get, a JSON list", kLead42, SandboxFault::answer(200, "[1,2]"), ApiError::Kind::decoding},
        {"get, dropped", kLead42, SandboxFault::drop(), ApiError::Kind::transport},
        {"upload, dropped", kFront, SandboxFault::drop(), ApiError::Kind::transport},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshScreen();
        ASSERT_TRUE(sandbox->setFault(c.path, c.fault));
        Outcome<HttpAnswer> outcome;
        // kFront is the only upload path in the table; every other path goes through get.
        if (c.path == kFront) {
            ApiHelper().upload(screen, kFront, picture, "front", outcome.callback());
        } else {
            ApiHelper().get(screen, c.path, outcome.callback());
        }
        const auto result = await(outcome);
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error().kind(), c.error);
        EXPECT_EQ(toasts(), (QList<ShownToast>{{ApiHelper::kRetryLaterMessage, true}}));
    }
}

TEST_F(ApiClients, GetToastsTheEnvelopesMessageWhateverTheStatus) {
    ASSERT_TRUE(sandbox->setFault(
        kLead42, SandboxFault::answer(404, R"({"status":"FAIL","message":"Không có"})")));
    Outcome<HttpAnswer> outcome;
    ApiHelper().get(screen, kLead42, outcome.callback());
    const auto result = await(outcome);
    // For a GET, a 404 that carries an envelope is still an answered result, with its status code
    // kept, and its message is toasted.
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result.value().statusCode, 404);
    EXPECT_EQ(toasts(), (QList<ShownToast>{{QStringLiteral("Không có"), true}}));
    // The request line holds the whole address, base plus path.
    EXPECT_EQ(log.first(), "API_REQUEST: " + sandbox->baseUrl() + kLead42);
    EXPECT_TRUE(log.contains("API_RESPONSE: " +
                             QStringLiteral(R"({"status":"FAIL","message":"Không có"})")));
}

TEST_F(ApiClients, StepCallsAddThePlainToastAndFail) {
    // http500 has no envelope to show, so the helper's retry toast comes first and the step call
    // adds the retry-later toast with the second flag false.
    ASSERT_TRUE(sandbox->setFault(kRegister, SandboxFault::http500()));
    Outcome<StepOneResponseModel> outcome;
    StepOneApi(screen).stepOneSubmit("0909888777", "079888777666", "P", {}, {}, outcome.callback());
    const auto result = await(outcome);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().kind(), ApiError::Kind::status);
    EXPECT_EQ(result.error().message(), ApiHelper::kRetryLaterMessage);
    EXPECT_EQ(toasts(), (QList<ShownToast>{{ApiHelper::kRetryMessage, true},
                                           {ApiHelper::kRetryLaterMessage, false}}));

    freshScreen();
    // A field of the wrong JSON type makes the step call fail with a decoding error that names the
    // field's path. Neither the helper nor the step call shows a toast.
    ASSERT_TRUE(sandbox->setFault(kRegister, SandboxFault::wrongJsonType("data.showData")));
    Outcome<StepOneResponseModel> wrong;
    StepOneApi(screen).stepOneSubmit("0909888777", "079888777666", "P", {}, {}, wrong.callback());
    const auto decoded = await(wrong);
    ASSERT_FALSE(decoded.ok());
    EXPECT_EQ(decoded.error().kind(), ApiError::Kind::decoding);
    EXPECT_TRUE(decoded.error().message().contains("data.showData"))
        << decoded.error().message().toStdString();
    EXPECT_TRUE(toasts().isEmpty());
}

TEST_F(ApiClients, EveryStepCallDecodesTheSandboxsAnswer) {
    signIn();
    int completed = 0;
    QStringList finished;
    // Makes one generic callback per name, so one helper serves calls with different result types.
    // Each records its name, so a stalled wait prints which ones did finish.
    auto expectOk = [&](const char* name) {
        return [&completed, &finished, name](const auto& result) {
            finished << name;
            EXPECT_TRUE(result.ok()) << name << ": " << result.error().message().toStdString();
            ++completed;
        };
    };
    // The saved forms first: the lead reads answer from what they hold.
    StepFourApi four(screen);
    FourPointOneRequestModel one;
    one.gender = "0";
    one.uses = "OTHER";
    one.isUseCurAddress = true;
    one.residential.province = QStringLiteral("Hà Nội");
    one.residential.provinceCode = "01";
    one.residential.district = QStringLiteral("Quận Hoàn Kiếm");
    one.residential.districtCode = "002";
    one.residential.ward = QStringLiteral("Phường Hàng Trống");
    one.residential.wardCode = "00037";
    one.residential.detail = QStringLiteral("Số 12");
    four.submitFourPointOne(one, expectOk("form 4.1"));
    four.submitFourPointTwo(FourPointTwoRequestModel{}, expectOk("form 4.2"));
    // The lead reads below depend on these saves, so both must finish before the reads start.
    ASSERT_TRUE(waitFor([&] { return completed == 2; }));
    StepTwoApi two(screen);
    // Nine calls go out here without waiting between them; together with the two forms they bring
    // completed to 10.
    two.searchSpecialAccount({"7-9", "68", false}, expectOk("search"));
    two.selectSpecialAccount("0909888777", true, expectOk("select"));
    four.getLeadInfo41(expectOk("lead 4.1"));
    four.getLeadInfo42(expectOk("lead 4.2"));
    four.getListCards(expectOk("cards"));
    four.getProvinceHasBranch(expectOk("branches"));
    four.getProvinceNotHasBranch(expectOk("provinces"));
    four.registerOTPFinalStep(screen, expectOk("final password"));
    // Ten in all: two forms, search, select, two lead reads, cards, two province lists and the
    // final password.
    ASSERT_TRUE(waitFor([&] { return completed == 10; })) << finished.join(", ").toStdString();
    Outcome<StepTwoUnSelectSpecialAccountResponseModal> release;
    two.uselectedSpecialAccount(release.callback());
    ASSERT_TRUE(await(release).ok());
    const auto released =
        sandbox->lastRequest("user-api/lead-auth/private/api/un-selected/special-account");
    ASSERT_TRUE(released);
    EXPECT_TRUE(released->body.isEmpty());
    // The province trees log their address only.
    EXPECT_TRUE(log.contains("API_REQUEST (no log): " + sandbox->baseUrl() +
                             "user-api/static/province/find-all?hasBranch=true"));
    for (const QString& line : log) {
        // No response line may carry the province data, which shows that these calls skip logging
        // their answer.
        EXPECT_FALSE(line.startsWith("API_RESPONSE: ") && line.contains("provinceInfos"));
    }
}

TEST_F(ApiClients, ReferrerCodeIsOneQueryValue) {
    signIn();
    Outcome<DAOResponseModel> outcome;
    // A code holding a space, "&" and "=" must travel as one query value, not as extra parameters.
    StepFourApi(screen).getDAO(QStringLiteral("12 3&x=1"), outcome.callback());
    const auto result = await(outcome);
    ASSERT_TRUE(result.ok()) << result.error().message().toStdString();
    const auto request = sandbox->lastRequest("user-api/lead-auth/private/api/daoInfo");
    ASSERT_TRUE(request);
    // Worked example: "12 3&x=1" becomes 12%203%26x%3D1, with the space as %20, & as %26 and = as
    // %3D.
    EXPECT_EQ(request->query, "daoNumber=12%203%26x%3D1");

    // The code and the referrer's name are personal data: the lines stay, their values do not.
    Outcome<DAOResponseModel> known;
    StepFourApi(screen).getDAO(QStringLiteral("12345"), known.callback());
    const auto referrer = await(known);
    ASSERT_TRUE(referrer.ok() && !referrer.value().data.name.isEmpty());
    const QString text = log.join('\n');
    for (const QString& personal :
         {referrer.value().data.name, QStringLiteral("12345"), QStringLiteral("12%203")}) {
        EXPECT_FALSE(text.contains(personal)) << log.filter(personal).join('\n').toStdString();
    }
    // Two lines, one per getDAO call, still show the masked "AAAA" entry.
    EXPECT_EQ(log.filter("AAAA: ***").size(), 2);
    // Both request lines keep the address but replace the query value with ***.
    EXPECT_EQ(log.filter("API_REQUEST: " + sandbox->baseUrl() +
                         "user-api/lead-auth/private/api/daoInfo?daoNumber=***")
                  .size(),
              2);
}

TEST_F(ApiClients, UploadsNameTheirPartsPerPlatform) {
    signIn();
    const QString picture = writeFile("front.jpg", "\xff\xd8jpeg");
    const QString video = writeFile("video.mp4", "ftypvideo");
    ConfigValues values;
    values.tarskUrl = sandbox->tarskBaseUrl();
    struct Case {
        platform::OperatingSystem os;
        QString fileName;
        QString videoType;
        QString tarskVideoType;
    };
    // Per platform, the video part's file name and type change; the picture parts stay the same on
    // both.
    for (const Case& c :
         {Case{platform::OperatingSystem::ios, "livenss.mov", "file/video/quicktime", "file/mov"},
          Case{platform::OperatingSystem::android, "liveness.mp4", "file/video/mp4", "file/mp4"}}) {
        platform.setOperatingSystem(c.os);
        const QString jwt = *AppData::instance().getValue<QString>(AppData::kJwt);
        // The config is set after the platform switch, on every loop, so each platform's calls see
        // the Tarsk base.
        AppConfig::instance().setConfig(values);
        int done = 0;
        auto count = [&done](const ApiResult<HttpAnswer>& r) {
            EXPECT_TRUE(r.ok());
            ++done;
        };
        // The four uploads run together; count fails the test if any result is not ok.
        ApiHelper().upload(screen, kFront, picture, "front", count);
        ApiHelper().uploadVideo(screen, video, count);
        ApiTarskHelper().upload(screen, kTarskFront, picture, "back", count);
        ApiTarskHelper().uploadVideo(screen, kTarskVideo, video, count);
        ASSERT_TRUE(waitFor([&] { return done == 4; }));

        const auto front = sandbox->lastRequest(kFront);
        ASSERT_TRUE(front && front->parts.size() == 1);
        EXPECT_EQ(front->parts[0].name, "file");
        // The part is named after the kind argument, not the file on disk: "front" gives
        // "front.jpeg", and the Tarsk call with "back" gives "back.jpeg".
        EXPECT_EQ(front->parts[0].fileName, "front.jpeg");
        EXPECT_EQ(front->parts[0].contentType, "file/jpeg");
        EXPECT_EQ(front->parts[0].content, "\xff\xd8jpeg");
        EXPECT_TRUE(front->header("Content-Type").startsWith("multipart/form-data; boundary="));
        const auto liveness = sandbox->lastRequest(kLiveness);
        ASSERT_TRUE(liveness && liveness->parts.size() == 1);
        EXPECT_EQ(liveness->parts[0].name, "file");
        EXPECT_EQ(liveness->parts[0].fileName, c.fileName);
        EXPECT_EQ(liveness->parts[0].contentType, c.videoType);
        const auto tarskPicture = sandbox->lastRequest(kTarskFront);
        ASSERT_TRUE(tarskPicture && tarskPicture->parts.size() == 1);
        // Tarsk names the picture part "image" with type image/jpeg, whereas onboarding uses
        // "file" with file/jpeg.
        EXPECT_EQ(tarskPicture->parts[0].name, "image");
        EXPECT_EQ(tarskPicture->parts[0].fileName, "back.jpeg");
        EXPECT_EQ(tarskPicture->parts[0].contentType, "image/jpeg");
        const auto tarskVideo = sandbox->lastRequest(kTarskVideo);
        ASSERT_TRUE(tarskVideo && tarskVideo->parts.size() == 1);
        EXPECT_EQ(tarskVideo->parts[0].name, "video");
        EXPECT_EQ(tarskVideo->parts[0].fileName, c.fileName);
        EXPECT_EQ(tarskVideo->parts[0].contentType, c.tarskVideoType);
        // Tarsk uploads carry their own four headers, in this order, instead of the onboarding
        // set.
        EXPECT_EQ(
            sentInOrder(*tarskVideo, {"Content-Type", "TokenKey", "x-csrf-token", "ChannelType"}),
            (QStringList{"Content-Type", "TokenKey", "x-csrf-token", "ChannelType"}));
        // values sets no Tarsk token, so TokenKey goes out as an empty header rather than being
        // left out.
        EXPECT_EQ(tarskVideo->header("TokenKey"), "") << "unset tokens are sent empty";
        EXPECT_EQ(tarskVideo->header("ChannelType"), "Web");
    }
    // Tarsk picture uploads log a "url:" line and a "===API_REQUEST upload image:" line;
    // onboarding video uploads log "===> API_REQUEST:".
    EXPECT_TRUE(log.contains("url: " + sandbox->tarskBaseUrl() + kTarskFront));
    EXPECT_TRUE(
        log.contains("===API_REQUEST upload image: " + sandbox->tarskBaseUrl() + kTarskFront));
    EXPECT_TRUE(log.contains("===> API_REQUEST: " + sandbox->baseUrl() + kLiveness));
}

TEST_F(ApiClients, UploadFailuresAnswerLocally) {
    // Toasts close on the clock: held still, every toast shown so far is still open when counted.
    ManualClock clock;
    signIn();
    const QString picture = writeFile("front.jpg", "jpeg");
    ConfigValues values;
    values.tarskUrl = sandbox->tarskBaseUrl();
    AppConfig::instance().setConfig(values);

    // A 500 with a body that isn't JSON still gives an ok result carrying the status. The upload
    // toasts retry-later itself.
    ASSERT_TRUE(sandbox->setFault(kFront, SandboxFault::answer(500, "not json", "text/plain")));
    Outcome<HttpAnswer> front;
    ApiHelper().upload(screen, kFront, picture, "front", front.callback());
    auto result = await(front);
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result.value().statusCode, 500);
    EXPECT_EQ(toasts(), (QList<ShownToast>{{ApiHelper::kRetryLaterMessage, true}}));

    // A dropped video upload becomes a local 408 answer with kVideoFailureBody rather than an
    // error, and logs an API_ERROR line.
    ASSERT_TRUE(sandbox->setFault(kLiveness, SandboxFault::drop()));
    Outcome<HttpAnswer> video;
    ApiHelper().uploadVideo(screen, picture, video.callback());
    result = await(video);
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result.value().statusCode, 408);
    EXPECT_EQ(result.value().body, ApiHelper::kVideoFailureBody);
    EXPECT_FALSE(log.filter(QRegularExpression("^===> API_ERROR: .+")).isEmpty());

    // A Tarsk 500 passes through untouched, body and status, and shows no toast.
    ASSERT_TRUE(sandbox->setFault(kTarskFront, SandboxFault::answer(500, R"({"statusCode":500})")));
    Outcome<HttpAnswer> tarsk500;
    ApiTarskHelper().upload(screen, kTarskFront, picture, "front", tarsk500.callback());
    result = await(tarsk500);
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result.value().statusCode, 500);
    EXPECT_EQ(result.value().body, R"({"statusCode":500})");

    // A dropped Tarsk video upload answers locally with the body below, and shows no toast.
    ASSERT_TRUE(sandbox->setFault(kTarskVideo, SandboxFault::drop()));
    Outcome<HttpAnswer> tarskDrop;
    ApiTarskHelper().uploadVideo(screen, kTarskVideo, picture, tarskDrop.callback());
    result = await(tarskDrop);
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result.value().statusCode, 408);
    EXPECT_EQ(result.value().body,
              R"({"statusCode": -2, "statusMessage": "Something went wrong"})");
    // Of the four failures, only the onboarding picture upload showed a toast.
    EXPECT_EQ(toasts().size(), 1) << "only the onboarding upload's toast";

    Outcome<HttpAnswer> missing;
    ApiHelper().upload(screen, kFront, files.filePath("absent.jpg"), "front", missing.callback());
    // done() is true before any waiting, so the missing file is reported synchronously, before a
    // request is made.
    ASSERT_TRUE(missing.done()) << "fails before anything is sent";
    EXPECT_EQ(missing.result->error().kind(), ApiError::Kind::file);
}

// An answer that is not HTTP, or none before the connection closes, fails the exchange as any
// broken connection does, and the request has gone once: Qt's HTTP stack would send a POST again
// by itself after such an answer (and a second registration would then succeed unseen).
TEST_F(ApiClients, BrokenAnswerFailsTheOneRequestSent) {
    ManualClock clock;  // held still: every toast shown is still open when counted
    const QString file = writeFile("front.jpg", "jpeg");
    // The toast expected from each case that fails outright.
    const QList<ShownToast> retryLater{{ApiHelper::kRetryLaterMessage, true}};
    using Send = std::function<void(QWidget*, ApiCallback<HttpAnswer>)>;
    const struct {
        const char* name;
        QString path;
        Send send;
        std::optional<QByteArray> localAnswer;  // none: the exchange fails
        QList<ShownToast> toasts;
    } cases[] = {
        {"post with a body", kRegister,
         [](QWidget* s, auto done) { ApiHelper().post(s, kRegister, R"({"a":1})", done); },
         std::nullopt, retryLater},
        {"post without a body", kConfirm,
         [](QWidget* s, auto done) { ApiHelper().post(s, kConfirm, std::nullopt, done); },
         std::nullopt, retryLater},
        {"picture upload", kFront,
         [&](QWidget* s, auto done) { ApiHelper().upload(s, kFront, file, "front", done); },
         std::nullopt, retryLater},
        {"video upload",
         kLiveness,
         [&](QWidget* s, auto done) { ApiHelper().uploadVideo(s, file, done); },
         ApiHelper::kVideoFailureBody,
         {}},
        {"Tarsk picture upload",
         kTarskFront,
         [&](QWidget* s, auto done) {
             ApiTarskHelper().upload(s, kTarskFront, file, "front", done);
         },
         ApiTarskHelper::kFailureBody,
         {}},
        {"Tarsk video upload",
         kTarskVideo,
         [&](QWidget* s, auto done) { ApiTarskHelper().uploadVideo(s, kTarskVideo, file, done); },
         ApiTarskHelper::kFailureBody,
         {}},
    };
    // The two broken answers: bytes that are not HTTP, and an empty one, where the server closes
    // without answering.
    for (const QByteArray& brokenAnswer :
         {QByteArray(test_support::RawAnswerServer::kNotHttp), QByteArray()}) {
        SCOPED_TRACE(brokenAnswer.isEmpty() ? "closed without an answer" : "not HTTP");
        test_support::RawAnswerServer broken(brokenAnswer);
        ASSERT_TRUE(broken.isListening());
        // Both the production base and the Tarsk base point at the broken server, and its
        // certificate authority is added so TLS succeeds.
        DeploymentSettings deployment = DeploymentSettings::current();
        deployment.productionBaseUrl = broken.baseUrl();
        deployment.extraCaCertificates = broken.caCertificates();
        DeploymentSettings::setCurrent(deployment);
        ConfigValues values;
        values.tarskUrl = broken.baseUrl();
        AppConfig::instance().setConfig(values);
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            // A fresh screen per case, so toasts() holds only this case's toasts.
            freshScreen();
            const int openBefore = HttpExchange::openCount();
            int reports = 0;
            std::optional<ApiResult<HttpAnswer>> result;
            c.send(screen, [&](ApiResult<HttpAnswer> r) {
                ++reports;
                result.emplace(std::move(r));
            });
            // The first report can arrive while the stack is still working; the next wait covers
            // what follows.
            ASSERT_TRUE(waitFor([&] { return result.has_value(); }));
            // The stack sends again before it reports: once the exchange has gone, nothing
            // more comes.
            ASSERT_TRUE(waitFor([&] {
                // Deleting deferred objects lets an exchange released with deleteLater actually
                // go, so openCount can fall.
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                return HttpExchange::openCount() == openBefore;
            }));
            // One more pass of events, so any request the stack would resend reaches the server
            // before the count is taken.
            QCoreApplication::processEvents();
            EXPECT_EQ(broken.count(c.path), 1) << broken.requests().join('\n').toStdString();
            EXPECT_EQ(reports, 1);
            // Video and Tarsk uploads turn the failure into a local 408 with their failure body
            // and an API_ERROR log line. Posts and picture uploads fail as transport errors
            // carrying kBrokenAnswerError.
            if (c.localAnswer) {
                ASSERT_TRUE(result->ok());
                EXPECT_EQ(result->value().statusCode, 408);
                EXPECT_EQ(result->value().body, *c.localAnswer);
                EXPECT_TRUE(log.contains("===> API_ERROR: " + HttpExchange::kBrokenAnswerError))
                    << log.join('\n').toStdString();
            } else {
                ASSERT_FALSE(result->ok());
                EXPECT_EQ(result->error().kind(), ApiError::Kind::transport);
                EXPECT_EQ(result->error().message(), HttpExchange::kBrokenAnswerError);
            }
            EXPECT_EQ(toasts(), c.toasts);
        }
    }
}

// A POST's 307 or 308 would have Qt send its body again: the exchange fails instead and says
// why, with the toast of any failed exchange, and the request has gone once.
TEST_F(ApiClients, RedirectThatKeepsAPostsBodyFailsIt) {
    ManualClock clock;  // held still: every toast shown is still open when counted
    for (const int status : {307, 308}) {
        SCOPED_TRACE(status);
        // Every request gets this answer, so a resent POST would show up as a second request.
        test_support::RawAnswerServer redirecting("HTTP/1.1 " + QByteArray::number(status) +
                                                  " Redirect\r\nLocation: /elsewhere\r\n"
                                                  "Content-Length: 0\r\n\r\n");
        ASSERT_TRUE(redirecting.isListening());
        DeploymentSettings deployment = DeploymentSettings::current();
        deployment.productionBaseUrl = redirecting.baseUrl();
        deployment.extraCaCertificates = redirecting.caCertificates();
        DeploymentSettings::setCurrent(deployment);
        freshScreen();
        Outcome<HttpAnswer> outcome;
        ApiHelper().post(screen, kRegister, R"({"a":1})", outcome.callback());
        const auto result = await(outcome);
        ASSERT_FALSE(result.ok());
        // The error names the status: for 307 it reads "the answer (HTTP 307) redirects the
        // request with its body; it was not sent again".
        EXPECT_EQ(result.error().message(),
                  QStringLiteral("the answer (HTTP %1) redirects the request with its body; it "
                                 "was not sent again")
                      .arg(status));
        // Exactly one line: a single POST to the registration path, and nothing to /elsewhere.
        EXPECT_EQ(redirecting.requests().join('\n').toStdString(),
                  "POST /" + kRegister.toStdString());
        EXPECT_EQ(toasts(), (QList<ShownToast>{{ApiHelper::kRetryLaterMessage, true}}));
    }
}

TEST_F(ApiClients, TarskSendsOnlyToAnAbsoluteHttpsAddress) {
    const QString picture = writeFile("front.jpg", "jpeg");
    // A live plain-http listener that would answer: only the address check keeps the
    // upload (and the host's tokens) from it.
    QTcpServer plain;
    ASSERT_TRUE(plain.listen(QHostAddress::LocalHost));
    int connections = 0;
    // Counts every connection; any count above zero means an upload got through the address check.
    QObject::connect(&plain, &QTcpServer::newConnection, [&] {
        while (QTcpSocket* socket = plain.nextPendingConnection()) {
            ++connections;
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                socket->readAll();
                // Content-Length 17 is the 16 characters of {"statusCode":0} plus the trailing
                // newline.
                socket->write(
                    "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
                    "Content-Length: 17\r\nConnection: close\r\n\r\n"
                    R"({"statusCode":0})"
                    "\n");
            });
        }
    });
    const QString plainBase = QStringLiteral("http://127.0.0.1:%1/").arg(plain.serverPort());
    // Four rejected bases: unset, relative, plain http, and https with an empty host.
    for (const QString& base :
         {QString(), QStringLiteral("rest/"), plainBase, QStringLiteral("https:///x/")}) {
        SCOPED_TRACE(base.toStdString());
        ConfigValues values;
        // An empty base leaves tarskUrl at whatever ConfigValues starts with.
        if (!base.isEmpty()) {
            values.tarskUrl = base;
        }
        AppConfig::instance().setConfig(values);
        Outcome<HttpAnswer> outcome;
        ApiTarskHelper().upload(screen, kTarskFront, picture, "front", outcome.callback());
        const auto result = await(outcome);
        ASSERT_TRUE(result.ok());
        // Each refusal is a local 408 with kFailureBody, not an error.
        EXPECT_EQ(result.value().statusCode, 408);
        EXPECT_EQ(result.value().body, ApiTarskHelper::kFailureBody);
    }
    // Together with connections == 0, this shows that no base sent anything anywhere, and none
    // showed a toast.
    EXPECT_TRUE(sandbox->requests().isEmpty());
    EXPECT_EQ(connections, 0);
    EXPECT_TRUE(toasts().isEmpty());
}

// How an exchange ends an answer that never ends: the sandbox compresses that body, and the
// exchange refuses it once it decompresses past the limit, at once, not at its time-out.
bool refusedAsEndless(const QString& error, qint64 limit) {
    // Exact comparison with the exchange's wording, with the limit written as a decimal number.
    return error ==
           QStringLiteral("the answer is larger than %1 bytes; it was not read").arg(limit);
}

TEST_F(ApiClients, AnswersPastTheirLimitAreRefusedWhileRead) {
    // The sandbox sends chunks for ever: the exchange must stop reading by itself, long
    // before any time-out. (A smaller limit than a JSON answer's keeps the test quick.)
    ASSERT_TRUE(sandbox->setFault(kLead42, SandboxFault::endless()));
    // 1 048 576 bytes; passed as .body, so the size limit, not .whole, must end the exchange.
    constexpr qint64 limit = 1024 * 1024;
    std::optional<std::pair<HttpExchange::Outcome, QString>> ended;
    HttpExchange::start(screen, HttpExchange::Verb::get,
                        QNetworkRequest(QUrl(sandbox->baseUrl() + kLead42)), std::nullopt,
                        {.body = limit, .whole = ApiHelper::kJsonTimeout},
                        [&](HttpExchange::Outcome outcome, HttpAnswer, QString error) {
                            ended.emplace(outcome, error);
                        });
    // Ends after about a mebibyte on the wire; the generous bound only serves a loaded machine.
    ASSERT_TRUE(waitFor([&] { return ended.has_value(); }, 60000));
    // The exchange fails by its size limit, not timedOut, which shows the limit fired before the
    // JSON time-out.
    EXPECT_EQ(ended->first, HttpExchange::Outcome::failed);
    EXPECT_TRUE(refusedAsEndless(ended->second, limit)) << ended->second.toStdString();
}

// A compressed answer counts by what it decompresses to, against the same limit as any other:
// up to the limit it is read, past it it is refused as an uncompressed one is, however well it
// compresses (100 MB of spaces are about 100 KB of gzip).
TEST_F(ApiClients, CompressedAnswersCountByTheirDecompressedSize) {
    const QByteArray head = R"({"status":"SUCCESS","data":{}})";
    constexpr qint64 limit = HttpExchange::kJsonAnswerLimit;
    // Twelve million bytes and exactly the limit are read; one byte past it, or 100 MB, is
    // refused. Since the 12 000 000 case must be read, kJsonAnswerLimit is at least that large.
    const std::pair<qint64, bool> cases[] = {
        {12'000'000, true}, {limit, true}, {limit + 1, false}, {100'000'000, false}};
    for (const auto& [size, read] : cases) {
        SCOPED_TRACE(size);
        ASSERT_TRUE(
            sandbox->setFault(kLead42, SandboxFault::answer(200, head).paddedTo(size).once()));
        const Ended ended = exchange(sandbox->baseUrl() + kLead42);
        EXPECT_EQ(sandbox->lastRequest(kLead42)->header("Accept-Encoding"), "gzip, deflate");
        if (read) {
            ASSERT_EQ(ended.outcome, HttpExchange::Outcome::answered) << ended.error.toStdString();
            // Shows that the body really came compressed, so the size checks measure the
            // decompressed bytes.
            EXPECT_EQ(ended.header("Content-Encoding"), "gzip") << "sent compressed";
            EXPECT_EQ(ended.answer.body.size(), size);
            EXPECT_TRUE(ended.answer.body.startsWith(head));
        } else {
            EXPECT_EQ(ended.outcome, HttpExchange::Outcome::failed);
            EXPECT_EQ(
                ended.error,
                QStringLiteral("the answer is larger than %1 bytes; it was not read").arg(limit));
        }
    }
}

// Bodies that cannot be decompressed fail at once, each with its reason.
TEST_F(ApiClients, UndecodableBodiesFailWithTheirReason) {
    // gzipped("hello") provides a valid stream to cut short and to mislabel.
    const QByteArray hello = gzipped("hello");
    const struct {
        QByteArray encoding;
        QByteArray body;
        const char* error;
    } cases[] = {
        {"gzip", "not gzip at all", "the answer was not read: its compressed body is broken"},
        {"gzip", hello.left(hello.size() - 4),
         "the answer was not read: its compressed body is cut short"},
        {"br", hello, "the answer was not read: it comes in an encoding that was not asked for"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.encoding.toStdString() + " " + c.error);
        QTcpServer plain;
        ASSERT_TRUE(plain.listen(QHostAddress::LocalHost));
        // Each case gets its own listener, which captures c by reference and lives only for this
        // iteration.
        QObject::connect(&plain, &QTcpServer::newConnection, [&] {
            while (QTcpSocket* socket = plain.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket, &c] {
                    socket->readAll();
                    socket->write(
                        "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
                        "Content-Encoding: " +
                        c.encoding + "\r\nContent-Length: " + QByteArray::number(c.body.size()) +
                        "\r\nConnection: close\r\n\r\n" + c.body);
                });
            }
        });
        const Ended ended =
            exchange(QStringLiteral("http://127.0.0.1:%1/").arg(plain.serverPort()));
        EXPECT_EQ(ended.outcome, HttpExchange::Outcome::failed);
        EXPECT_EQ(ended.error, QString::fromUtf8(c.error));
    }
}

TEST(BodyInflater, DecompressesAsItArrivesAndNeverPastTheLimit) {
    // About a thousand repeats of a short UTF-8 phrase: repetitive enough to compress well, and
    // longer than one byte-by-byte pass would finish quickly.
    const QByteArray text = QByteArray("Nguyễn Văn A ").repeated(1000);
    const QByteArray packed = gzipped(text);
    struct Case {
        const char* what;
        QByteArray input;
        qsizetype piece;  // fed in pieces of this size
        BodyInflater::Status last;
        bool ended;
        QByteArray out;
    };
    using Status = BodyInflater::Status;
    // piece sets how the input is split. Only "data after the end" is broken yet ended, with its
    // full text out, so bytes past the stream's end are noticed rather than ignored.
    const Case cases[] = {
        {"gzip whole", packed, 1 << 20, Status::ended, true, text},
        {"gzip byte by byte", packed, 1, Status::ended, true, text},
        {"zlib, as deflate comes", zlibbed(text), 7, Status::ended, true, text},
        {"cut short", packed.left(packed.size() / 2), 1 << 20, Status::more, false, {}},
        {"data after the end", packed + "x", 1 << 20, Status::broken, true, text},
        {"not compressed", text, 1 << 20, Status::broken, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BodyInflater inflater;
        QByteArray out;
        Status status = Status::more;
        // Feeding stops when the status leaves more; mid clips the last piece at the input's end.
        for (qsizetype at = 0; at < c.input.size() && status == Status::more; at += c.piece) {
            // The third argument is the output limit, 1 048 576 bytes, which no case here comes
            // near.
            status = inflater.feed(c.input.mid(at, c.piece), out, 1 << 20);
        }
        EXPECT_EQ(status, c.last);
        EXPECT_EQ(inflater.hasEnded(), c.ended);
        // "Cut short" and "not compressed" expect no output, so the comparison is skipped for
        // them.
        if (!c.out.isEmpty()) {
            EXPECT_EQ(out, c.out);
        }
    }
    // A bomb: 200 MB of zeros in about 200 KB stops a little past its limit.
    BodyInflater inflater;
    QByteArray out;
    // Fed all at once, the stream of 200 000 000 zero bytes still returns more, since it was
    // stopped, not ended.
    EXPECT_EQ(inflater.feed(gzipped(QByteArray(200'000'000, '\0')), out, 1 << 20),
              BodyInflater::Status::more);
    // Output passes 1 048 576 bytes but stays within 16 KiB beyond it: 1 064 960 at most.
    EXPECT_GT(out.size(), 1 << 20);
    EXPECT_LE(out.size(), (1 << 20) + 16 * 1024);

    EXPECT_EQ(BodyInflater::encodingOf(""), BodyInflater::Encoding::identity);
    // Leading and trailing spaces are ignored and case does not matter; x-gzip counts as gzip.
    EXPECT_EQ(BodyInflater::encodingOf(" GZIP "), BodyInflater::Encoding::gzip);
    EXPECT_EQ(BodyInflater::encodingOf("x-gzip"), BodyInflater::Encoding::gzip);
    EXPECT_EQ(BodyInflater::encodingOf("deflate"), BodyInflater::Encoding::deflate);
    EXPECT_EQ(BodyInflater::encodingOf("br"), BodyInflater::Encoding::unknown);
}

// The banner's logo comes through the same exchange as every service call: the deployment's
// authorities, and a size limit that ends an answer that never ends.
TEST_F(ApiClients, BannerLogoComesThroughTheExchangeWithItsLimits) {
    const QString pictures = QStringLiteral("user-api/lead-auth/public/api/card/images");
    // Each banner reads the logo address from the config at the time it is built, so the config is
    // set first.
    const auto bannerFor = [&](const QString& fileName) {
        ConfigValues values;
        values.logo = sandbox->baseUrl() + pictures + QStringLiteral("?fileName=") + fileName;
        AppConfig::instance().setConfig(values);
        // The banner is parented to screen, so it goes with the screen.
        auto* banner = new EKycBanner(40, screen);
        banner->show();
        return banner;
    };
    EKycBanner* served = bannerFor(QStringLiteral("card_classic.png"));
    // A served picture must load, which shows the banner's request works before the endless case
    // is tried.
    EXPECT_TRUE(waitFor([&] { return served->hasLogo(); }));

    ASSERT_TRUE(sandbox->setFault(pictures, SandboxFault::endless()));
    EKycBanner* endless = bannerFor(QStringLiteral("card_platinum.png"));
    const QString notLoaded = QStringLiteral("Logo not loaded: ");
    ASSERT_TRUE(waitFor([&] { return !log.filter(notLoaded).isEmpty(); }))
        << log.join('\n').toStdString();
    // The text after "Logo not loaded: " is the exchange's own error, checked against the banner's
    // logo limit.
    const QString line = log.filter(notLoaded).first();
    EXPECT_TRUE(refusedAsEndless(line.mid(line.indexOf(notLoaded) + notLoaded.size()),
                                 EKycBanner::kLogoSizeLimit))
        << line.toStdString();
    // A refused logo leaves the banner with none, rather than part of an image.
    EXPECT_FALSE(endless->hasLogo());
}

TEST_F(ApiClients, UploadFilesPastTheirKindsSizeAreRefusedBeforeReading) {
    ConfigValues values;
    values.tarskUrl = sandbox->tarskBaseUrl();
    AppConfig::instance().setConfig(values);
    // Sparse files: as large as they say, without the disk or the time to write them.
    const auto sized = [&](const QString& name, qint64 size) {
        const QString path = files.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        EXPECT_TRUE(file.resize(size));
        return path;
    };
    // One byte past each kind's limit, the smallest size that must be refused.
    const QString picture = sized("front.jpg", kPictureFileLimit + 1);
    const QString video = sized("video.mp4", kVideoFileLimit + 1);
    std::vector<Outcome<HttpAnswer>> outcomes(4);
    ApiHelper().upload(screen, kFront, picture, "front", outcomes[0].callback());
    ApiHelper().uploadVideo(screen, video, outcomes[1].callback());
    ApiTarskHelper().upload(screen, kTarskFront, picture, "front", outcomes[2].callback());
    ApiTarskHelper().uploadVideo(screen, kTarskVideo, video, outcomes[3].callback());
    // Every outcome is done without any waiting, so each refusal happened before a request was
    // made.
    for (const auto& outcome : outcomes) {
        ASSERT_TRUE(outcome.done()) << "refused before anything is sent";
        ASSERT_FALSE(outcome.result->ok());
        EXPECT_EQ(outcome.result->error().kind(), ApiError::Kind::file);
        EXPECT_TRUE(outcome.result->error().message().contains("larger than"));
    }
    // None of the four uploads reached the sandbox.
    EXPECT_TRUE(sandbox->requests().isEmpty());
}

// Time-outs run on a manual clock: the sandbox holds its answer, the test moves time on.
class ApiTimeouts : public ApiClients {
protected:
    // Moves the clock in steps, letting the network progress in between.
    void advance(Milliseconds total) {
        // Worked example: advance(2500ms) moves 1000, 1000 and then 500 ms, running events after
        // each step.
        for (Milliseconds step = 0ms; step < total; step += 1000ms) {
            clock.advance(std::min<Milliseconds>(1000ms, total - step));
            QCoreApplication::processEvents();
        }
    }

    // One clock per test, held for the fixture's whole life.
    ManualClock clock;
};

TEST_F(ApiTimeouts, JsonExchangeEndsAfterSixtySecondsWithTheLocalAnswer) {
    // delayed holds the answer for 30 s, but time only moves through advance(), so the sandbox
    // never answers before the deadline.
    ASSERT_TRUE(sandbox->setFault(kRegister, SandboxFault::delayed(30s)));
    Outcome<StepOneResponseModel> outcome;
    StepOneApi(screen).stepOneSubmit("0909888777", "079888777666", "P", {}, {}, outcome.callback());
    ASSERT_TRUE(waitForRequests(kRegister));
    // At 59 s nothing has ended; the 60th second ends it.
    advance(59s);
    EXPECT_FALSE(outcome.done());
    Outcome<HttpAnswer> raw;
    advance(1s);
    ASSERT_TRUE(outcome.done());
    // The step call reports the time-out as a status error, after the helper's retry-later toast
    // and its own.
    EXPECT_EQ(outcome.result->error().kind(), ApiError::Kind::status);
    EXPECT_EQ(toasts(), (QList<ShownToast>{{ApiHelper::kRetryLaterMessage, true},
                                           {ApiHelper::kRetryLaterMessage, false}}));
    // The time-out logs its own line with the full address.
    EXPECT_TRUE(log.contains("TIMED OUT REQUEST: " + sandbox->baseUrl() + kRegister));

    // true makes the sandbox send the headers at once and hold the body back.
    ASSERT_TRUE(sandbox->setFault(kLead42, SandboxFault::delayed(30s, true)));
    ApiHelper().get(screen, kLead42, raw.callback());
    ASSERT_TRUE(waitForRequests(kLead42));
    advance(60s);
    ASSERT_TRUE(raw.done());
    // The raw GET does not fail: it answers locally with 408 and kTimeoutBody, whose exact text is
    // pinned below.
    EXPECT_EQ(raw.result->value().statusCode, 408);
    EXPECT_EQ(raw.result->value().body, ApiHelper::kTimeoutBody);
    EXPECT_EQ(
        QString::fromUtf8(raw.result->value().body),
        QStringLiteral(
            R"({"status": "FAIL", "path": "", "requestId": "", "message": )"
            R"("Không thể kết nối được máy chủ, vui lòng thử lại sau", "code": "TIMED_OUT"})"));
    // Deferred deletes run first, so only objects still alive are counted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(screen->findChildren<QNetworkReply*>().isEmpty()) << "no reply is left behind";
    // Nothing may be left among the screen's direct children once both exchanges are over.
    EXPECT_TRUE(screen->findChildren<QObject*>(QString(), Qt::FindDirectChildrenOnly).isEmpty());
}

TEST_F(ApiTimeouts, PictureUploadIsBoundWhileReadingAndByItsDeadline) {
    signIn();
    const QString picture = writeFile("front.jpg", "jpeg");
    // Headers come at once, the body never: 60 s of reading.
    ASSERT_TRUE(sandbox->setFault(kFront, SandboxFault::delayed(30s, true)));
    Outcome<HttpAnswer> reading;
    ApiHelper().upload(screen, kFront, picture, "front", reading.callback());
    const int timersBeforeHeaders = clock.pendingTimers();
    ASSERT_TRUE(waitFor([&] { return sandbox->requests(kFront).size() == 1; }));
    // The headers have reached the client once its reading limit runs beside the deadline.
    ASSERT_TRUE(waitFor([&] { return clock.pendingTimers() > timersBeforeHeaders; }));
    advance(59s);
    EXPECT_FALSE(reading.done());
    // Ended by the 60 s of reading (counted from the headers), well before the 120 s deadline.
    for (int second = 59; second < 110 && !reading.done(); ++second) {
        advance(1s);
    }
    ASSERT_TRUE(reading.done());
    EXPECT_EQ(reading.result->value().body, ApiHelper::kTimeoutBody);

    // No answer at all: sending has no limit of its own, the 120 s deadline ends it.
    ASSERT_TRUE(sandbox->setFault(kFront, SandboxFault::delayed(30s)));
    Outcome<HttpAnswer> silent;
    ApiHelper().upload(screen, kFront, picture, "front", silent.callback());
    ASSERT_TRUE(waitFor([&] { return sandbox->requests(kFront).size() == 2; }));
    // 119 s is not enough; the 120th second ends it with the same local 408 body.
    advance(119s);
    EXPECT_FALSE(silent.done());
    advance(1s);
    ASSERT_TRUE(silent.done());
    EXPECT_EQ(silent.result->value().statusCode, 408);
    EXPECT_EQ(silent.result->value().body, ApiHelper::kTimeoutBody);
}

TEST_F(ApiTimeouts, VideoAndTarskUploadsAnswerTheirTimeOutBodies) {
    signIn();
    const QString video = writeFile("v.mp4", "video");
    ConfigValues values;
    values.tarskUrl = sandbox->tarskBaseUrl();
    AppConfig::instance().setConfig(values);
    ASSERT_TRUE(sandbox->setFault(kLiveness, SandboxFault::delayed(30s)));
    // The Tarsk picture upload gets the video file; only its time-out matters here.
    ASSERT_TRUE(sandbox->setFault(kTarskFront, SandboxFault::delayed(30s)));
    ASSERT_TRUE(sandbox->setFault(kTarskVideo, SandboxFault::delayed(30s, true)));
    Outcome<HttpAnswer> liveness, tarskPicture, tarskVideo;
    ApiHelper().uploadVideo(screen, video, liveness.callback());
    ApiTarskHelper().upload(screen, kTarskFront, video, "front", tarskPicture.callback());
    ApiTarskHelper().uploadVideo(screen, kTarskVideo, video, tarskVideo.callback());
    ASSERT_TRUE(waitForRequests(kLiveness) && waitForRequests(kTarskFront) &&
                waitForRequests(kTarskVideo));
    // After 120 s only the onboarding video upload has ended, with kVideoTimeoutBody and no toast.
    advance(120s);
    ASSERT_TRUE(liveness.done());
    EXPECT_EQ(liveness.result->value().statusCode, 408);
    EXPECT_EQ(liveness.result->value().body, ApiHelper::kVideoTimeoutBody);
    EXPECT_TRUE(toasts().isEmpty());
    EXPECT_FALSE(tarskPicture.done());
    // 240 s in all ends both Tarsk uploads, so their deadline is longer than 120 s and at most 240
    // s.
    advance(120s);
    ASSERT_TRUE(tarskPicture.done() && tarskVideo.done());
    // The Tarsk picture time-out gives this fixed body and one "Timed out" toast; the Tarsk video
    // gives kTimeoutBody.
    EXPECT_EQ(tarskPicture.result->value().body,
              R"({"statusCode": -1, "statusMessage": "Timed out"})");
    EXPECT_EQ(tarskVideo.result->value().body, ApiTarskHelper::kTimeoutBody);
    EXPECT_EQ(toasts(), (QList<ShownToast>{{QStringLiteral("Timed out"), true}}));
    // Tarsk time-outs do not write the "TIMED OUT REQUEST" line that the JSON exchange logs.
    EXPECT_TRUE(log.filter("TIMED OUT REQUEST").isEmpty());
}

// Qt's warnings (and worse) while it lives; the handler installed before is put back.
class QtWarnings {
public:
    QtWarnings() {
        // current is a single static pointer, so only one instance should live at a time.
        current = this;
        // The handler returned is the one installed before; the destructor puts it back.
        _previous = qInstallMessageHandler(&record);
    }
    ~QtWarnings() {
        qInstallMessageHandler(_previous);
        current = nullptr;
    }
    // A copy would share current and put the handler back twice, so copying is forbidden.
    QtWarnings(const QtWarnings&) = delete;
    QtWarnings& operator=(const QtWarnings&) = delete;

    QStringList messages() const {
        // Messages may be recorded from other threads, so reads and writes share the mutex.
        const QMutexLocker lock(&_mutex);
        return _messages;
    }

private:
    static void record(QtMsgType type, const QMessageLogContext& context, const QString& text) {
        // Debug and info messages are not collected; anything from a warning up is kept.
        if (type != QtDebugMsg && type != QtInfoMsg && current) {
            const QMutexLocker lock(&current->_mutex);
            current->_messages << text;
        }
        // Every message, kept or not, is passed on to the previous handler, so the usual output is
        // unchanged.
        if (current && current->_previous) {
            current->_previous(type, context, text);
        }
    }

    // Lets the static handler reach the live instance; null outside an instance's life.
    static inline QtWarnings* current = nullptr;
    QtMessageHandler _previous = nullptr;
    mutable QMutex _mutex;
    QStringList _messages;
};

// However an exchange fails, it reports that once and Qt has nothing to say about it.
TEST_F(ApiTimeouts, FailedExchangesReportOnceAndLeaveNoQtWarning) {
    QTcpServer closed;
    // Listening and then closing leaves a port with nothing behind it, so the connection is
    // refused.
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const QString refusing = QStringLiteral("https://127.0.0.1:%1/").arg(closed.serverPort());
    closed.close();
    const DeploymentSettings trusted = DeploymentSettings::current();
    DeploymentSettings untrusting = trusted;
    // Without the extra authorities the sandbox's certificate is not trusted, which gives the
    // "certificate refused" case.
    untrusting.extraCaCertificates.clear();
    struct Case {
        const char* name;
        QString address;
        std::optional<SandboxFault> fault;
        bool trustSandbox;
        HttpExchange::Outcome outcome;
    };
    const Case cases[] = {
        {"refused connection", refusing, std::nullopt, true, HttpExchange::Outcome::failed},
        {"certificate refused", sandbox->baseUrl() + kLead42, std::nullopt, false,
         HttpExchange::Outcome::failed},
        {"dropped connection", sandbox->baseUrl() + kLead42, SandboxFault::drop(), true,
         HttpExchange::Outcome::failed},
        {"time-out", sandbox->baseUrl() + kLead42, SandboxFault::delayed(30s), true,
         HttpExchange::Outcome::timedOut},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Reset per case, so no earlier fault or request record carries over.
        ASSERT_TRUE(sandbox->reset());
        if (c.fault) {
            ASSERT_TRUE(sandbox->setFault(kLead42, *c.fault));
        }
        DeploymentSettings::setCurrent(c.trustSandbox ? trusted : untrusting);
        const int openBefore = HttpExchange::openCount();
        // Built after the settings change, so only warnings from this exchange are collected.
        QtWarnings warnings;
        int reports = 0;
        std::optional<HttpExchange::Outcome> outcome;
        HttpExchange::start(screen, HttpExchange::Verb::get, QNetworkRequest(QUrl(c.address)),
                            std::nullopt, {.whole = ApiHelper::kJsonTimeout},
                            [&](HttpExchange::Outcome ended, HttpAnswer, QString) {
                                ++reports;
                                outcome = ended;
                            });
        // Only the time-out case needs time moved; the other three end by themselves.
        if (c.outcome == HttpExchange::Outcome::timedOut) {
            ASSERT_TRUE(waitForRequests(kLead42));
            advance(60s);
        }
        ASSERT_TRUE(waitFor([&] { return outcome.has_value(); }));
        EXPECT_EQ(*outcome, c.outcome);
        // Whatever the reply still has to say arrives, and the exchange goes.
        ASSERT_TRUE(waitFor([&] {
            // Deferred deletes release the finished exchange; the wait ends when openCount is back
            // where it started.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return HttpExchange::openCount() == openBefore;
        }));
        if (c.fault) {
            // For sandbox faults, wait until the sandbox has finished its side too, so any late
            // reply traffic happens while warnings are still being collected.
            EXPECT_TRUE(onboarding::testing::waitUntilAnswersTaken(*sandbox, kLead42));
        }
        QCoreApplication::processEvents();
        EXPECT_EQ(reports, 1);
        // Joined into one string, so any warning is printed in full on failure.
        EXPECT_EQ(warnings.messages().join('\n').toStdString(), "");
    }
    // Trust is restored, so a case ending on untrusting does not affect later tests.
    DeploymentSettings::setCurrent(trusted);
}

TEST_F(ApiTimeouts, NothingFiresIntoAScreenThatHasGone) {
    ASSERT_TRUE(sandbox->setFault(kRegister, SandboxFault::delayed(30s)));
    // A child of screen stands in for a page that closes while its request is pending.
    auto* page = new QWidget(screen);
    bool called = false;
    StepOneApi(page).stepOneSubmit("0909888777", "079888777666", "P", {}, {},
                                   [&called](const auto&) { called = true; });
    ASSERT_TRUE(waitForRequests(kRegister));
    delete page;
    // Deleting the page removes the exchange and its time-out timer at once.
    EXPECT_EQ(clock.pendingTimers(), 0) << "the exchange and its time-out went with the page";
    // 61 s goes past the 60 s JSON time-out, so a time-out still armed would have fired.
    advance(61s);
    ASSERT_TRUE(onboarding::testing::waitUntilAnswersTaken(*sandbox, kRegister));
    // The sandbox saw the connection dropped, so deleting the page aborted the request rather than
    // leaving it open.
    EXPECT_EQ(sandbox->lastRequest(kRegister)->answer, test_support::SandboxAnswer::dropped)
        << "the page's going aborted the exchange";
    // Neither the callback nor a toast may fire after the page has gone.
    EXPECT_FALSE(called);
    EXPECT_TRUE(toasts().isEmpty());
}

}  // namespace
}  // namespace onboarding
