// The sandbox as its clients meet it: over real HTTPS on loopback, through the test launcher.
#include "platform/camera/video_recorder.h"
#include "test_support/sandbox_launcher.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QHttpMultiPart>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <future>
#include <memory>

using test_support::SandboxFault;
using test_support::SandboxService;
using namespace std::chrono_literals;

namespace {

// The outcome of one exchange as the tests read it: the status stays 0 and the times stay -1 when
// no HTTP answer came.
struct Reply {
    int status = 0;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QByteArray body;
    qint64 headersAfterMs = -1;  // when the status line and headers arrived
    qint64 finishedAfterMs = -1;
    // A body that is not a JSON object reads as an empty object, so member lookups give undefined
    // values.
    QJsonObject json() const { return QJsonDocument::fromJson(body).object(); }
};

// The app's headers in the order they are sent. RefusesRequestsWithoutTheAppHeaders removes index
// 4 (channel), and RecordsRequestsAsSent checks this order.
const QList<std::pair<QByteArray, QByteArray>> kAppHeaders = {
    {"clientId", "MOBILE_KIRA/android"},
    {"partnerCode", "PARTNER"},
    {"campaignCode", ""},
    {"lang", "vi"},
    {"channel", "SDK"},
    {"deviceType", "MOBILE"},
};

// One exchange on a fresh manager, as the module makes them, trusting exactly the sandbox's CA.
class Client {
public:
    // The client keeps a reference, so the sandbox must outlive it.
    explicit Client(const SandboxService& sandbox) : _sandbox(sandbox) {}

    // An empty token sends no Authorization header.
    QString token;
    bool trustSandbox = true;
    // 0 means no transfer timeout; a positive value makes Qt cancel the request after that many
    // milliseconds.
    int transferTimeoutMs = 0;

    Reply get(const QString& url) { return run("GET", url, {}, nullptr); }
    Reply post(const QString& url, const QByteArray& body = {}) {
        return run("POST", url, body, nullptr);
    }
    Reply postJson(const QString& url, const QJsonObject& o) {
        return run("POST", url, QJsonDocument(o).toJson(QJsonDocument::Compact), nullptr,
                   "application/json");
    }
    // Sends one multipart form part with the given field name, file name, type and bytes. The
    // headers default to the app's, and the Tarsk tests pass the host tokens instead.
    Reply upload(const QString& url, const QByteArray& field, const QByteArray& fileName,
                 const QByteArray& type, const QByteArray& content,
                 QList<std::pair<QByteArray, QByteArray>> headers = kAppHeaders) {
        auto* multi = new QHttpMultiPart(QHttpMultiPart::FormDataType);
        QHttpPart part;
        part.setHeader(QNetworkRequest::ContentDispositionHeader,
                       "form-data; name=\"" + field + "\"; filename=\"" + fileName + "\"");
        part.setHeader(QNetworkRequest::ContentTypeHeader, type);
        part.setBody(content);
        multi->append(part);
        return run("POST", url, {}, multi, {}, headers);
    }

    // Runs one request on a manager of its own and blocks in a local event loop until the reply
    // finishes or 20 s pass.
    Reply run(const QByteArray& verb, const QString& url, const QByteArray& body,
              QHttpMultiPart* multi, const QByteArray& contentType = {},
              QList<std::pair<QByteArray, QByteArray>> headers = kAppHeaders) {
        QNetworkAccessManager manager;
        QNetworkRequest request{QUrl(url)};
        QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
        // setCaCertificates replaces the trusted list, so only the sandbox's CA is trusted;
        // otherwise the system's defaults apply.
        if (trustSandbox)
            ssl.setCaCertificates(_sandbox.caCertificates());
        request.setSslConfiguration(ssl);
        if (!contentType.isEmpty())
            request.setRawHeader("Content-Type", contentType);
        // Content-Type is set before the given headers and Authorization after them, the order
        // RecordsRequestsAsSent expects.
        for (const auto& [k, v] : headers)
            request.setRawHeader(k, v);
        if (!token.isEmpty())
            request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
        if (transferTimeoutMs > 0)
            request.setTransferTimeout(transferTimeoutMs);
        QElapsedTimer clock;
        clock.start();
        // Multipart bodies go through post, and everything else through sendCustomRequest with the
        // verb given.
        QNetworkReply* reply =
            multi ? manager.post(request, multi) : manager.sendCustomRequest(request, verb, body);
        // The reply takes the multipart object, so deleting the reply frees both.
        if (multi)
            multi->setParent(reply);
        Reply out;
        // metaDataChanged can fire more than once; only the first time is kept as the headers'
        // arrival.
        QObject::connect(reply, &QNetworkReply::metaDataChanged, [&] {
            if (out.headersAfterMs < 0)
                out.headersAfterMs = clock.elapsed();
        });
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        // The 20 s cap ends the loop even if the reply never finishes; the fields are then read
        // from an unfinished reply.
        QTimer::singleShot(20000, &loop, &QEventLoop::quit);
        loop.exec();
        out.finishedAfterMs = clock.elapsed();
        out.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        out.error = reply->error();
        // A reply that is no longer open yields an empty body.
        if (reply->isOpen())
            out.body = reply->readAll();
        // The reply is deleted here, before the manager that made it leaves scope.
        delete reply;
        return out;
    }

private:
    const SandboxService& _sandbox;
};

// A step-one registration body with a fixed channel and partner and empty tracking fields.
QJsonObject registration(const QString& phone, const QString& pid) {
    QJsonObject o{
        {"phone", phone},           {"pid", pid},         {"channel", "MOBILE_KIRA/android"},
        {"partnerCode", "PARTNER"}, {"referralCode", ""}, {"campaignId", ""}};
    for (const char* k : {"adjustAdid", "adjustNetworkName", "adjustCampaignName",
                          "adjustTrackerName", "adjustAdgroupName", "adjustCreativeName"}) {
        o[k] = "";
    }
    return o;
}

// The confirmation is the registration plus the session to confirm and the one-time password.
QJsonObject confirmation(const QJsonObject& reg, const QString& session, const QString& otp) {
    QJsonObject o = reg;
    o["sessionToConfirmed"] = session;
    o["otp"] = otp;
    return o;
}

// Four leading bytes followed by 200 filler bytes. The card-side upload accepts them as a picture,
// and the liveness upload refuses them as a video.
QByteArray jpegBytes() {
    return QByteArray("\xFF\xD8\xFF\xE0", 4) + QByteArray(200, 'j');
}
// Writes value in width bytes, most significant first, dropping any higher bits: bigEndian(0x1234,
// 4) gives 00 00 12 34.
QByteArray bigEndian(quint64 value, int width) {
    QByteArray bytes(width, '\0');
    for (int i = width - 1; i >= 0; --i, value >>= 8)
        bytes[i] = static_cast<char>(value & 0xFF);
    return bytes;
}
// An ISO media box. Its 4-byte size counts the 8-byte header, so a 16-byte body gives size 24.
QByteArray box(const char* type, const QByteArray& body) {
    return bigEndian(8 + body.size(), 4) + QByteArray(type, 4) + body;
}
// A movie header of that version with that time scale and duration, then the fields after them.
QByteArray mvhd(int version, quint32 scale, quint64 duration) {
    // Version 1 headers hold the times and the duration in 8 bytes, version 0 in 4. The first word
    // carries the version in its top byte with zero flags. The creation and modification times are
    // zero, and 80 zero bytes fill the rest of the header.
    const int time = version == 1 ? 8 : 4;
    return box("mvhd", bigEndian(quint64(version) << 24, 4) + QByteArray(2 * time, '\0') +
                           bigEndian(scale, 4) + bigEndian(duration, time) + QByteArray(80, '\0'));
}
// An MP4 file: "ftyp", the media data, then the movie box with its header, as a recorder
// writes it when the length is known only at the end.
QByteArray mp4Bytes(const QByteArray& movieHeader = mvhd(0, 1000, 8000)) {
    // The default header is 1000 units per second for 8000 units, which is 8 s. It follows an
    // empty track box, so the movie header is not moov's first child.
    return box("ftyp", QByteArray("mp42\0\0\0\0mp42isom", 16)) + box("mdat", QByteArray(300, 'v')) +
           box("moov", box("trak", {}) + movieHeader);
}

// One sandbox serves the whole suite. Each test starts from a reset, so sessions and records do
// not carry over between tests.
class SandboxTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { sandbox = new SandboxService(); }
    static void TearDownTestSuite() {
        delete sandbox;
        sandbox = nullptr;
    }
    void SetUp() override {
        ASSERT_TRUE(sandbox->isRunning()) << sandbox->errorString().toStdString();
        ASSERT_TRUE(sandbox->reset());
    }
    // baseUrl ends with a slash, so paths are written without a leading one. A path given with a
    // leading slash yields a doubled slash, which the confirmation calls use.
    QString url(const QString& path) const { return sandbox->baseUrl() + path; }
    // A GET with the app's headers, trusting the sandbox, left running so that the test can
    // watch an answer the sandbox holds.
    std::unique_ptr<QNetworkReply> startGet(QNetworkAccessManager& manager,
                                            const QString& pathAndQuery) const {
        QNetworkRequest request{QUrl(url(pathAndQuery))};
        QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
        ssl.setCaCertificates(sandbox->caCertificates());
        request.setSslConfiguration(ssl);
        for (const auto& [k, v] : kAppHeaders)
            request.setRawHeader(k, v);
        // The caller owns the reply, and the manager passed in must outlive it.
        return std::unique_ptr<QNetworkReply>(manager.get(request));
    }

