// The face pages' liveness session on its own, with each page's rules: its transitions as a
// table (from a stage, what it is told, and what the model, the page and the host then see), the
// start countdown on the tests' clock, the refusals of a visit, and a host that ends the page
// inside one of the session's events. No widget, camera or engine: the page is a double that
// writes down what it is asked.
#include <gtest/gtest.h>

#include <QFile>
#include <QPointer>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <vector>

#include "capture/capture_liveness_notifier.h"
#include "capture/capture_liveness_rules.h"
#include "components/liveness_session.h"
#include "helpers/app_config.h"
#include "helpers/manual_clock.h"
#include "helpers/platform_services.h"
#include "platform/host_bridge/fake_host_bridge.h"
#include "step_three/ekyc_step_three_liveness_notifier.h"
#include "step_three/ekyc_step_three_liveness_rules.h"
#include "test_support/road/prompt_trail.h"

namespace onboarding::testing {
namespace {

using Stage = LivenessStage;
using Shown = PromptTrail::Shown;
using StepThree = EKycStepThreeLivenessNotifier;
using Capture = CaptureLivenessNotifier;

// Event name of the precheck event that step three sends on each liveness verdict; precheck()
// appends the payload, and the host-deletion test matches the bare name against the bridge's
// calls.
const QString kPrecheck = QStringLiteral("REGISTER_eKYC_OCR_CMND_BACK_precheck_fail");
// Step three's prompts.
const QString kPutFace = QStringLiteral("Đưa mặt vào khung hình");
// Step three's prompt once a verdict is accepted; the table expects it to stay through the
// countdown, the start and the recording until the file arrives.
const QString kStartsSoon =
    QStringLiteral("Video sẽ tự động bắt đầu, vui lòng giữ nguyên khuôn mặt");
// Step three's prompt once the camera hands over a file, kept through the upload.
const QString kProcessing = QStringLiteral("Đang xử lý video");
// Default failure text when step three's attempt fails with an empty message: a refusal without
// one, an empty file path, or a send that failed.
const QString kVideoError = QStringLiteral("Không nhận diện được khuôn mặt, vui lòng thử lại");
// The capture page's, in Vietnamese.
const QString kCapturePutFace = QStringLiteral("Vui lòng đưa khuôn mặt vào khung hình");
// Capture's prompt once a face is ready and the record control waits for a tap.
const QString kClickRecord = QStringLiteral("Vui lòng ấn nút quay");
const QString kFaceCentre = QStringLiteral("Vui lòng để chính giữa khuôn mặt");
// Same text as kProcessing, kept apart so each page's rows name their own prompt.
const QString kCaptureProcessing = QStringLiteral("Đang xử lý video");
// Shared by both pages' rows: the toast when the camera cannot start, and for capture also the
// failure when the camera hands over no file.
const QString kNotRecorded = QStringLiteral("Lỗi, không quay được video");

// A face page and its camera as their session sees them: the camera is as ready as the test
// says, and both write down every request, in order.
class PageDouble final : public LivenessSession::Camera, public LivenessSession::Page {
public:
    // Readiness the double reports; a test changes it with camera() before the step that checks
    // it, and nothing in the double ever changes it on its own.
    Readiness camera = Readiness::ready;
    // Each request as one line, in the order made; follow() clears it and the table compares it
    // joined with " | ".
    QStringList asked;

    // Returns only what the test set; start and stop requests do not move it to recording.
    Readiness readiness() const override { return camera; }
    // The session passed in is ignored; only the request is written down.
    void startRecording(LivenessSession&) override { asked << QStringLiteral("start recording"); }
    void stopRecording(LivenessSession&) override { asked << QStringLiteral("stop recording"); }
    void openCamera() override { asked << QStringLiteral("open camera"); }
    // Keeps the path so a row can tell which file went out, e.g. "send /v.mp4".
    void sendVideo(const QString& path) override { asked << QStringLiteral("send ") + path; }
    // Prefixed with "toast " so rows can tell a toast from a failure dialog that carries the same
    // text.
    void showError(const QString& text) override { asked << QStringLiteral("toast ") + text; }
    void showFailure(const QString& message) override {
        asked << QStringLiteral("failure ") + message;
    }
    void showTooManyAttempts() override { asked << QStringLiteral("too many attempts"); }
    void recordingBegan() override { asked << QStringLiteral("recording began"); }
    void facingFrame(const QImage& picture) override {
        // Only the width is written: detection() always builds a 12×16 image, so "facing frame 12"
        // shows that this picture was passed on.
        asked << QStringLiteral("facing frame %1").arg(picture.width());
    }
    void videoAccepted() override { asked << QStringLiteral("accepted"); }
};

// Picks the notifier type and the rules set in SessionRun, and which road bringTo takes to a
// stage.
enum class Rules { stepThree, capture };

// One session of a page's rules, with its model, its page double, the tests' clock and a host
// bridge that records the events.
struct SessionRun {
    // Members are built in declaration order, so clock, bridge and scope exist before the model
    // and the session; the session gets the double twice, once as its camera and once as its page,
    // and is made a child of owner.
    explicit SessionRun(Rules rules)
        : scope({&bridge, nullptr, nullptr, nullptr}),
          model(rules == Rules::stepThree ? std::unique_ptr<LivenessNotifier>(new StepThree)
                                          : std::unique_ptr<LivenessNotifier>(new Capture)),
          owner(new QObject),
          session(new LivenessSession(
              *model,
              rules == Rules::stepThree ? ekycStepThreeLivenessRules() : captureLivenessRules(),
              page, page, owner)) {}
    // Deletes owner first so the session goes while the model, the page double and the bridge
    // still exist; if a test already deleted owner, data() is null and the delete does nothing.
    ~SessionRun() { delete owner.data(); }

