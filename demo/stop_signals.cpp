/*
 * Turns SIGTERM and SIGINT into an event-loop exit through a non-blocking self-pipe. The
 * constructor makes the pipe, watches its read end and installs a one-shot handler that writes the
 * signal number as a byte. stop reads that byte on the event loop and exits with 128 plus the
 * number. The destructor restores default handling before closing the pipe.
 */
#include "demo/stop_signals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>

namespace demo {
namespace {

int signalPipe[2] = {-1, -1};

void onStopSignal(int number) {
    // errno is saved and restored because write may change it under the code the signal
    // interrupted.
    const int savedErrno = errno;
    const char byte = static_cast<char>(number);
    // A full pipe already holds a signal that will end the demo.
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
    errno = savedErrno;
}

void takeOver(int number) {
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    // The handler runs once; the next signal has its default effect and ends the demo at once.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    ::sigaction(number, &action, nullptr);
}

bool isIgnored(int number) {
    struct sigaction current {};
    return ::sigaction(number, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

void restoreDefault(int number) {
    struct sigaction current {};
    // Only a handler still pointing here is reset; one already reset by SA_RESETHAND, or an
    // ignored SIGINT, is left alone.
    if (::sigaction(number, nullptr, &current) == 0 && current.sa_handler == onStopSignal) {
        ::signal(number, SIG_DFL);
    }
}

}  // namespace

StopSignals::StopSignals(QObject* parent) : QObject(parent) {
    if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        std::fprintf(stderr, "onboarding_demo: SIGTERM and SIGINT will not end the demo cleanly\n");
        return;
    }
    _notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
    connect(_notifier, &QSocketNotifier::activated, this, &StopSignals::stop);
    takeOver(SIGTERM);
    if (!isIgnored(SIGINT)) {
        takeOver(SIGINT);
    }
}

StopSignals::~StopSignals() {
    if (!_notifier) {
        return;
    }
    restoreDefault(SIGTERM);
    restoreDefault(SIGINT);
    delete _notifier;
    ::close(signalPipe[0]);
    ::close(signalPipe[1]);
    signalPipe[0] = signalPipe[1] = -1;
}

void StopSignals::stop() {
    char byte = 0;
    if (::read(signalPipe[0], &byte, 1) != 1) {
        return;
    }
    // Later bytes are never read, so exit is asked for only once.
    _notifier->setEnabled(false);
    const int number = static_cast<unsigned char>(byte);
    std::fprintf(stderr, "onboarding_demo: stopped by %s\n",
                 number == SIGINT    ? "SIGINT"
                 : number == SIGTERM ? "SIGTERM"
                                     : "a signal");
    // SIGTERM (15) gives 143; SIGINT (2) gives 130.
    QCoreApplication::exit(128 + number);
}

}  // namespace demo