    // Registers and confirms, as step one does; answers the session token.
    QString signIn(const QString& pid = "001092012345") {
        // A missing member reads as an empty string, so a failed step yields an empty token for
        // the caller to check.
        Client c(*sandbox);
        const auto reg = registration("0987654321", pid);
        const auto first = c.postJson(url("user-api/lead-auth/public/api/register"), reg).json();
        const QString session = first["data"].toObject()["sessionToConfirmed"].toString();
        const auto confirmed =
            c.postJson(url("/user-api/lead-auth/public/api/confirmOTP"),
                       confirmation(reg, session, SandboxService::kOneTimePassword))
                .json();
        return confirmed["data"].toObject()["jwt"].toString();
    }

    // Created in SetUpTestSuite and deleted in TearDownTestSuite.
    static SandboxService* sandbox;
};

SandboxService* SandboxTest::sandbox = nullptr;

TEST_F(SandboxTest, ServesOverTlsWithItsOwnCertificateOnly) {
    // The base is HTTPS on loopback and ends in a slash, as url relies on.
    EXPECT_TRUE(sandbox->baseUrl().startsWith("https://127.0.0.1:"));
    EXPECT_TRUE(sandbox->baseUrl().endsWith("/"));
    EXPECT_TRUE(sandbox->tarskBaseUrl().endsWith("/"));
    Client c(*sandbox);
    const Reply ok = c.get(url("user-api/static/province/find-all?hasBranch=false"));
    EXPECT_EQ(ok.status, 200);
    EXPECT_EQ(ok.json()["status"].toString(), "SUCCESS");
    EXPECT_FALSE(ok.json()["data"].toObject()["provinceInfos"].toArray().isEmpty());

    c.trustSandbox = false;  // the system's store does not know the sandbox's CA
    const Reply refused = c.get(url("user-api/static/province/find-all?hasBranch=false"));
    // Without the CA the handshake fails, so no HTTP status is ever seen.
    EXPECT_EQ(refused.error, QNetworkReply::SslHandshakeFailedError);
    EXPECT_EQ(refused.status, 0);
}

// The partner logo that the demo's deployment names, fetched as the banner fetches it: with none
// of the app's headers. Three times as wide as high, so it fills the banner's width when the host
// gives no ratio, on a transparent ground.
TEST_F(SandboxTest, ServesThePartnerLogoToAPictureLoader) {
    Client c(*sandbox);
    // The empty header list sends none of the app's headers, and the logo must still be served.
    const Reply r = c.run("GET", url("images/logo.png"), {}, nullptr, {}, {});
    ASSERT_EQ(r.status, 200);
    const QImage logo = QImage::fromData(r.body, "PNG");
    ASSERT_FALSE(logo.isNull());
    EXPECT_EQ(logo.width(), 3 * logo.height());
    // The top-left corner is ground, so a transparent pixel there shows a transparent ground.
    EXPECT_EQ(qAlpha(logo.pixel(0, 0)), 0);
    int drawn = 0;
    // Counts the opaque pixels along the middle row; the emblem and the letters there must cover
    // more than a quarter of the width.
    for (int x = 0; x < logo.width(); ++x)
        drawn += qAlpha(logo.pixel(x, logo.height() / 2)) == 255 ? 1 : 0;
    EXPECT_GT(drawn, logo.width() / 4) << "the emblem and the letters cross the middle line";
}

