// One face video, from the first verdict of the engine to what becomes of the video: what the
// step-three recording page and the capture mode's liveness page share, without their widgets,
// their camera or their engine.
//
// The session takes the engine's verdicts, the ticks of its own start countdown and recording
// counter, the camera's word on the recording and the page's word on the video, and moves the
// page's state model (`LivenessNotifier`: the record control's state and the prompt); through
// `LivenessSession::Page` it asks the page to open, record and stop its camera, to send the video
// on and to show toasts and dialogs. What differs between the pages is set up once, in their
// `LivenessRules`. Its timers and throttles run on `Clock::instance()` (a test's `ManualClock`
// moves them) and end with the session, which is a child of its page.
//
// The session sends the analytics events of the attempt. A host may end the page, or the whole
// module, inside any call the module makes to it: after an event, and after a call into the page
// that may reach the host, the session touches nothing of itself unless it still stands.
#pragma once

#include <QImage>
#include <QList>
#include <QObject>
#include <QString>

#include "components/liveness_head_turn_steps.h"
#include "helpers/clock.h"
#include "helpers/event_helper.h"
#include "helpers/throttler.h"

namespace onboarding {

class LivenessNotifier;
class LivenessRecordingCounter;

// Where an attempt stands. The page's model keeps it as the page's own number (`LivenessRules`).
enum class LivenessStage {
    // Made, before its first reset: no verdict counts yet.
    opening,
    waitingForFace,
    // A face was accepted and the customer may start the recording (the capture page).
    faceReady,
    // A face was accepted and the start countdown runs (step three).
    countingDown,
    // The camera has been asked to record.
    startingRecording,
    recording,
    // The recording counter ran out and the camera is closing the file.
    stopping,
    uploading,
    // Refused or broken off: waits for the customer's retry (step three).
    attemptFailed,
    // The video was accepted; what the engine still says changes nothing until the next reset.
    accepted,
    // The page is leaving: nothing more happens.
    left,
};

// What one liveness verdict of the engine means on a page.
struct LivenessVerdict {
    QString prompt;
    // The analytics key of a face that does not pass (empty: none).
    QString eventKey;
    // The face passes.
    bool accepting = false;
};

// How a face page runs its session: the table of what differs between the pages.
struct LivenessRules {
    enum class Start {
        // Once a face is accepted, a countdown of 3 to 0 and the recording by itself.
        afterCountdown,
        // Once a face is accepted, the record control is ready for the customer's tap.
        onTap,
    };
    enum class Failure {
        // The state of a failed attempt and the page's failure dialog; the page resets on retry.
        waitsForRetry,
        // The page's failure toast, and back to waiting for a face at once.
        startsOver,
    };
    // The model's number of each stage the page has (-1: the page does not have it). Stopping
    // keeps the recording's number; opening and leaving set none.
    struct States {
        int waitingForFace = -1;
        int faceReady = -1;
        int countingDown = -1;
        int startingRecording = -1;
        int recording = -1;
        int uploading = -1;
        int attemptFailed = -1;
        int accepted = -1;
    };

    Start start = Start::afterCountdown;
    Failure failure = Failure::waitsForRetry;
    States states;
    // Head turns also count while the camera closes the file, not only while the counter runs.
    bool headTurnsUntilTheFile = false;
    // The page's verdict table, by the engine's verdict name.
    LivenessVerdict (*verdict)(const QString& name) = nullptr;
    // The page's prompt for a head-turn step (`LivenessHeadTurnSteps`).
    QString (*stepPrompt)(int step) = nullptr;
    QString (*putFaceInFrame)() = nullptr;
    QString (*processingVideo)() = nullptr;
    // Sent after every liveness verdict that counts, with its key (empty: no event).
    QString verdictEvent;
    // The failure message where there is no other (a recording without a file, say).
    QString defaultFailure;
    // Sent when the video is accepted, and the prompt then shown (pages that judge the answer).
    QString acceptedEvent;
    QString acceptedPrompt;
};

class LivenessSession : public QObject {
    Q_OBJECT

public:
    static inline const QString kNoCamera = QStringLiteral("Lỗi, không tìm thấy camera");
    static inline const QString kNotRecorded = QStringLiteral("Lỗi, không quay được video");
    static constexpr int kResetDelayMs = 300;
    static constexpr int kStartCountdownFirst = 3;
    // The refusal of a visit that also shows the too-many-attempts dialog.
    static constexpr int kAttemptsAllowed = 3;

