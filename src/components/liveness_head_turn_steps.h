// The head turns asked for during a face video: facing the camera, a turn to the left, a turn
// to the right. The liveness session of both face pages walks these steps from the engine's
// detection verdicts (`LivenessSession`); each page shows its own prompt texts.
//
// A verdict's prompt belongs to the step reached before that verdict, so the prompt follows
// the face one verdict late. A valid verdict moves the step while it is below 3: a head turn
// below -50 gives 2, above 50 gives 3 (a right turn first skips the left one), anything else 1
// (back from a left turn included). Step 3 holds to the end of the recording. The sign of the
// turn is the engine's (it follows the configured camera); nothing here mirrors it.
#pragma once

#include <QString>

namespace onboarding {

class LivenessHeadTurnSteps {
public:
    enum Step {
        kNone = 0,
        kStarted = -1,
        kFacing = 1,
        kLeftSeen = 2,
        kRightSeen = 3,
    };
    static constexpr double kTurnThreshold = 50;

    struct Verdict {
        // The step before this verdict: the one whose prompt to show now.
        int promptStep;
        // The verdict set the step to 1: a frame of the face looking into the camera.
        bool facing;
    };

    int step() const { return _step; }
    // Before a recording (0) and when it starts (-1).
    void reset() { _step = kNone; }
    void begin() { _step = kStarted; }

    Verdict onDetection(bool isValid, double percent);

    // The step-three page's prompts: below 0 "Đưa mặt vào giữa khung hình", 1 "Quay sang trái",
    // 2 "Quay sang phải", 3 "Giữ nguyên khuôn mặt", any other step none.
    static QString prompt(int step);

private:
    int _step = kNone;
};

}  // namespace onboarding