// As the service sends it: a branch of a district stands in its district's list and again, with
// the same name and address, in its province's own; the tree without branches lists none.
TEST_F(SandboxTest, TheProvinceTreeListsADistrictsBranchUnderItsProvinceToo) {
    Client c(*sandbox);
    // An EXPECT inside the lambda reports a bad status without leaving the test.
    const auto provinces = [&](const QString& hasBranch) {
        const Reply r = c.get(url("user-api/static/province/find-all?hasBranch=" + hasBranch));
        EXPECT_EQ(r.status, 200);
        return r.json()["data"].toObject()["provinceInfos"].toArray();
    };
    int districtBranches = 0;
    for (const auto& entry : provinces("true")) {
        const QJsonObject province = entry.toObject();
        SCOPED_TRACE(province["provinceName"].toString().toStdString());
        const QJsonArray own = province["branchInfos"].toArray();
        EXPECT_FALSE(own.isEmpty());
        for (const auto& district : province["districtsInfos"].toArray()) {
            for (const auto& branch : district.toObject()["branchInfos"].toArray()) {
                ++districtBranches;
                // std::count compares whole JSON values, so each district branch must appear
                // exactly once, with identical members, in its province's own list.
                EXPECT_EQ(std::count(own.begin(), own.end(), branch), 1)
                    << branch.toObject()["branchCode"].toString().toStdString();
            }
        }
    }
    // At least one district branch must exist, or the loop above would have checked nothing.
    EXPECT_GT(districtBranches, 0);

    // Without branches, every province list and every district list is empty.
    for (const auto& entry : provinces("false")) {
        const QJsonObject province = entry.toObject();
        EXPECT_TRUE(province["branchInfos"].toArray().isEmpty());
        for (const auto& district : province["districtsInfos"].toArray()) {
            EXPECT_TRUE(district.toObject()["branchInfos"].toArray().isEmpty());
        }
    }
}

TEST_F(SandboxTest, PrivatePathsNeedTheSessionTokenOfAConfirmedRegistration) {
    const QString path = "user-api/lead-auth/private/api/cardInfo";
    // Both a request with no Authorization header and one with an unknown token are refused.
    for (const QString& token : {QString(), QString("not-a-session")}) {
        Client c(*sandbox);
        c.token = token;
        const Reply r = c.get(url(path));
        EXPECT_EQ(r.status, 401) << token.toStdString();
        EXPECT_EQ(r.json()["status"].toString(), "FAIL");
        EXPECT_EQ(r.json()["code"].toString(), "UNAUTHORIZED");
    }
    Client c(*sandbox);
    c.token = signIn();
    ASSERT_FALSE(c.token.isEmpty());
    const Reply r = c.get(url(path));
    EXPECT_EQ(r.status, 200);
    // With a confirmed session the cards answer has two entries.
    EXPECT_EQ(r.json()["data"].toObject()["cards"].toArray().size(), 2);
}

TEST_F(SandboxTest, RefusesRequestsWithoutTheAppHeaders) {
    Client c(*sandbox);
    auto headers = kAppHeaders;
    headers.removeAt(4);  // "channel"
    const Reply r = c.run("GET", url("user-api/static/province/find-all?hasBranch=true"), {},
                          nullptr, {}, headers);
    // A missing app header is a 400 with the code MISSING_HEADER.
    EXPECT_EQ(r.status, 400);
    EXPECT_EQ(r.json()["code"].toString(), "MISSING_HEADER");
}

TEST_F(SandboxTest, OneTimePasswordConfirmsOnceAndLocksAfterTooManyWrongTries) {
    Client c(*sandbox);
    const auto reg = registration("0987654321", "001092012345");
    const auto first = c.postJson(url("user-api/lead-auth/public/api/register"), reg).json();
    // Registration alone gives no session token, only a session to confirm.
    EXPECT_EQ(first["code"].toString(), "LEAD-01");
    EXPECT_EQ(first["data"].toObject()["jwt"].toString(), "");
    const QString session = first["data"].toObject()["sessionToConfirmed"].toString();
    ASSERT_FALSE(session.isEmpty());
    const QString confirm = url("/user-api/lead-auth/public/api/confirmOTP");
    // The leading slash makes the URL hold //user-api, so the confirmation also checks that the
    // sandbox normalises paths.
    ASSERT_TRUE(confirm.contains("//user-api"));

    // A wrong password fails with LEAD-06, and the same session still takes the right one after
    // it.
    const auto wrong = c.postJson(confirm, confirmation(reg, session, "000000")).json();
    EXPECT_EQ(wrong["status"].toString(), "FAIL");
    EXPECT_EQ(wrong["code"].toString(), "LEAD-06");
    EXPECT_FALSE(wrong["path"].toString().isEmpty());  // the confirmation answer needs "path"
    const auto right =
        c.postJson(confirm, confirmation(reg, session, SandboxService::kOneTimePassword)).json();
    EXPECT_EQ(right["status"].toString(), "SUCCESS");
    EXPECT_FALSE(right["data"].toObject()["jwt"].toString().isEmpty());
    EXPECT_TRUE(right["data"].toObject()["id"].isDouble());
    // lastRequest is looked up by the normalised path, while the recorded target keeps the base's
    // /onboarding prefix and the doubled slash.
    EXPECT_TRUE(sandbox->lastRequest("user-api/lead-auth/public/api/confirmOTP")
                    ->target.startsWith("/onboarding//user-api/"))
        << "the recorded target keeps the slashes as sent";
    const auto again =
        c.postJson(confirm, confirmation(reg, session, SandboxService::kOneTimePassword)).json();
    EXPECT_EQ(again["code"].toString(), "LEAD-08") << "a password session is used once";

    const auto next = c.postJson(url("user-api/lead-auth/public/api/register"), reg).json();
    const QString session2 = next["data"].toObject()["sessionToConfirmed"].toString();
    QStringList codes;
    // Five wrong tries on a new session: the first four are plain failures, and the fifth locks
    // the session.
    for (int i = 0; i < 5; ++i) {
        codes
            << c.postJson(confirm, confirmation(reg, session2, "111111")).json()["code"].toString();
    }
    EXPECT_EQ(codes, QStringList({"LEAD-06", "LEAD-06", "LEAD-06", "LEAD-06", "LEAD-07"}));
    const auto late =
        c.postJson(confirm, confirmation(reg, session2, SandboxService::kOneTimePassword)).json();
    EXPECT_EQ(late["status"].toString(), "FAIL") << "a spent session accepts no password";
}

TEST_F(SandboxTest, PreparedIdNumbersResumeAtTheirProgressCode) {
    // The empty code is a lead with no progress. Each prepared pid must come back with its code as
    // lastStep once it is confirmed.
    for (const QString code : {"", "1", "2", "3-0", "3-3", "4-1", "4-2"}) {
        Client c(*sandbox);
        const QString pid = SandboxService::pidResumingAt(code);
        ASSERT_FALSE(pid.isEmpty()) << code.toStdString();
        const auto reg = registration("0987654321", pid);
        const auto first = c.postJson(url("user-api/lead-auth/public/api/register"), reg).json();
        const auto confirmed =
            c.postJson(url("/user-api/lead-auth/public/api/confirmOTP"),
                       confirmation(reg, first["data"].toObject()["sessionToConfirmed"].toString(),
                                    SandboxService::kOneTimePassword))
                .json();
        EXPECT_EQ(confirmed["data"].toObject()["lastStep"].toString(), code);
    }
}

