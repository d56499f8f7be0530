// Moving the hand-driven clock under a face screen whose verdicts come from the verification
// engine. The engine takes a frame every 300 ms of the clock but judges it in real time, on
// workers of its own; a test that moves the clock faster than a loaded machine judges would make
// the engine skip frames (it drops those that come while it is busy), and a recording of fixed
// length would end before the face's turns were seen.
#pragma once

#include <QTest>
#include <algorithm>
#include <chrono>
#include <functional>

#include "helpers/manual_clock.h"

namespace onboarding::testing {

class EnginePace {
public:
    // `verdicts` counts the verdicts the screen has handled so far, or is negative when there is
    // no screen (it has been left).
    EnginePace(ManualClock& clock, std::function<int()> verdicts)
        : _clock(clock), _verdicts(std::move(verdicts)) {}

    // `milliseconds` of clock (100 at most). Once 300 ms have passed since the last verdict a
    // frame is being judged, and its verdict is awaited; otherwise the engine gets a moment for
    // the frame just filmed. An engine that stays silent (no camera, say) is awaited once, then
    // given short waits until it speaks again. The wait is long: on a loaded machine the
    // sanitized engine may take seconds over one frame, and taking it for silent would let the
    // clock run on without its verdicts.
    void step(int milliseconds = 100) {
        _clock.advance(std::chrono::milliseconds(milliseconds));
        _sinceVerdict += milliseconds;
        const int before = _verdicts();
        const bool judging = before > 0 && _sinceVerdict >= 300 && !_silent;
        const bool answered = QTest::qWaitFor(
            [&] {
                const int now = _verdicts();
                return now < 0 || now != before;
            },
            judging ? kVerdictWaitMs : 60);
        if (answered) {
            _sinceVerdict = 0;
            _silent = false;
        } else if (judging) {
            _silent = true;
        }
    }

    // `milliseconds` of clock in steps of 100.
    void run(int milliseconds) {
        for (int passed = 0; passed < milliseconds; passed += 100) {
            step(std::min(100, milliseconds - passed));
        }
    }

    // Steps until `done` holds or `clockBudget` milliseconds of clock have passed.
    bool until(const std::function<bool()>& done, int clockBudget) {
        for (int passed = 0; passed <= clockBudget; passed += 100) {
            if (done()) {
                return true;
            }
            step();
        }
        return done();
    }

private:
    static constexpr int kVerdictWaitMs = 5000;

    ManualClock& _clock;
    std::function<int()> _verdicts;
    int _sinceVerdict = 0;
    bool _silent = false;
};

}  // namespace onboarding::testing
