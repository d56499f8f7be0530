#include "components/liveness_session.h"

#include <QFile>

#include "components/liveness_notifier.h"
#include "components/liveness_recording_counter.h"
#include "helpers/app_func.h"
#include "helpers/host_call.h"

namespace onboarding {
namespace {

const QString kVideoStart = QStringLiteral("REGISTER_eKYC_VIDEO_START");
const QString kLivenessStart = QStringLiteral("reg_ekyc_liveness_start");
const QString kVideoRetry = QStringLiteral("REGISTER_eKYC_VIDEO_RETRY");

}  // namespace

LivenessSession::LivenessSession(LivenessNotifier& model, const LivenessRules& rules,
                                 Camera& camera, Page& page, QObject* parent)
    : QObject(parent),
      _model(model),
      _rules(rules),
      _camera(camera),
      _page(page),
      _counter(new LivenessRecordingCounter(this)) {
    connect(_counter, &LivenessRecordingCounter::changed, this, &LivenessSession::changed);
    connect(_counter, &LivenessRecordingCounter::finished, this, [this] { recordingTimeUp(); });
}

LivenessSession::~LivenessSession() {
    stop();
    _livenessThrottler.dispose();
    _stateThrottler.dispose();
    _detectionThrottler.dispose();
}

int LivenessSession::countdownSeconds() const {
    return _counter->seconds();
}

QString LivenessSession::countdownText() const {
    return _counter->text();
}

// --- the visit ---------------------------------------------------------------------------------

void LivenessSession::resetStateLater() {
    _openingDelay.cancel();
    _openingDelay = AppFunc::setTimeout([this] { resetState(); }, kResetDelayMs, this);
}

void LivenessSession::resetState() {
    _resetDelay.cancel();
    _resetDelay = AppFunc::setTimeout([this] { reset(); }, kResetDelayMs, this);
}

void LivenessSession::reset() {
    _headTurn.reset();
    _page.openCamera();
    _model.clearData();
    _model.setLivenessMessage(_rules.putFaceInFrame());
    enter(LivenessStage::waitingForFace);
    _countdown.cancel();
    _counter->reset();
    _startCountdownSeconds = kStartCountdownFirst;
    emit changed();
}

void LivenessSession::stop() {
    _openingDelay.cancel();
    _resetDelay.cancel();
    _countdown.cancel();
    _counter->stop();
    _stage = LivenessStage::left;
}

void LivenessSession::startOver() {
    _startCountdownSeconds = kStartCountdownFirst;
    _counter->reset();
    _headTurn.reset();
    _model.setLivenessMessage(_rules.putFaceInFrame());
    enter(LivenessStage::waitingForFace);
}

void LivenessSession::cameraSwitched() {
    // The camera that was to record, or recorded, has gone: the attempt starts over on the other
    // one. Before and after a recording the switch changes nothing here.
    if (_stage == LivenessStage::startingRecording || _stage == LivenessStage::recording ||
        _stage == LivenessStage::stopping) {
        startOver();
    }
}

// --- verdicts ----------------------------------------------------------------------------------

void LivenessSession::onLivenessVerdict(bool, const QString& name) {
    ++_handledVerdicts;
    if (_stage != LivenessStage::waitingForFace && _stage != LivenessStage::faceReady) {
        return;
    }
    const LivenessVerdict verdict = _rules.verdict(name);
    if (_rules.start == LivenessRules::Start::afterCountdown) {
        // An accepted face: its prompt at once, the countdown's state (at most every 300 ms), and
        // the countdown, in this order. Any other verdict leaves the state alone.
        if (verdict.accepting) {
            _model.setLivenessMessage(verdict.prompt);
            _stateThrottler.run([this] { enter(LivenessStage::countingDown); });
            startCountdown();
        }
    } else {
        // Every verdict makes the record control ready or not (at most every 300 ms).
        const LivenessStage next =
            verdict.accepting ? LivenessStage::faceReady : LivenessStage::waitingForFace;
        _stateThrottler.run([this, next] { enter(next); });
    }
    const QString prompt = verdict.prompt;
    _livenessThrottler.run([this, prompt] { _model.setLivenessMessage(prompt); });
    if (!_rules.verdictEvent.isEmpty()) {
        QList<EventKeyValue> pairs;
        if (!verdict.eventKey.isEmpty()) {
            pairs.append({verdict.eventKey, QString()});
        }
        sendEvent(_rules.verdictEvent, pairs);
    }
}

void LivenessSession::onDetectionVerdict(bool isValid, double percent, const QImage& picture) {
    ++_handledVerdicts;
    if (_stage != LivenessStage::recording &&
        !(_stage == LivenessStage::stopping && _rules.headTurnsUntilTheFile)) {
        return;
    }
    const int before = _headTurn.step();
    const LivenessHeadTurnSteps::Verdict verdict = _headTurn.onDetection(isValid, percent);
    if (_headTurn.step() != before) {
        emit changed();
    }
    if (verdict.facing) {
        _page.facingFrame(picture);
    }
    const QString prompt = _rules.stepPrompt(verdict.promptStep);
    _detectionThrottler.run([this, prompt] { _model.setLivenessMessage(prompt); });
}

// --- countdown and recording -------------------------------------------------------------------

void LivenessSession::startCountdown() {
    // One countdown at a time: a second accepting verdict never starts another.
    if (_countdown.isActive()) {
        return;
    }
    _countdown = Clock::instance().periodic(
        Milliseconds(1000), [this] { countdownTick(); }, this);
}

void LivenessSession::countdownTick() {
    if (_startCountdownSeconds != 0) {
        --_startCountdownSeconds;
        emit changed();
        return;
    }
    _countdown.cancel();
    enter(LivenessStage::startingRecording);
    startRecording();
}

void LivenessSession::startRecording() {
    const LivenessStage startsFrom = _rules.start == LivenessRules::Start::onTap
                                         ? LivenessStage::faceReady
                                         : LivenessStage::startingRecording;
    if (_stage != startsFrom) {
        return;
    }
    switch (_camera.readiness()) {
        case Camera::Readiness::none:
            _page.showError(kNoCamera);
            emit changed();
            return;
        case Camera::Readiness::recording:
            return;
        case Camera::Readiness::ready:
            break;
    }
    if (_stage == LivenessStage::faceReady) {
        // Set at once: a second tap while the camera starts recording does nothing.
        enter(LivenessStage::startingRecording);
    }
    _camera.startRecording(*this);
}

void LivenessSession::recordingStarted() {
    // An attempt started over meanwhile (a switched camera) records nothing.
    if (_stage != LivenessStage::startingRecording) {
        return;
    }
    if (_refusals != 0) {
        if (!sendEvent(kVideoRetry)) {
            return;
        }
    } else if (!sendEvent(kVideoStart) || !sendEvent(kLivenessStart)) {
        return;
    }
    move(LivenessStage::recording);
    _page.recordingBegan();
    _headTurn.begin();
    _counter->reset();
    _counter->start();
    emit changed();
}

void LivenessSession::recordingNotStarted() {
    if (_stage != LivenessStage::startingRecording) {
        return;
    }
    // Said once. Where the recording started by itself the page then waits in this state, where
    // verdicts start nothing (the customer switches the camera, which starts over, or leaves):
    // starting over by itself would show the countdown and the same error again and again.
    // Where the customer started it, the record control is ready for the next tap.
    _page.showError(kNotRecorded);
    if (_rules.start == LivenessRules::Start::onTap) {
        enter(LivenessStage::faceReady);
    } else {
        emit changed();
    }
}

void LivenessSession::recordingTimeUp() {
    move(LivenessStage::stopping);
    _camera.stopRecording(*this);
}

void LivenessSession::recordingEnded(const QString& path) {
    // Only the stop this session asked for counts: after a switched camera (which started the
    // attempt over) or once the page leaves, the released camera's answer is no failure, and its
    // file, which nobody will send, goes.
    if (_stage != LivenessStage::stopping) {
        if (!path.isEmpty()) {
            QFile::remove(path);
        }
        return;
    }
    if (path.isEmpty()) {
        fail();
        return;
    }
    _model.setLivenessMessage(_rules.processingVideo());
    enter(LivenessStage::uploading);
    _page.sendVideo(path);
}

// --- what became of the video ------------------------------------------------------------------

void LivenessSession::videoAccepted() {
    if (_stage == LivenessStage::left || !sendEvent(_rules.acceptedEvent)) {
        return;
    }
    enter(LivenessStage::accepted);
    _model.setLivenessMessage(_rules.acceptedPrompt);
    _page.videoAccepted();
}

void LivenessSession::videoRefused(const QString& message) {
    if (_stage == LivenessStage::left) {
        return;
    }
    enter(LivenessStage::attemptFailed);
    ++_refusals;
    if (_refusals == kAttemptsAllowed) {
        _page.showTooManyAttempts();
    }
    _page.showFailure(message.isEmpty() ? _rules.defaultFailure : message);
}

void LivenessSession::fail(const QString& message) {
    if (_stage == LivenessStage::left) {
        return;
    }
    const QString shown = message.isEmpty() ? _rules.defaultFailure : message;
    if (_rules.failure == LivenessRules::Failure::waitsForRetry) {
        enter(LivenessStage::attemptFailed);
        _page.showFailure(shown);
        return;
    }
    _page.showFailure(shown);
    startOver();
}

// --- the model ---------------------------------------------------------------------------------

int LivenessSession::stateNumber(LivenessStage stage) const {
    const LivenessRules::States& states = _rules.states;
    switch (stage) {
        case LivenessStage::waitingForFace:
            return states.waitingForFace;
        case LivenessStage::faceReady:
            return states.faceReady;
        case LivenessStage::countingDown:
            return states.countingDown;
        case LivenessStage::startingRecording:
            return states.startingRecording;
        case LivenessStage::recording:
        case LivenessStage::stopping:
            return states.recording;
        case LivenessStage::uploading:
            return states.uploading;
        case LivenessStage::attemptFailed:
            return states.attemptFailed;
        case LivenessStage::accepted:
            return states.accepted;
        case LivenessStage::opening:
        case LivenessStage::left:
            break;
    }
    return -1;
}

void LivenessSession::enter(LivenessStage stage) {
    _stage = stage;
    _model.setSaptureButtonState(stateNumber(stage));
}

void LivenessSession::move(LivenessStage stage) {
    const bool sameNumber = stateNumber(stage) == stateNumber(_stage);
    _stage = stage;
    if (!sameNumber) {
        _model.setSaptureButtonState(stateNumber(stage));
    }
}

bool LivenessSession::sendEvent(const QString& event, const QList<EventKeyValue>& pairs) {
    return standsAfterHostCall(this, [&] { EventHelper::registerEvents(event, pairs); });
}

}  // namespace onboarding