TEST_F(SandboxTest, FaultsMakeAPathMisbehave) {
    // The fault is keyed by the path without a query, and the requests add hasBranch, which the
    // normalised path leaves out.
    const QString path = "user-api/static/province/find-all";
    const QString target = url(path + "?hasBranch=true");
    Client c(*sandbox);

    // Each setFault on the same path replaces the fault before it.
    ASSERT_TRUE(sandbox->setFault(path, SandboxFault::http500()));
    Reply r = c.get(target);
    EXPECT_EQ(r.status, 500);
    EXPECT_EQ(r.json()["status"].toString(), "FAIL");

    ASSERT_TRUE(sandbox->setFault(path, SandboxFault::notJson()));
    r = c.get(target);
    EXPECT_EQ(r.status, 200);
    EXPECT_TRUE(QJsonDocument::fromJson(r.body).isNull());

    // With no member named, the service's status member turns into a number; a dotted name reaches
    // a nested member instead.
    ASSERT_TRUE(sandbox->setFault(path, SandboxFault::wrongJsonType()));
    EXPECT_TRUE(c.get(target).json()["status"].isDouble());
    ASSERT_TRUE(sandbox->setFault(path, SandboxFault::wrongJsonType("data.provinceInfos")));
    EXPECT_TRUE(c.get(target).json()["data"].toObject()["provinceInfos"].isString());

    ASSERT_TRUE(
        sandbox->setFault(path, SandboxFault::answer(404, R"({"status":"FAIL","message":"X"})")));
    r = c.get(target);
    EXPECT_EQ(r.status, 404);
    EXPECT_EQ(r.body, R"({"status":"FAIL","message":"X"})");

    const QByteArray latin1("{\"message\":\"\xe9\"}");  // not UTF-8
    ASSERT_TRUE(sandbox->setFault(path, SandboxFault::answer(200, latin1)));
    // The bytes come back exactly as they were set.
    EXPECT_EQ(c.get(target).body, latin1);

    ASSERT_TRUE(sandbox->setFault(path, SandboxFault::drop()));
    r = c.get(target);
    // A drop closes the connection without any answer.
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.error, QNetworkReply::RemoteHostClosedError);

    // The one-use "*" fault applies to this path only once the path's own fault is cleared, since
    // an exact path wins over "*".
    ASSERT_TRUE(sandbox->setFault("*", SandboxFault::http500().once()));
    ASSERT_TRUE(sandbox->clearFault(path));
    EXPECT_EQ(c.get(url("tutorial")).status, 500) << "\"*\" stands for every path";
    EXPECT_EQ(c.get(target).status, 200) << "a fault for one request is spent";
}

TEST_F(SandboxTest, DelaysHoldTheAnswerBeforeOrAfterItsHeaders) {
    const QString path = "user-api/static/province/find-all";
    const QString target = url(path + "?hasBranch=false");
    Client c(*sandbox);

    ASSERT_TRUE(sandbox->setFault(path, SandboxFault::delayed(400ms)));
    Reply r = c.get(target);
    EXPECT_EQ(r.status, 200);
    // With the delay before the headers, nothing arrives until the delay has passed.
    EXPECT_GE(r.headersAfterMs, 400);

    // A long hold keeps the headers' early arrival clear of a loaded machine's delays.
    ASSERT_TRUE(sandbox->setFault(path, SandboxFault::delayed(2000ms, true)));
    r = c.get(target);
    EXPECT_EQ(r.status, 200);
    EXPECT_LT(r.headersAfterMs, 1000) << "headers come at once";
    EXPECT_GE(r.finishedAfterMs, 2000) << "the body is held";
    EXPECT_EQ(r.json()["status"].toString(), "SUCCESS");

    ASSERT_TRUE(sandbox->setFault(path, SandboxFault::delayed(3000ms)));
    // A transfer timeout far shorter than the delay cancels the request from the client's side.
    c.transferTimeoutMs = 150;
    r = c.get(target);
    EXPECT_EQ(r.error, QNetworkReply::OperationCanceledError);
    EXPECT_LT(r.finishedAfterMs, 2000);
}

TEST_F(SandboxTest, HeldAnswersEndWhenTheClientGivesUp) {
    // More abandoned requests than the sandbox has workers: each must let its worker go.
    const QString path = "user-api/static/province/find-all";
    // 30 s keeps every request held well past the client's 60 ms.
    ASSERT_TRUE(sandbox->setFault(path, SandboxFault::delayed(30s)));
    Client impatient(*sandbox);
    impatient.transferTimeoutMs = 60;
    for (int i = 0; i < 34; ++i) {
        ASSERT_EQ(impatient.get(url(path + "?hasBranch=true")).error,
                  QNetworkReply::OperationCanceledError);
    }
    Client c(*sandbox);
    c.transferTimeoutMs = 3000;
    // After all the abandoned holds, a plain request is still answered within a second.
    const Reply r = c.get(url("tutorial"));
    EXPECT_EQ(r.status, 200);
    EXPECT_LT(r.finishedAfterMs, 1000);
}

TEST_F(SandboxTest, TellsWhenEachAnswerHasGoneOut) {
    const QString path = "user-api/static/province/find-all";
    Client c(*sandbox);
    EXPECT_EQ(c.get(url(path + "?hasBranch=true")).status, 200);
    // The client may read the answer a moment before the sandbox's thread notes it.
    ASSERT_TRUE(sandbox->waitUntilAnswered(path));
    EXPECT_EQ(sandbox->lastRequest(path)->answer, test_support::SandboxAnswer::sent);

    // A held answer is pending until it has gone; the wait ends when it has.
    ASSERT_TRUE(sandbox->clearRequests());
    // once() makes the hold apply to this request only.
    ASSERT_TRUE(sandbox->setFault(path, SandboxFault::delayed(1500ms).once()));
    QNetworkAccessManager manager;
    std::unique_ptr<QNetworkReply> held = startGet(manager, path + "?hasBranch=false");
    QElapsedTimer waiting;
    waiting.start();
    // Waits until the sandbox has recorded the request, which happens before its answer goes out.
    ASSERT_TRUE(QTest::qWaitFor([&] { return sandbox->lastRequest(path).has_value(); }, 10000));
    if (waiting.elapsed() < 1000) {  // a machine too busy to see the hold is not a failure
        EXPECT_EQ(sandbox->lastRequest(path)->answer, test_support::SandboxAnswer::pending);
    }
    // waitUntilAnswered returns once the answer is no longer pending.
    ASSERT_TRUE(sandbox->waitUntilAnswered(path));
    EXPECT_EQ(sandbox->lastRequest(path)->answer, test_support::SandboxAnswer::sent);
    ASSERT_TRUE(QTest::qWaitFor([&] { return held->isFinished(); }, 10000));
    EXPECT_EQ(held->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);

    // A drop, an endless answer and a client that leaves a held one all end as dropped.
    const std::pair<const char*, SandboxFault> dropped[] = {
        {"drop", SandboxFault::drop()},
        {"endless", SandboxFault::endless()},
        {"client gone", SandboxFault::delayed(30s)},
    };
    for (const auto& [what, fault] : dropped) {
        SCOPED_TRACE(what);
        ASSERT_TRUE(sandbox->clearRequests());
        ASSERT_TRUE(sandbox->setFault(path, fault));
        // 300 ms lets the client give up on the endless answer and on the 30 s hold.
        c.transferTimeoutMs = 300;
        // The reply itself is not checked, only how the sandbox records the answer.
        c.get(url(path));
        ASSERT_TRUE(sandbox->waitUntilAnswered(path));
        EXPECT_EQ(sandbox->lastRequest(path)->answer, test_support::SandboxAnswer::dropped);
    }
    // Waiting on a path that has no request ends false after its 200 ms.
    EXPECT_FALSE(sandbox->waitUntilAnswered("user-api/no/such/request", 1, 200ms));
}

