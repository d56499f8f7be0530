// What the tests that walk the module's screens ask of its navigator, and how they move the
// tests' clock while the simulated cameras film: one copy for every walking fixture.
#pragma once

#include <QApplication>
#include <QStringList>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <functional>

#include "app/navigator.h"
#include "helpers/manual_clock.h"
#include "helpers/toast_sheet.h"
#include "test_support/road/engine_pace.h"

namespace onboarding::testing {

// The topmost page's route, under any toast or dialog.
inline Route* topPageRoute() {
    Navigator* navigator = Navigator::primary();
    return navigator ? navigator->topPage() : nullptr;
}

inline QWidget* topPage() {
    Route* route = topPageRoute();
    return route ? route->widget() : nullptr;
}

inline QString topPageName() {
    Route* route = topPageRoute();
    return route ? route->requestedName() : QString();
}

// The names of the pages on the navigator, bottom first.
inline QStringList pageRouteNames() {
    QStringList names;
    if (Navigator* navigator = Navigator::primary()) {
        for (Route* route : navigator->routes()) {
            if (route->kind() == Route::Kind::page) {
                names << route->requestedName();
            }
        }
    }
    return names;
}

// The message of the topmost toast, or "" when none shows.
inline QString topToastText() {
    Navigator* navigator = Navigator::primary();
    if (!navigator) {
        return {};
    }
    for (auto it = navigator->routes().rbegin(); it != navigator->routes().rend(); ++it) {
        if (auto* sheet = qobject_cast<ToastSheet*>((*it)->widget())) {
            return sheet->message();
        }
    }
    return {};
}

// The messages of the toasts open now, oldest first. While the clock stands still no toast
// closes, so these are all the toasts shown meanwhile, a repeated one as often as it came.
inline QStringList openToastTexts() {
    QStringList texts;
    if (Navigator* navigator = Navigator::primary()) {
        for (Route* route : navigator->routes()) {
            if (auto* sheet = qobject_cast<ToastSheet*>(route->widget())) {
                texts << sheet->message();
            }
        }
    }
    return texts;
}

// Keeps each toast's text in `texts` as it comes up on the navigator (a text once while it stays
// the newest one shown).
inline void collectToastTexts(QStringList& texts) {
    Navigator* navigator = Navigator::primary();
    QObject::connect(navigator, &Navigator::topRouteChanged, navigator, [&texts] {
        const QString text = topToastText();
        if (!text.isEmpty() && (texts.isEmpty() || texts.back() != text)) {
            texts << text;
        }
    });
}

// Moves the clock `milliseconds` on in steps of `step`, letting events run after each.
inline void advanceClock(ManualClock& clock, int milliseconds, int step) {
    for (int passed = 0; passed < milliseconds; passed += step) {
        clock.advance(Milliseconds{std::min(step, milliseconds - passed)});
        QApplication::processEvents();
    }
}

// Films in steps of 40 ms of the clock until `done` holds or `milliseconds` of real time passed:
// the engine judges the frames in real time on its workers.
inline bool filmClockUntil(ManualClock& clock, const std::function<bool()>& done,
                           int milliseconds) {
    return QTest::qWaitFor(
        [&] {
            clock.advance(Milliseconds{40});
            QApplication::processEvents();
            return done();
        },
        milliseconds);
}

// Moves the clock at the engine's pace (see engine_pace.h) until `done` holds or `clockBudget`
// of the clock has passed; `page()` gives the face page whose verdicts are counted (null once it
// is gone).
template <typename PageOf>
bool judgeFramesUntil(ManualClock& clock, const PageOf& page, const std::function<bool()>& done,
                      int clockBudget) {
    return EnginePace(clock,
                      [&page] {
                          const auto* shown = page();
                          return shown ? shown->handledVerdicts() : -1;
                      })
        .until(done, clockBudget);
}

}  // namespace onboarding::testing