    // The session's timers run only when this advances the tests' clock: there is no event loop in
    // these tests, so the rows move time explicitly.
    void wait(int milliseconds) { clock.advance(Milliseconds(milliseconds)); }
    // Forgets what was seen so far.
    void follow() {
        // A fresh trail records the model's notifications from here on; together with the two
        // clears, a row sees only what its own inputs caused, not the road bringTo took.
        trail = std::make_unique<PromptTrail>(*model);
        page.asked.clear();
        bridge.clearCalls();
    }
    // Each event as its name and its payload.
    QStringList events() const {
        // Builds "name payload" lines, the same form precheck() produces, so rows can compare an
        // event with its payload in one string.
        QStringList sent;
        // Only calls on the "event" channel count; the method is the event's name and the argument
        // its payload.
        for (const auto& call : bridge.callsOn(QStringLiteral("event"))) {
            sent << call.method + QLatin1Char(' ') + call.argument.toText();
        }
        return sent;
    }

    // The tests' clock; every wait() input advances it.
    ManualClock clock;
    // Records each call made to the host so events() and the host-deletion test can read them
    // back.
    platform::FakeHostBridge bridge;
    // Built from the bridge with its other three slots null.
    PlatformServices::Scope scope;
    // Step three's or capture's notifier, chosen by the rules; the trail and the verdict test read
    // it.
    std::unique_ptr<LivenessNotifier> model;
    PageDouble page;
    // The page the session is a child of.
    QPointer<QObject> owner;
    // Owned by owner as its parent; not to be used after owner has been deleted.
    LivenessSession* session;
    // Null until follow() is first called.
    std::unique_ptr<PromptTrail> trail;
};

using Input = std::function<void(SessionRun&)>;

// Each factory returns a step to run later, so a row can list its inputs as data.
Input wait(int milliseconds) {
    return [milliseconds](SessionRun& run) { run.wait(milliseconds); };
}
// The verdict is valid only for the exact name "VALID", so "valid" in lowercase counts as invalid;
// the name is also passed on as the verdict's label.
Input verdict(const char* name) {
    return [name](SessionRun& run) {
        run.session->onLivenessVerdict(QLatin1String(name) == QLatin1String("VALID"),
                                       QString::fromLatin1(name));
    };
}
// Always hands over a 12×16 picture, which is what the double's "facing frame 12" line reflects.
Input detection(bool valid, double percent) {
    return [valid, percent](SessionRun& run) {
        run.session->onDetectionVerdict(valid, percent, QImage(12, 16, QImage::Format_RGB32));
    };
}
// The user's tap on the record control, which step three never needs because its countdown starts
// the recording.
Input tap() {
    return [](SessionRun& run) { run.session->startRecording(); };
}
// The camera's answer that recording began; notStarted() is its refusal.
Input started() {
    return [](SessionRun& run) { run.session->recordingStarted(); };
}
Input notStarted() {
    return [](SessionRun& run) { run.session->recordingNotStarted(); };
}
// An empty path stands for a camera that produced no file.
Input ended(const char* path) {
    return [path](SessionRun& run) { run.session->recordingEnded(QString::fromLatin1(path)); };
}
Input accepted() {
    return [](SessionRun& run) { run.session->videoAccepted(); };
}
// The service's refusal of the uploaded video; an empty message makes step three fall back to
// kVideoError.
Input refused(const QString& message) {
    return [message](SessionRun& run) { run.session->videoRefused(message); };
}
// A failure of the attempt itself, such as a file that could not be sent.
Input failed(const QString& message) {
    return [message](SessionRun& run) { run.session->fail(message); };
}
Input switched() {
    return [](SessionRun& run) { run.session->cameraSwitched(); };
}
// The rows expect the reset this asks for to show 300 ms later; retryLater()'s shows 600 ms later.
Input retry() {
    return [](SessionRun& run) { run.session->resetState(); };
}
Input retryLater() {
    return [](SessionRun& run) { run.session->resetStateLater(); };
}
Input stop() {
    return [](SessionRun& run) { run.session->stop(); };
}
// Changes only the double's readiness; the session is not called until a later input asks for the
// camera.
Input camera(LivenessSession::Camera::Readiness camera) {
    return [camera](SessionRun& run) { run.page.camera = camera; };
}

// Brings a run of those rules to that stage the way a page's attempt gets there: one step a
// stage up to the upload, then the refusal or the acceptance.
void bringTo(SessionRun& run, Rules rules, Stage stage) {
    // The road differs in one step: step three's accepted verdict counts down for 4000 ms, while
    // capture's waits for a tap.
    const bool stepThree = rules == Rules::stepThree;
    // Entry i holds the inputs that move a run one stage forward; e.g. for step three toward
    // recording: opening, then the 600 ms reset to waitingForFace, the verdict to countingDown, 4
    // s to startingRecording, the start answer to recording, where the check returns.
    const std::vector<std::vector<Input>> road = {
        {retryLater(), wait(600)},         // waiting for a face
        {verdict("VALID")},                // counting down, or ready
        {stepThree ? wait(4000) : tap()},  // starting the recording
        {started()},                       // recording
        {wait(8000)},                      // stopping
        {ended("/v.mp4")},                 // uploading
    };
    // A fresh session stands at opening, so bringTo to opening returns before running any step.
    for (const std::vector<Input>& step : road) {
        // Checked before each step runs, so a run never goes past the wanted stage.
        if (run.session->stage() == stage) {
            return;
        }
        for (const Input& input : step) {
            input(run);
        }
    }
    // attemptFailed and accepted are not on the road: the run walks all six steps to uploading and
    // then gets the refusal or the acceptance.
    if (stage == Stage::attemptFailed) {
        refused(QString())(run);
    } else if (stage == Stage::accepted) {
        accepted()(run);
    }
}

// One row of a page's table: a starting stage, the inputs, and everything expected while they run.
struct Transition {
    // Label for SCOPED_TRACE, so a failure names its row.
    const char* what;
    Rules rules;
    // Reached with bringTo before anything is recorded.
    Stage from;
    std::vector<Input> inputs;
    // What the model notified (state and prompt), what the page was asked and the events sent,
    // while the inputs ran.
    std::vector<Shown> shown;
    QStringList asked;
    QStringList events;
    // Stage expected after the last input.
    Stage to;
};

// Readable in a failure's message.
std::string describe(const std::vector<Shown>& shown) {
    QStringList parts;
    for (const auto& [state, prompt] : shown) {
        parts << QStringLiteral("(%1, %2)").arg(state).arg(prompt);
    }
    return parts.join(QStringLiteral(" ")).toStdString();
}
// Joins with " | " so lines that contain spaces stay apart in a failure message.
std::string describe(const QStringList& lines) {
    return lines.join(QStringLiteral(" | ")).toStdString();
}

// Each row gets its own config reset and its own SessionRun, so nothing carries over between rows.
void expectTransitions(const std::vector<Transition>& table) {
    for (const Transition& row : table) {
        SCOPED_TRACE(row.what);
        // Config left by an earlier row or test would otherwise change what this row's session
        // does.
        AppConfig::instance().resetForTests();
        SessionRun run(row.rules);
        bringTo(run, row.rules, row.from);
        // ASSERT returns from expectTransitions, so when a row's road fails the later rows of that
        // table are not run either.
        ASSERT_EQ(run.session->stage(), row.from);
        // Followed only after bringTo, so the road's own prompts, requests and events are not part
        // of the row.
        run.follow();
        for (const Input& input : row.inputs) {
            input(run);
        }
        // Compared as text so a failure prints the whole expected and seen lists.
        EXPECT_EQ(describe(run.trail->seen()), describe(row.shown));
        EXPECT_EQ(describe(run.page.asked), describe(row.asked));
        EXPECT_EQ(describe(run.events()), describe(row.events));
        EXPECT_EQ(run.session->stage(), row.to);
    }
}

// A null key gives an empty dataArray, the form sent for an accepted verdict; e.g. "No_Face" gives
// kPrecheck followed by {"dataArray": [{"No_Face": ""}]}.
QString precheck(const char* key) {
    return kPrecheck + (key ? QStringLiteral(R"( {"dataArray": [{"%1": ""}]})").arg(key)
                            : QStringLiteral(R"( {"dataArray": []})"));
}

// Step three's table: opening after a 600 ms reset, a countdown of 4 s before the recording, 8 s
// of recording, upload, and the refusals and exits around them.
TEST(LivenessSessionTest, StepThreeTransitions) {
    const Rules r = Rules::stepThree;
    // Payloads of the two events expected when the first recording of a visit begins, both with an
    // empty dataArray.
    const QString videoStart = QStringLiteral(R"(REGISTER_eKYC_VIDEO_START {"dataArray": []})");
    const QString livenessStart = QStringLiteral(R"(reg_ekyc_liveness_start {"dataArray": []})");
    // Rows that move no time past a threshold check the moment just before it, e.g. 599 ms against
    // 600 and 3999 against 4000.
    expectTransitions({
        {"made: nothing before 600 ms",
         r,
         Stage::opening,
         {retryLater(), wait(599)},
         {},
         {},
         {},
         Stage::opening},
        {"made: the reset 600 ms later, camera first",
         r,
         Stage::opening,
         {retryLater(), wait(600)},
         {{0, ""}, {0, kPutFace}, {StepThree::kWaitingForFace, kPutFace}},
         {"open camera"},
         {},
         Stage::waitingForFace},
        {"an accepting verdict: its prompt at once, the countdown's state, the throttled prompt",
         r,
         Stage::waitingForFace,
         {verdict("VALID")},
         {{StepThree::kWaitingForFace, kStartsSoon},
          {StepThree::kStartCountdown, kStartsSoon},
          {StepThree::kStartCountdown, kStartsSoon}},
         {},
         {precheck(nullptr)},
         Stage::countingDown},
        // Three verdicts within a second, after a second without any: an event each, and the
        // first throttled prompt, then the accepting one's own; never the mask's.
        {"NO_FACE, MASK, VALID within a second",
         r,
         Stage::waitingForFace,
         {wait(1000), verdict("NO_FACE"), verdict("MASK"), verdict("VALID")},
         {{StepThree::kWaitingForFace, kPutFace},
          {StepThree::kWaitingForFace, kStartsSoon},
          {StepThree::kStartCountdown, kStartsSoon}},
         {},
         {precheck("No_Face"), precheck("Face_covered"), precheck(nullptr)},
         Stage::countingDown},
        {"a verdict in the countdown changes nothing and sends nothing",
         r,
         Stage::countingDown,
         {wait(1100), verdict("TWO_FACE")},
         {},
         {},
         {},
         Stage::countingDown},
        {"detection verdicts before the recording count for nothing",
         r,
         Stage::countingDown,
         {wait(1100), detection(true, 0)},
         {},
         {},
         {},
         Stage::countingDown},
        {"nothing before the countdown's fourth tick",
         r,
         Stage::countingDown,
         {wait(3999)},
         {},
         {},
         {},
         Stage::countingDown},
        {"the countdown's fourth tick starts the recording, 4 s after the accepting verdict",
         r,
         Stage::countingDown,
         {wait(4000)},
         {{StepThree::kStartingRecording, kStartsSoon}},
         {"start recording"},
         {},
         Stage::startingRecording},
        // The page waits in state 6 with the prompt as it was, where verdicts start nothing.
        {"no camera to record with: the toast, once",
         r,
         Stage::countingDown,
         {camera(LivenessSession::Camera::Readiness::none), wait(4000), wait(5000),
          verdict("VALID")},
         {{StepThree::kStartingRecording, kStartsSoon}},
         {"toast Lỗi, không tìm thấy camera"},
         {},
         Stage::startingRecording},
        {"a camera already recording is left to it",
         r,
         Stage::countingDown,
         {camera(LivenessSession::Camera::Readiness::recording), wait(4000)},
         {{StepThree::kStartingRecording, kStartsSoon}},
         {},
         {},
         Stage::startingRecording},
        {"the camera records: the first recording of the visit",
         r,
         Stage::startingRecording,
         {started()},
         {{StepThree::kRecording, kStartsSoon}},
         {"recording began"},
         {videoStart, livenessStart},
         Stage::recording},
        {"the camera cannot record: the toast, and the page waits",
         r,
         Stage::startingRecording,
         {notStarted(), wait(5000)},
         {},
         {"toast " + kNotRecorded},
         {},
         Stage::startingRecording},
        {"a switch of the camera that could not record starts over",
         r,
         Stage::startingRecording,
         {switched()},
         {{StepThree::kStartingRecording, kPutFace}, {StepThree::kWaitingForFace, kPutFace}},
         {},
         {},
         Stage::waitingForFace},
        {"a start answer after the switch records nothing",
         r,
         Stage::startingRecording,
         {switched(), started()},
         {{StepThree::kStartingRecording, kPutFace}, {StepThree::kWaitingForFace, kPutFace}},
         {},
         {},
         Stage::waitingForFace},
        {"a face facing the camera: the prompt of the step before",
         r,
         Stage::recording,
         {detection(true, 0)},
         {{StepThree::kRecording, QStringLiteral("Đưa mặt vào giữa khung hình")}},
         {"facing frame 12"},
         {},
         Stage::recording},
        {"nothing before the counter's tick after 0",
         r,
         Stage::recording,
         {wait(7999)},
         {},
         {},
         {},
         Stage::recording},
        {"the recording stops on the tick after 0, 8 s after it started",
         r,
         Stage::recording,
         {wait(8000)},
         {},
         {"stop recording"},
         {},
         Stage::stopping},
        {"head turns count until the camera has given the file",
         r,
         Stage::stopping,
         {detection(true, 0)},
         {{StepThree::kRecording, QStringLiteral("Đưa mặt vào giữa khung hình")}},
         {"facing frame 12"},
         {},
         Stage::stopping},
        {"the file: processing, uploading, sent",
         r,
         Stage::stopping,
         {ended("/v.mp4")},
         {{StepThree::kRecording, kProcessing}, {StepThree::kUploading, kProcessing}},
         {"send /v.mp4"},
         {},
         Stage::uploading},
        {"no file: the failure dialog, no refusal",
         r,
         Stage::stopping,
         {ended("")},
         {{StepThree::kAttemptFailed, kStartsSoon}},
         {"failure " + kVideoError},
         {},
         Stage::attemptFailed},
        {"accepted: the event, state 1, the prompt, the page goes on",
         r,
         Stage::uploading,
         {accepted()},
         {{StepThree::kWaitingForFace, kProcessing},
          {StepThree::kWaitingForFace, QStringLiteral("Thành công")}},
         {"accepted"},
         {QStringLiteral(R"(REGISTER_eKYC_VIDEO {"dataArray": []})")},
         Stage::accepted},
        {"after an accepted video the engine's verdicts change nothing",
         r,
         Stage::accepted,
         {wait(1100), verdict("VALID"), detection(true, 0)},
         {},
         {},
         {},
         Stage::accepted},
        {"refused without a message: the default one",
         r,
         Stage::uploading,
         {refused(QString())},
         {{StepThree::kAttemptFailed, kProcessing}},
         {"failure " + kVideoError},
         {},
         Stage::attemptFailed},
        {"refused with the service's message",
         r,
         Stage::uploading,
         {refused(QStringLiteral("Khuôn mặt không khớp"))},
         {{StepThree::kAttemptFailed, kProcessing}},
         {"failure Khuôn mặt không khớp"},
         {},
         Stage::attemptFailed},
        {"a file that could not be sent",
         r,
         Stage::uploading,
         {failed(QString())},
         {{StepThree::kAttemptFailed, kProcessing}},
         {"failure " + kVideoError},
         {},
         Stage::attemptFailed},
        {"the retry: reset 300 ms later, the camera reopened",
         r,
         Stage::attemptFailed,
         {retry(), wait(300)},
         {{0, ""}, {0, kPutFace}, {StepThree::kWaitingForFace, kPutFace}},
         {"open camera"},
         {},
         Stage::waitingForFace},
        {"the page leaves in the countdown: nothing fires",
         r,
         Stage::countingDown,
         {stop(), wait(20000), verdict("VALID"), ended("/v.mp4"), failed(QString())},
         {},
         {},
         {},
         Stage::left},
        {"the page leaves before its reset: none comes",
         r,
         Stage::opening,
         {retryLater(), wait(100), stop(), wait(1000)},
         {},
         {},
         {},
         Stage::left},
    });
}

// Capture's table: the tap starts the recording, a verdict within 300 ms of the last changes
// nothing, and failures return to waiting for a face instead of a failed stage.
TEST(LivenessSessionTest, CaptureTransitions) {
    const Rules r = Rules::capture;
    // Same event payloads as step three's; capture sends them when its recording begins.
    const QString videoStart = QStringLiteral(R"(REGISTER_eKYC_VIDEO_START {"dataArray": []})");
    const QString livenessStart = QStringLiteral(R"(reg_ekyc_liveness_start {"dataArray": []})");
    // Capture's rows expect no precheck events, unlike step three's; the verdict test checks this
    // for each name.
    expectTransitions({
        {"made: the reset 600 ms later",
         r,
         Stage::opening,
         {retryLater(), wait(600)},
         {{0, ""}, {0, kCapturePutFace}, {Capture::kNotReady, kCapturePutFace}},
         {"open camera"},
         {},
         Stage::waitingForFace},
        {"an accepting verdict makes the control ready, then prompts",
         r,
         Stage::waitingForFace,
         {verdict("VALID")},
         {{Capture::kReady, kCapturePutFace}, {Capture::kReady, kClickRecord}},
         {},
         {},
         Stage::faceReady},
        {"within 300 ms the next verdict changes nothing",
         r,
         Stage::faceReady,
         {wait(299), verdict("NO_FACE")},
         {},
         {},
         {},
         Stage::faceReady},
        {"past 300 ms the state follows, the prompt 1 s after the last",
         r,
         Stage::faceReady,
         {wait(300), verdict("NO_FACE"), wait(700), verdict("MASK")},
         {{Capture::kNotReady, kClickRecord},
          {Capture::kNotReady, kClickRecord},
          {Capture::kNotReady, QStringLiteral("Vui lòng bỏ khẩu trang")}},
         {},
         {},
         Stage::waitingForFace},
        {"a tap before a face is accepted does nothing",
         r,
         Stage::waitingForFace,
         {tap()},
         {},
         {},
         {},
         Stage::waitingForFace},
        {"the tap: recording at once, then the camera",
         r,
         Stage::faceReady,
         {tap(), tap()},
         {{Capture::kRecording, kClickRecord}},
         {"start recording"},
         {},
         Stage::startingRecording},
        {"a tap with no camera: the toast, still ready",
         r,
         Stage::faceReady,
         {camera(LivenessSession::Camera::Readiness::none), tap()},
         {},
         {"toast Lỗi, không tìm thấy camera"},
         {},
         Stage::faceReady},
        {"the camera records: the events, the old picture gone, no second state",
         r,
         Stage::startingRecording,
         {started()},
         {},
         {"recording began"},
         {videoStart, livenessStart},
         Stage::recording},
        {"the camera cannot record: the toast, and ready for the next tap",
         r,
         Stage::startingRecording,
         {notStarted()},
         {{Capture::kReady, kClickRecord}},
         {"toast " + kNotRecorded},
         {},
         Stage::faceReady},
        {"verdicts while recording are not liveness verdicts",
         r,
         Stage::recording,
         {wait(1100), verdict("NO_FACE")},
         {},
         {},
         {},
         Stage::recording},
        {"a frontal frame is kept for the host",
         r,
         Stage::recording,
         {detection(true, 10), detection(false, 10), detection(true, 70), detection(true, 0)},
         {{Capture::kRecording, kFaceCentre}},
         {"facing frame 12"},
         {},
         Stage::recording},
        {"a switch while recording drops the recording",
         r,
         Stage::recording,
         {switched(), wait(9000)},
         {{Capture::kRecording, kCapturePutFace}, {Capture::kNotReady, kCapturePutFace}},
         {},
         {},
         Stage::waitingForFace},
        {"the recording stops 8 s after it started",
         r,
         Stage::recording,
         {wait(8000)},
         {},
         {"stop recording"},
         {},
         Stage::stopping},
        {"once the counter has run out, frames count for nothing",
         r,
         Stage::stopping,
         {wait(1100), detection(true, 0)},
         {},
         {},
         {},
         Stage::stopping},
        {"a switch while the camera closes the file: the released camera's answer is no failure",
         r,
         Stage::stopping,
         {switched(), ended("")},
         {{Capture::kRecording, kCapturePutFace}, {Capture::kNotReady, kCapturePutFace}},
         {},
         {},
         Stage::waitingForFace},
        {"a switch while the camera closes the file: its file is not sent",
         r,
         Stage::stopping,
         {switched(), ended("/v.mp4")},
         {{Capture::kRecording, kCapturePutFace}, {Capture::kNotReady, kCapturePutFace}},
         {},
         {},
         Stage::waitingForFace},
        {"the file: processing, sent",
         r,
         Stage::stopping,
         {ended("/v.mp4")},
         {{Capture::kRecording, kCaptureProcessing}, {Capture::kProcessing, kCaptureProcessing}},
         {"send /v.mp4"},
         {},
         Stage::uploading},
        {"no file: the toast, and waiting for a face again",
         r,
         Stage::stopping,
         {ended("")},
         {{Capture::kRecording, kCapturePutFace}, {Capture::kNotReady, kCapturePutFace}},
         {"failure " + kNotRecorded},
         {},
         Stage::waitingForFace},
        {"an attempt that cannot finish: its toast, and waiting for a face again",
         r,
         Stage::uploading,
         {failed(QStringLiteral("Không đọc được kết quả của dịch vụ"))},
         {{Capture::kProcessing, kCapturePutFace}, {Capture::kNotReady, kCapturePutFace}},
         {"failure Không đọc được kết quả của dịch vụ"},
         {},
         Stage::waitingForFace},
        {"the host's false: the reset 600 ms later, the camera kept or opened",
         r,
         Stage::uploading,
         {retryLater(), wait(599)},
         {},
         {},
         {},
         Stage::uploading},
        {"the host's false: the reset 600 ms later",
         r,
         Stage::uploading,
         {retryLater(), wait(600)},
         {{0, ""}, {0, kCapturePutFace}, {Capture::kNotReady, kCapturePutFace}},
         {"open camera"},
         {},
         Stage::waitingForFace},
    });
}

// Every verdict name with its prompt, analytics key and what it makes of the record control,
// compared exactly, on both pages.
TEST(LivenessSessionTest, EveryVerdictNameGivesEachPageItsPromptAndKey) {
    // One verdict name with what each page should make of it: a null key means a precheck with an
    // empty dataArray, an empty prompt means no prompt.
    struct Case {
        const char* name;
        QString stepThreePrompt;
        const char* key;
        QString capturePrompt;
        bool ready;
    };
    // BLURRY and lowercase "valid" give neither prompt nor readiness; only "VALID" readies either
    // page.
    const Case cases[] = {
        {"MASK", QStringLiteral("Hãy bỏ khẩu trang"), "Face_covered",
         QStringLiteral("Vui lòng bỏ khẩu trang"), false},
        {"COVER", QStringLiteral("Khuôn mặt bị che"), "Face_covered",
         QStringLiteral("Khuôn mặt đang bị che"), false},
        {"HAND", QStringLiteral("Khuôn mặt bị che"), "Face_covered",
         QStringLiteral("Khuôn mặt đang bị che"), false},
        {"SUNGLASSES", QStringLiteral("Hãy bỏ kính"), "Face_covered",
         QStringLiteral("Vui lòng bỏ kính"), false},
        {"TWO_FACE", QStringLiteral("Nhiều khuôn mặt trong hình"), "Many_Faces",
         QStringLiteral("Xuất hiện nhiều khuôn mặt trong hình"), false},
        {"SMALL_FACE", QStringLiteral("Đưa mặt lại gần hơn"), "Closer_Face",
         QStringLiteral("Vui lòng tiến sát mặt vào khung hình"), false},
        {"NO_FACE", kPutFace, "No_Face", kCapturePutFace, false},
        {"BLURRY", QString(), nullptr, QString(), false},
        {"valid", QString(), nullptr, QString(), false},
        {"VALID", kStartsSoon, nullptr, kClickRecord, true},
    };
    // Each name builds two fresh sessions, one per page, from a fresh config.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppConfig::instance().resetForTests();
        {
            SessionRun run(Rules::stepThree);
            bringTo(run, Rules::stepThree, Stage::waitingForFace);
            // Followed after bringTo so events() holds only this verdict's event.
            run.follow();
            verdict(c.name)(run);
            // Read right after the verdict, before any throttling time passes.
            EXPECT_EQ(run.model->livenessMessage(), c.stepThreePrompt);
            // Step three sends exactly one precheck for each name, the accepting one included.
            EXPECT_EQ(run.events(), QStringList{precheck(c.key)});
            EXPECT_EQ(run.model->captureButtonState(),
                      c.ready ? StepThree::kStartCountdown : StepThree::kWaitingForFace);
        }
        {
            SessionRun run(Rules::capture);
            bringTo(run, Rules::capture, Stage::waitingForFace);
            run.follow();
            verdict(c.name)(run);
            EXPECT_EQ(run.model->livenessMessage(), c.capturePrompt);
            // Capture sends no event for any verdict.
            EXPECT_TRUE(run.events().isEmpty());
            EXPECT_EQ(run.model->captureButtonState(),
                      c.ready ? Capture::kReady : Capture::kNotReady);
        }
    }
}

TEST(LivenessSessionTest, StartCountdownShowsThreeToZeroAndRecordsOnTheFourthTick) {
    // The session is a fresh one on the default config, as no reset is made here.
    SessionRun run(Rules::stepThree);
    bringTo(run, Rules::stepThree, Stage::waitingForFace);
    int changes = 0;
    // Connected with owner as the context, so the connection goes away with the page.
    QObject::connect(run.session, &LivenessSession::changed, run.owner, [&] { ++changes; });
    verdict("VALID")(run);
    // The run is already counting down, so this verdict falls under the "changes nothing" row of
    // the table.
    verdict("VALID")(run);  // a second accepting verdict changes nothing
    // The first figure is read right after the accepting verdict and should be 3.
    std::vector<int> figures{run.session->startCountdownSeconds()};
    // Three more seconds read 2, 1 and 0; the fourth second is checked apart, since it starts the
    // recording.
    for (int tick = 1; tick <= 3; ++tick) {
        run.wait(1000);
        figures.push_back(run.session->startCountdownSeconds());
    }
    EXPECT_EQ(figures, (std::vector<int>{3, 2, 1, 0}));
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(run.session->stage(), Stage::countingDown);
    // 4000 ms after the verdict in all, the fourth tick.
    run.wait(1000);
    EXPECT_EQ(run.session->stage(), Stage::startingRecording);
    // Exactly one start request: neither the second verdict nor the ticks may ask twice.
    EXPECT_EQ(run.page.asked.count(QStringLiteral("start recording")), 1);
    // The recording counts 7 down from its start; the figure waits at 0 until the next reset.
    started()(run);
    // Read right after the start answer, before the clock moves.
    EXPECT_EQ(run.session->countdownText(), QStringLiteral("00:07"));
    run.wait(3000);
    // 3000 ms later the recording counter reads 7 − 3 = 4.
    EXPECT_EQ(run.session->countdownText(), QStringLiteral("00:04"));
    // The start countdown stays at 0 during the recording.
    EXPECT_EQ(run.session->startCountdownSeconds(), 0);
}

// "REGISTER_eKYC_VIDEO_START" belongs to the visit's first recording; after a refusal each
// recording is a retry; the third refusal also opens the too-many-attempts dialog, and the
// fourth only the failure.
TEST(LivenessSessionTest, RefusalsOfAVisitCountTheRetriesAndTheThirdIsTooMany) {
    // No config reset: this test runs one session across all four attempts.
    SessionRun run(Rules::stepThree);
    bringTo(run, Rules::stepThree, Stage::waitingForFace);
    QStringList startEvents;
    std::vector<QStringList> failures;
    // Each attempt walks the same full path, from an accepted verdict to a refused video, then
    // retries.
    for (int attempt = 1; attempt <= 4; ++attempt) {
        SCOPED_TRACE(attempt);
        // Followed each attempt, so events() and asked hold only this attempt's calls.
        run.follow();
        for (const Input& input :
             {verdict("VALID"), wait(4000), started(), wait(8000), ended("/v.mp4"),
              refused(QStringLiteral("Khuôn mặt không khớp"))}) {
            input(run);
        }
        // Keeps only the recording-start events: the precheck's name contains neither "VIDEO" nor
        // "start", and section() keeps the name before the payload.
        for (const QString& event : run.events()) {
            if (event.contains(QStringLiteral("VIDEO")) ||
                event.contains(QStringLiteral("start"))) {
                startEvents << event.section(QLatin1Char(' '), 0, 0);
            }
        }
        // Keeps the failure and too-many-attempts requests, in the order the page got them.
        failures.push_back(run.page.asked.filter(QRegularExpression("^(failure|too many)")));
        // The count grows by one per refusal, e.g. 3 after the third attempt.
        EXPECT_EQ(run.session->refusals(), attempt);
        // The retry's reset needs 300 ms on the clock before the run is back at waitingForFace.
        retry()(run);
        run.wait(300);
        ASSERT_EQ(run.session->stage(), Stage::waitingForFace);
    }
    // Five names for four attempts: the first attempt sends two start events, each later attempt
    // one retry event.
    EXPECT_EQ(startEvents, (QStringList{"REGISTER_eKYC_VIDEO_START", "reg_ekyc_liveness_start",
                                        "REGISTER_eKYC_VIDEO_RETRY", "REGISTER_eKYC_VIDEO_RETRY",
                                        "REGISTER_eKYC_VIDEO_RETRY"}));
    const QStringList refusal{"failure Khuôn mặt không khớp"};
    EXPECT_EQ(failures[0], refusal);
    EXPECT_EQ(failures[1], refusal);
    // The third attempt's too-many-attempts request comes before its failure.
    EXPECT_EQ(failures[2], (QStringList{"too many attempts", "failure Khuôn mặt không khớp"}));
    EXPECT_EQ(failures[3], refusal);
}

// A host may end the page, or the whole module, inside any call the module makes to it: inside
// each of the session's events the host deletes the session's page, and the session touches
// nothing of itself afterwards (the sanitizers would say so) and sends nothing more.
// A file the camera hands over when the session no longer waits for it is sent by nobody: it
// goes at once. The one the session asked for stays, for the page that sends it.
TEST(LivenessSessionTest, AFileThatComesWhenNobodyWaitsForItIsRemoved) {
    // before runs after the run reaches stopping and before the camera hands over the file; kept
    // is whether the file should still exist afterwards.
    struct Case {
        const char* what;
        std::vector<Input> before;
        bool kept;
    };
    const Case cases[] = {
        {"the stop the session asked for", {}, true},
        {"after a switched camera", {switched()}, false},
        {"after the page left", {stop()}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AppConfig::instance().resetForTests();
        // The temporary folder and whatever stays in it go when this iteration ends.
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const QString video = folder.filePath(QStringLiteral("v.mp4"));
        QFile file(video);
        // An empty file is enough: only its existence is checked.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.close();
        SessionRun run(Rules::capture);
        // Stopping is where the session has asked the camera to stop and waits for the file.
        bringTo(run, Rules::capture, Stage::stopping);
        for (const Input& input : c.before) {
            input(run);
        }
        // Called directly rather than through ended(), because the path is only known at run time.
        run.session->recordingEnded(video);
        // Checked right after the call, so a removed file must be gone by the time the session
        // returns.
        EXPECT_EQ(QFile::exists(video), c.kept);
    }
}

TEST(LivenessSessionTest, AHostThatEndsThePageInsideAnEventIsLeftAlone) {
    // deletesIn is the event on whose call the host deletes the page; sent lists the event names
    // expected in all, the last being that event.
    struct Case {
        Rules rules;
        Stage from;
        Input input;
        const char* deletesIn;
        QStringList sent;
    };
    // The second and third cases use the same input and differ only in which of the two start
    // events the host deletes the page in.
    const Case cases[] = {
        {Rules::stepThree,
         Stage::waitingForFace,
         verdict("VALID"),
         "REGISTER_eKYC_OCR_CMND_BACK_precheck_fail",
         {kPrecheck}},
        {Rules::stepThree,
         Stage::startingRecording,
         started(),
         "REGISTER_eKYC_VIDEO_START",
         {"REGISTER_eKYC_VIDEO_START"}},
        {Rules::stepThree,
         Stage::startingRecording,
         started(),
         "reg_ekyc_liveness_start",
         {"REGISTER_eKYC_VIDEO_START", "reg_ekyc_liveness_start"}},
        {Rules::stepThree,
         Stage::uploading,
         accepted(),
         "REGISTER_eKYC_VIDEO",
         {"REGISTER_eKYC_VIDEO"}},
        {Rules::capture,
         Stage::startingRecording,
         started(),
         "REGISTER_eKYC_VIDEO_START",
         {"REGISTER_eKYC_VIDEO_START"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.deletesIn);
        // Each case starts from a fresh config and a fresh run.
        AppConfig::instance().resetForTests();
        SessionRun run(c.rules);
        bringTo(run, c.rules, c.from);
        // Clears the road's calls, so sent holds only this input's events.
        run.follow();
        const QString deletesIn = QString::fromLatin1(c.deletesIn);
        // The callback runs on each recorded call; the owner check keeps a later matching call
        // from deleting the already deleted page again.
        run.bridge.setOnCall([&](const platform::FakeHostBridge::RecordedCall& call) {
            if (call.method == deletesIn && run.owner) {
                // Deleting owner takes the session with it, as its child.
                delete run.owner.data();
            }
        });
        c.input(run);
        // Confirms the delete really happened, so the rest of the case tests a session that is
        // gone.
        EXPECT_TRUE(run.owner.isNull());
        QStringList sent;
        // Only the event names count here, not their payloads.
        for (const auto& call : run.bridge.callsOn(QStringLiteral("event"))) {
            sent << call.method;
        }
        EXPECT_EQ(sent, c.sent);
        // Prints what was asked if the page still got a request after it was deleted.
        EXPECT_TRUE(run.page.asked.isEmpty()) << run.page.asked.join(" | ").toStdString();
        // Nothing of the session is left to fire.
        run.wait(20000);
        // Cleared before run is destroyed, since the callback refers to run and deletesIn.
        run.bridge.setOnCall({});
    }
}

}  // namespace
}  // namespace onboarding::testing