// Held answers keep their order by the test's requests alone: one goes out when a later request
// on the path it names has arrived, and the other only ends when its client leaves.
TEST_F(SandboxTest, HeldAnswersWaitForALaterRequestOrTheClientsLeave) {
    const QString path = "user-api/static/province/find-all";
    QNetworkAccessManager manager;
    // Each held request is waited on until the sandbox records it, so any request sent later
    // arrives after it.
    const auto startHeld = [&] {
        std::unique_ptr<QNetworkReply> reply = startGet(manager, path + "?hasBranch=false");
        EXPECT_TRUE(QTest::qWaitFor([&] { return sandbox->lastRequest(path).has_value(); }, 10000));
        return reply;
    };
    Client c(*sandbox);

    ASSERT_TRUE(sandbox->setFault(path, SandboxFault::heldUntilRequestOn("tutorial")));
    std::unique_ptr<QNetworkReply> untilTutorial = startHeld();
    // A request on another path, answered whole, lets it be.
    EXPECT_EQ(c.get(url("user-api/no/such/path")).status, 404);
    EXPECT_EQ(sandbox->lastRequest(path)->answer, test_support::SandboxAnswer::pending);
    // The tutorial request on the named path releases the held answer, which then goes out whole.
    EXPECT_EQ(c.get(url("tutorial")).status, 200);
    ASSERT_TRUE(sandbox->waitUntilAnswered(path));
    EXPECT_EQ(sandbox->lastRequest(path)->answer, test_support::SandboxAnswer::sent);
    ASSERT_TRUE(QTest::qWaitFor([&] { return untilTutorial->isFinished(); }, 10000));
    EXPECT_EQ(untilTutorial->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    EXPECT_EQ(QJsonDocument::fromJson(untilTutorial->readAll())["status"].toString(), "SUCCESS");

    ASSERT_TRUE(sandbox->clearRequests());
    // held() names no path, so only the client's leaving ends it.
    ASSERT_TRUE(sandbox->setFault(path, SandboxFault::held()));
    std::unique_ptr<QNetworkReply> untilLeft = startHeld();
    EXPECT_EQ(c.get(url("tutorial")).status, 200);
    EXPECT_EQ(sandbox->lastRequest(path)->answer, test_support::SandboxAnswer::pending);
    // Aborting closes the connection, and the sandbox then marks the answer dropped.
    untilLeft->abort();
    ASSERT_TRUE(sandbox->waitUntilAnswered(path));
    EXPECT_EQ(sandbox->lastRequest(path)->answer, test_support::SandboxAnswer::dropped);
}

TEST_F(SandboxTest, RecordsRequestsAsSent) {
    Client c(*sandbox);
    c.token = signIn();
    // Clears the sign-in's requests so that the record holds only the two below.
    ASSERT_TRUE(sandbox->clearRequests());
    const QByteArray body = R"({"range":"7-9","suffix":"68","isPhone":false})";
    const Reply search = c.run("POST", url("user-api/lead-auth/private/api/search/special-account"),
                               body, nullptr, "application/json");
    EXPECT_EQ(search.status, 200);
    const auto lists = search.json()["data"].toObject();
    // Range 7-9 leaves the lengths outside it empty, and length 8 gets three numbers ending in 68.
    EXPECT_EQ(lists["vip3"].toArray().size(), 0);
    ASSERT_EQ(lists["vip8"].toArray().size(), 3);
    EXPECT_TRUE(lists["vip8"].toArray()[0].toObject()["account"].toString().endsWith("68"));

    // Only the recording of the upload is checked here, not its answer.
    c.upload(url("user-api/lead-auth/private/api/pid/front"), "file", "front.jpeg", "file/jpeg",
             jpegBytes());

    const auto requests = sandbox->requests();
    ASSERT_EQ(requests.size(), 2);
    const auto& sent = requests[0];
    EXPECT_EQ(sent.service, "onboarding");
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.path, "user-api/lead-auth/private/api/search/special-account");
    EXPECT_EQ(sent.body, body);
    QList<QByteArray> expected{"Content-Type"};
    for (const auto& h : kAppHeaders)
        expected << h.first;
    expected << "Authorization";
    // Keeps only the expected names, in the order seen, so any other headers Qt adds do not
    // matter.
    QList<QByteArray> seen;
    for (const auto& name : sent.headerNames()) {
        if (expected.contains(name))
            seen << name;
    }
    EXPECT_EQ(seen, expected) << "the headers keep the order they were sent in";
    // The header lookup ignores the case of the name.
    EXPECT_EQ(sent.header("authorization"), "Bearer " + c.token.toUtf8());

    const auto& upload = requests[1];
    ASSERT_EQ(upload.parts.size(), 1);
    EXPECT_EQ(upload.parts[0].name, "file");
    EXPECT_EQ(upload.parts[0].fileName, "front.jpeg");
    EXPECT_EQ(upload.parts[0].contentType, "file/jpeg");
    EXPECT_EQ(upload.parts[0].size, jpegBytes().size());
    EXPECT_EQ(upload.parts[0].content, jpegBytes());

    const auto confirm = sandbox->requests("//user-api/lead-auth/private/api/pid/front");
    EXPECT_EQ(confirm.size(), 1) << "paths are named without their leading slashes";
    // reset clears the record and the sessions, so the old token is refused.
    ASSERT_TRUE(sandbox->reset());
    EXPECT_TRUE(sandbox->requests().isEmpty());
    EXPECT_EQ(c.get(url("user-api/lead-auth/private/api/cardInfo")).status, 401)
        << "a reset forgets the sessions";
}

