/*
 * Counts a face video's seconds down on a periodic clock timer.
 */
#include "components/liveness_recording_counter.h"

namespace onboarding {

LivenessRecordingCounter::LivenessRecordingCounter(QObject* parent) : QObject(parent) {}

LivenessRecordingCounter::~LivenessRecordingCounter() {
    // The periodic callback captures this, so it is cancelled before the counter goes.
    _timer.cancel();
}

QString LivenessRecordingCounter::text() const {
    // The padding is a single "0", so the form holds only for single-digit figures; the figure
    // starts at 7 and only falls.
    return QStringLiteral("00:0") + QString::number(_seconds);
}

void LivenessRecordingCounter::start() {
    if (_timer.isActive()) {
        return;
    }
    _timer = Clock::instance().periodic(
        kTick, [this] { tick(); }, this);
}

void LivenessRecordingCounter::reset() {
    _timer.cancel();
    _seconds = kFirstSecond;
    emit changed();
}

void LivenessRecordingCounter::tick() {
    if (_seconds != 0) {
        --_seconds;
        emit changed();
        return;
    }
    _timer.cancel();
    emit finished();
}

}  // namespace onboarding