    // What the session asks of the page's camera; the camera's answers come back to `session`.
    class Camera {
    public:
        enum class Readiness { none, ready, recording };

        virtual Readiness readiness() const = 0;
        // Answered with recordingStarted() or recordingNotStarted().
        virtual void startRecording(LivenessSession& session) = 0;
        // Answered with recordingEnded().
        virtual void stopRecording(LivenessSession& session) = 0;

    protected:
        ~Camera() = default;
    };

    // What the session asks of its page. Each request that the page answers says with what.
    class Page {
    public:
        // The page's camera for a new attempt.
        virtual void openCamera() = 0;
        // Sends the video on; answered with videoAccepted(), videoRefused() or fail(). It may
        // reach the host before it returns.
        virtual void sendVideo(const QString& path) = 0;
        virtual void showError(const QString& text) = 0;
        // An attempt failed: the page's failure dialog or toast with that message.
        virtual void showFailure(const QString& message) = 0;
        virtual void showTooManyAttempts() {}
        // The camera records: what the page keeps of an earlier attempt goes.
        virtual void recordingBegan() {}
        // A frame of the face looking into the camera during the recording.
        virtual void facingFrame(const QImage&) {}
        // The session's part is done; the page goes on.
        virtual void videoAccepted() {}

    protected:
        ~Page() = default;
    };

    LivenessSession(LivenessNotifier& model, const LivenessRules& rules, Camera& camera, Page& page,
                    QObject* parent);
    ~LivenessSession() override;

    LivenessStage stage() const { return _stage; }
    int startCountdownSeconds() const { return _startCountdownSeconds; }
    int countdownSeconds() const;
    // The recording's time as the pages show it ("00:07" down to "00:00").
    QString countdownText() const;
    int livenessStep() const { return _headTurn.step(); }
    // Videos refused on this visit of the page.
    int refusals() const { return _refusals; }
    // Verdicts of the engine that reached the session, of either kind (for tests that pace the
    // clock by the engine).
    int handledVerdicts() const { return _handledVerdicts; }

    // Resets after the opening delay and the reset's own (600 ms in all), as a page does when it
    // is made.
    void resetStateLater();
    // Resets after 300 ms: waiting for a face with the counters at their start, the camera opened.
    void resetState();
    // The page leaves: no timer fires, and nothing the session is told does anything any more.
    void stop();

    void onLivenessVerdict(bool isValid, const QString& name);
    void onDetectionVerdict(bool isValid, double percent, const QImage& picture);
    // The customer's tap on the record control (pages that start on a tap).
    void startRecording();
    // The page's camera was switched to another camera.
    void cameraSwitched();

    void recordingStarted();
    void recordingNotStarted();
    // The camera's file, or none, for the stop the session asked for; an answer at any other
    // time changes nothing, and its file is removed.
    void recordingEnded(const QString& path);
    void videoAccepted();
    void videoRefused(const QString& message);
    // The attempt cannot go on; an empty message is the rules' default one.
    void fail(const QString& message = {});

signals:
    // The start countdown's figure, the recording counter or the head-turn step changed.
    void changed();

private:
    void reset();
    // Back to waiting for a face, with the counters at their start.
    void startOver();
    void startCountdown();
    void countdownTick();
    void recordingTimeUp();
    int stateNumber(LivenessStage stage) const;
    // Stores the stage and its number in the model (one notification).
    void enter(LivenessStage stage);
    // Stores the stage, and its number only where it differs from the current stage's.
    void move(LivenessStage stage);
    // False when the host ended the session's page inside the call.
    bool sendEvent(const QString& event, const QList<EventKeyValue>& pairs = {});

    LivenessNotifier& _model;
    const LivenessRules& _rules;
    Camera& _camera;
    Page& _page;
    LivenessStage _stage = LivenessStage::opening;
    LivenessHeadTurnSteps _headTurn;
    LivenessRecordingCounter* _counter;
    int _startCountdownSeconds = kStartCountdownFirst;
    int _refusals = 0;
    int _handledVerdicts = 0;
    Timer _openingDelay;
    Timer _resetDelay;
    Timer _countdown;
    Throttler _livenessThrottler{1000};
    Throttler _stateThrottler{300};
    Throttler _detectionThrottler{1000};
};

}  // namespace onboarding