TEST_F(SandboxTest, UploadsAreCheckedForPartAndContent) {
    Client c(*sandbox);
    c.token = signIn();
    const QString liveness = url("user-api/lead-auth/private/api/pid/liveness");
    // A form fault (the field name or the content type) is an HTTP 400. Content that fails, a
    // picture or a video of 3 s, is a 200 with status FAIL.
    struct Case {
        const char* what;
        QByteArray field, fileName, type, content;
        int status;
        const char* outcome;
    } cases[] = {
        {"an MP4 video", "file", "liveness.mp4", "file/video/mp4", mp4Bytes(), 200, "SUCCESS"},
        {"a QuickTime video", "file", "livenss.mov", "file/video/quicktime", mp4Bytes(), 200,
         "SUCCESS"},
        {"a picture in place of the video", "file", "liveness.mp4", "file/video/mp4", jpegBytes(),
         200, "FAIL"},
        {"the wrong field name", "video", "liveness.mp4", "file/video/mp4", mp4Bytes(), 400,
         "FAIL"},
        {"the wrong content type", "file", "liveness.mp4", "video/mp4", mp4Bytes(), 400, "FAIL"},
        {"a video of 3 s", "file", "liveness.mp4", "file/video/mp4", mp4Bytes(mvhd(0, 1000, 3000)),
         200, "FAIL"},
    };
    for (const auto& k : cases) {
        const Reply r = c.upload(liveness, k.field, k.fileName, k.type, k.content);
        EXPECT_EQ(r.status, k.status) << k.what;
        EXPECT_EQ(r.json()["status"].toString(), k.outcome) << k.what;
    }
    const Reply front = c.upload(url("user-api/lead-auth/private/api/pid/front"), "file",
                                 "front.jpeg", "file/jpeg", jpegBytes());
    const auto data = front.json()["data"].toObject();
    // The front side answers the pid that signIn registered.
    EXPECT_EQ(data["pid"].toString(), "001092012345");
    EXPECT_TRUE(data["code"].isDouble());
    EXPECT_FALSE(data["name"].toString().isEmpty());
}

// The step 4-1 form with a residential address also used as the current one. Only the gender
// varies: the sandbox refuses "7" and accepts "1".
QJsonObject form41(const QString& gender) {
    return {{"gender", gender},
            {"isUSCitizen", false},
            {"residentialProvince", "Hà Nội"},
            {"residentialProvinceCode", "01"},
            {"residentialDistrict", "Quận Hoàn Kiếm"},
            {"residentialDistrictCode", "002"},
            {"residentialWard", "Phường Hàng Trống"},
            {"residentialWardCode", "00037"},
            {"residentialAddress", "Số 12"},
            {"isUseCurAddress", true},
            {"currentProvince", ""},
            {"currentDistrict", ""},
            {"currentWard", ""},
            {"currentProvinceCode", ""},
            {"currentDistrictCode", ""},
            {"currentWardCode", ""},
            {"currentAddress", ""},
            {"uses", "SALARY"}};
}

// The step 4-2 form: every listed member blank, then the card and branch chosen.
// receiveCardBranchName is listed blank and then set.
QJsonObject form42() {
    QJsonObject o;
    for (const char* k :
         {"answerQuestion", "daoCode", "email", "emailRegisterLuma", "receiveAtHomeDetail",
          "receiveAtHomeDistrict", "receiveAtHomeDistrictCode", "receiveAtHomeProvince",
          "receiveAtHomeProvinceCode", "receiveAtHomeWards", "receiveAtHomeWardsCode",
          "receiveCardBranchAddress", "receiveCardBranchProvince", "receiveCardBranchProvinceCode",
          "receiveCardBranchDistrict", "receiveCardBranchDistrictCode", "receiveCardBranchName"}) {
        o[k] = "";
    }
    o["cardRegister"] = "DEBIT_CLASSIC";
    o["isReceiveAtHome"] = false;
    o["isRegisterCard"] = true;
    o["isRegisterCardVirtual"] = QJsonValue::Null;
    o["receiveCardBranchCode"] = "VN0010002";
    o["receiveCardBranchName"] = "Chi nhánh Hoàn Kiếm";
    o["secretQuestion"] = "SQM";
    o["userNameRegisterLuma"] = "0987654321";
    return o;
}

TEST_F(SandboxTest, StepFourRecordsTheFormsAndTheFinalPasswordOpensTheAccount) {
    Client c(*sandbox);
    c.token = signIn();
    const QString api = "user-api/lead-auth/private/api/";
    // get-lead answers a numeric id, while leadInfo later answers it as a string.
    const auto lead41 = c.get(url(api + "get-lead")).json()["data"].toObject();
    EXPECT_TRUE(lead41["id"].isDouble());
    EXPECT_TRUE(lead41["isUseCurAddress"].toBool());

    EXPECT_EQ(c.postJson(url(api + "additional/information"), form41("7")).json()["status"],
              "FAIL");
    EXPECT_EQ(c.postJson(url(api + "additional/information"), form41("1")).json()["status"],
              "SUCCESS");
    auto missing = form42();
    missing.remove("secretQuestion");
    // Leaving out a required member is an HTTP 400, not a FAIL envelope.
    EXPECT_EQ(c.postJson(url(api + "stepFourSubmit"), missing).status, 400);
    EXPECT_EQ(c.postJson(url(api + "stepFourSubmit"), form42()).json()["status"], "SUCCESS");

    const auto lead42 = c.get(url(api + "leadInfo")).json()["data"].toObject();
    EXPECT_TRUE(lead42["id"].isString());
    EXPECT_EQ(lead42["gender"].toString(), "1");
    EXPECT_EQ(lead42["cardRegister"].toString(), "DEBIT_CLASSIC");
    EXPECT_EQ(lead42["answerQuestion"].toString(), "") << "the secret answer is never read back";

    // registerOTP starts the final password session, and its confirmation uses the leading-slash
    // path as step one does.
    const auto otp = c.post(url(api + "registerOTP")).json();
    const QString session = otp["data"].toObject()["sessionToConfirmed"].toString();
    ASSERT_FALSE(session.isEmpty());
    const auto finish =
        c.postJson(url("/" + api + "confirmOTP"),
                   {{"sessionToConfirmed", session}, {"otp", SandboxService::kOneTimePassword}})
            .json();
    EXPECT_EQ(finish["status"].toString(), "SUCCESS");
    EXPECT_TRUE(finish.contains("path"));
    const auto data = finish["data"].toObject();
    // The opening answer has 21 members, all strings.
    EXPECT_EQ(data.size(), 21);
    for (const auto& value : data)
        EXPECT_TRUE(value.isString());
    EXPECT_EQ(data["cardName"].toString(), "Thẻ ghi nợ nội địa Orvane Classic");
    EXPECT_FALSE(data["accountNumber"].toString().isEmpty());
}

TEST_F(SandboxTest, TarskUploadsNeedTheHostTokens) {
    const QString parse =
        sandbox->tarskBaseUrl() + "rest/v1/services/parse?parseType=LegalIdFront&faceIdType=";
    Client c(*sandbox);
    const QList<std::pair<QByteArray, QByteArray>> good = {
        {"TokenKey", sandbox->tarskTokenKey().toUtf8()},
        {"x-csrf-token", sandbox->tarskCsrfToken().toUtf8()},
        {"ChannelType", "Web"}};
    // forged keeps the TokenKey right and changes only the CSRF token.
    auto forged = good;
    forged[1].second = "forged";

    // One wrong token is enough for a 401.
    Reply r = c.upload(parse, "image", "front.jpeg", "image/jpeg", jpegBytes(), forged);
    EXPECT_EQ(r.status, 401);
    EXPECT_NE(r.json()["statusCode"].toInt(), 0);
    r = c.upload(parse, "image", "front.jpeg", "image/jpeg", jpegBytes(), good);
    EXPECT_EQ(r.status, 200);
    // toInt(-1) makes a missing statusCode fail instead of reading as success.
    EXPECT_EQ(r.json()["statusCode"].toInt(-1), 0);
    // Liveness needs action=verify but no faceIdType.
    r = c.upload(sandbox->tarskBaseUrl() + "rest/v1/services/liveness?action=verify", "video",
                 "liveness.mp4", "file/mp4", mp4Bytes(), good);
    EXPECT_EQ(r.json()["statusCode"].toInt(-1), 0);
    // The record names which service took the request.
    EXPECT_EQ(sandbox->lastRequest("rest/v1/services/liveness")->service, "tarsk");
}

TEST_F(SandboxTest, VideosRunAboutEightSecondsByTheirMovieHeader) {
    const QString verify = sandbox->tarskBaseUrl() + "rest/v1/services/liveness?action=verify";
    const QList<std::pair<QByteArray, QByteArray>> tokens = {
        {"TokenKey", sandbox->tarskTokenKey().toUtf8()},
        {"x-csrf-token", sandbox->tarskCsrfToken().toUtf8()},
        {"ChannelType", "Web"}};
    // A 12-byte QuickTime type box and some media data, for building the odd cases by hand.
    const QByteArray ftyp = box("ftyp", QByteArray("qt  \0\0\0\0qt  ", 12));
    const QByteArray mdat = box("mdat", QByteArray(64, 'v'));
    // 600 units per second for 4800 units is 8 s.
    const QByteArray header = mvhd(0, 600, 4800);
    // A size of 1 means the real size follows in 8 bytes, so the box header is 16 bytes long.
    const QByteArray wideMoov =
        bigEndian(1, 4) + "moov" + bigEndian(16 + header.size(), 8) + header;
    // Every case answers HTTP 200, and only statusCode tells a passing video (0) from a refused
    // one (1002). Durations from 7.5 s to 8.5 s inclusive pass, and version 1 with 90000 per
    // second for 720000 units is also 8 s.
    struct Case {
        const char* what;
        QByteArray video;
        int statusCode;
    } cases[] = {
        {"8 s", mp4Bytes(), 0},
        {"7.5 s, the shortest", mp4Bytes(mvhd(0, 1000, 7500)), 0},
        {"8.5 s, the longest", mp4Bytes(mvhd(0, 1000, 8500)), 0},
        {"7.4 s", mp4Bytes(mvhd(0, 1000, 7400)), 1002},
        {"8.6 s", mp4Bytes(mvhd(0, 1000, 8600)), 1002},
        {"8 s in a version 1 header", mp4Bytes(mvhd(1, 90000, 720000)), 0},
        {"8 s in a movie box with a 64-bit size", ftyp + mdat + wideMoov, 0},
        {"a duration marked unknown", mp4Bytes(mvhd(0, 1000, 0xFFFFFFFF)), 1002},
        {"a time scale of 0", mp4Bytes(mvhd(0, 0, 8000)), 1002},
        {"no movie box", ftyp + mdat, 1002},
        {"a movie header cut short", ftyp + mdat + box("moov", mvhd(0, 1000, 8000)).left(40), 1002},
        {"a movie header without its type box first", mdat + mp4Bytes(), 1002},
    };
    Client c(*sandbox);
    for (const auto& k : cases) {
        // The .mov name and the file/mov type pass the form check in every case, so only the
        // content decides.
        const Reply r = c.upload(verify, "video", "livenss.mov", "file/mov", k.video, tokens);
        EXPECT_EQ(r.status, 200) << k.what;
        EXPECT_EQ(r.json()["statusCode"].toInt(-1), k.statusCode) << k.what;
    }
}

// A video as the camera service records it: frames stamped over `length`, encoded by FFmpeg.
QByteArray recordedVideo(const QTemporaryDir& dir, platform::VideoRecorder::Container container,
                         std::chrono::milliseconds length) {
    platform::VideoRecorder::Options options;
    // Each container and length gets its own file name in dir.
    options.path = dir.filePath(QString("video-%1-%2").arg(int(container)).arg(length.count()));
    options.size = QSize(64, 48);
    options.container = container;
    QString error;
    auto recorder = platform::VideoRecorder::start(options, &error);
    EXPECT_TRUE(recorder) << error.toStdString();
    if (!recorder)
        return {};
    QImage picture(options.size, QImage::Format_RGB32);
    // Frames are spaced by the recorder's frame rate, and the hue moves one step every 10 ms so
    // the frames differ.
    const auto step = std::chrono::microseconds(1000000 / options.framesPerSecond);
    for (std::chrono::microseconds at{0}; at < length; at += step) {
        picture.fill(QColor::fromHsv(int(at.count() / 10000) % 360, 200, 200));
        recorder->addFrame(picture, at);
    }
    std::promise<QString> finished;
    // finish reports through a callback. The future blocks until the callback has run, and an
    // empty failure means success.
    recorder->finish(length, [&](QString failure) { finished.set_value(failure); });
    const QString failure = finished.get_future().get();
    EXPECT_TRUE(failure.isEmpty()) << failure.toStdString();
    QFile file(options.path);
    // A file that cannot be opened gives empty bytes, which the caller asserts against.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST_F(SandboxTest, RecordedVideosOfEightSecondsPassAndShortOnesDoNot) {
    QTemporaryDir dir;
    const QString verify = sandbox->tarskBaseUrl() + "rest/v1/services/liveness?action=verify";
    const QList<std::pair<QByteArray, QByteArray>> tokens = {
        {"TokenKey", sandbox->tarskTokenKey().toUtf8()},
        {"x-csrf-token", sandbox->tarskCsrfToken().toUtf8()},
        {"ChannelType", "Web"}};
    using Container = platform::VideoRecorder::Container;
    struct Case {
        Container container;
        std::chrono::milliseconds length;
        int statusCode;
    } cases[] = {
        {Container::mp4, 8000ms, 0},
        {Container::quickTime, 8000ms, 0},
        {Container::mp4, 3000ms, 1002},
    };
    Client c(*sandbox);
    // Real recordings of 8 s pass in both containers, and one of 3 s is refused.
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << (k.container == Container::mp4 ? "mp4 " : "mov ")
                                        << k.length.count() << " ms");
        const QByteArray video = recordedVideo(dir, k.container, k.length);
        ASSERT_FALSE(video.isEmpty());
        const bool mp4 = k.container == Container::mp4;
        const Reply r = c.upload(verify, "video", mp4 ? "liveness.mp4" : "livenss.mov",
                                 mp4 ? "file/mp4" : "file/mov", video, tokens);
        EXPECT_EQ(r.json()["statusCode"].toInt(-1), k.statusCode);
    }
}

TEST(SandboxGivenCertificate, ServesTheCertificateItIsGiven) {
    QTemporaryDir dir;
    const QString cert = dir.filePath("cert.pem");
    const QString key = dir.filePath("key.pem");
    QProcess openssl;
    openssl.start("openssl",
                  {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256", "-nodes",
                   "-days", "1", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1",
                   "-keyout", key, "-out", cert});
    ASSERT_TRUE(openssl.waitForFinished(20000) && openssl.exitCode() == 0)
        << openssl.readAllStandardError().toStdString();

    SandboxService::Options options;
    options.certFile = cert;
    options.keyFile = key;
    SandboxService given(options);
    ASSERT_TRUE(given.isRunning()) << given.errorString().toStdString();
    // The sandbox reports the given certificate as its CA, so a client that trusts only that
    // certificate connects.
    EXPECT_EQ(given.caCertificates(), QSslCertificate::fromPath(cert));
    Client c(given);
    EXPECT_EQ(c.get(given.baseUrl() + "tutorial").status, 200);
}

// Where the sandbox writes its certificate authority: a link that someone left in the shared
// temporary folder at a name the sandbox could be expected to use (the one it once used,
// onboarding-sandbox-ca-<its pid>.pem) is not followed, and the file the link names keeps what it
// held. The certificate lies in an owner-only folder of the sandbox's own, which goes with the
// file when the sandbox ends, by its stop command or by a signal.
TEST(SandboxCertificateFile, IsWrittenInAFolderOfItsOwnThatGoesWithIt) {
    // Both ways of ending must remove the folder and leave the link's target untouched.
    for (const bool bySignal : {false, true}) {
        SCOPED_TRACE(bySignal ? "ended by SIGTERM" : "ended by its stop command");
        QTemporaryDir temporary;
        ASSERT_TRUE(temporary.isValid());
        const QString target = temporary.filePath("someone-elses-file");
        {
            QFile file(target);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("kept as it was\n");
        }
        QProcess sandbox;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // TMPDIR points the sandbox's temporary folder at the test's own.
        environment.insert("TMPDIR", temporary.path());
        sandbox.setProcessEnvironment(environment);
        // The shell plants the link under the process number that the sandbox then takes over.
        sandbox.start(
            "/bin/sh",
            {"-c", R"(ln -s "$1" "$TMPDIR/onboarding-sandbox-ca-$$.pem" && exec "$2" "$3")", "sh",
             target, ONBOARDING_BINARY_DIR "/sandbox/sandbox_service", "--control-stdin"});
        ASSERT_TRUE(sandbox.waitForStarted(10000));
        QElapsedTimer waited;
        waited.start();
        // Waits up to 20 s for the first line, in which the sandbox announces where its CA is.
        while (!sandbox.canReadLine() && sandbox.state() == QProcess::Running &&
               waited.elapsed() < 20000) {
            sandbox.waitForReadyRead(100);
        }
        const QJsonObject announced = QJsonDocument::fromJson(sandbox.readLine()).object();
        const QFileInfo ca(announced["ca"].toString());
        ASSERT_TRUE(ca.isFile()) << ca.filePath().toStdString();
        EXPECT_FALSE(ca.isSymLink());
        EXPECT_FALSE(QSslCertificate::fromPath(ca.filePath(), QSsl::Pem).isEmpty());
        const QFileInfo folder(ca.absolutePath());
        // The CA's folder sits directly in TMPDIR; canonical paths compare past any links in the
        // temporary path.
        EXPECT_EQ(QFileInfo(folder.absolutePath()).canonicalFilePath(),
                  QFileInfo(temporary.path()).canonicalFilePath());
        EXPECT_TRUE(folder.fileName().startsWith("onboarding-sandbox-"))
            << folder.fileName().toStdString();
        // No group or other permission bits may be set on the folder.
        EXPECT_EQ(folder.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                          QFile::ReadOther | QFile::WriteOther | QFile::ExeOther),
                  QFile::Permissions());

        if (bySignal) {
            sandbox.terminate();
        } else {
            // The stop command goes to the control channel on standard input.
            sandbox.write("{\"cmd\":\"stop\"}\n");
            sandbox.closeWriteChannel();
        }
        ASSERT_TRUE(sandbox.waitForFinished(15000));
        // Both endings exit with 0.
        EXPECT_EQ(sandbox.exitCode(), 0);
        EXPECT_FALSE(QFileInfo::exists(folder.filePath())) << "the folder is left";
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), "kept as it was\n");
    }
}

// A sandbox that cannot have its port ends at once and takes the certificate file it wrote with
// it, in its own folder or at --ca-out alike.
TEST(SandboxCertificateFile, GoesWhenThePortIsTaken) {
    QTcpServer taken;
    // Holding a loopback port makes the sandbox fail to listen on it.
    ASSERT_TRUE(taken.listen(QHostAddress::LocalHost));
    for (const bool givenFile : {false, true}) {
        SCOPED_TRACE(givenFile ? "--ca-out" : "its own folder");
        QTemporaryDir temporary;
        ASSERT_TRUE(temporary.isValid());
        QStringList arguments{"--port", QString::number(taken.serverPort())};
        if (givenFile) {
            arguments << "--ca-out" << temporary.filePath("ca.pem");
        }
        QProcess sandbox;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("TMPDIR", temporary.path());
        sandbox.setProcessEnvironment(environment);
        sandbox.start(ONBOARDING_BINARY_DIR "/sandbox/sandbox_service", arguments);
        ASSERT_TRUE(sandbox.waitForFinished(20000));
        EXPECT_EQ(sandbox.exitCode(), 1);
        EXPECT_TRUE(sandbox.readAllStandardError().contains("cannot listen"));
        // Nothing is left in TMPDIR, whether the CA went to the sandbox's own folder or to
        // --ca-out.
        EXPECT_EQ(QDir(temporary.path())
                      .entryList(QDir::AllEntries | QDir::NoDotAndDotDot)
                      .join(' ')
                      .toStdString(),
                  "");
    }
}

}  // namespace
