#pragma once

#include <QString>

namespace vellaro {

// How starting a program went, as told to whoever asked for it.
struct LaunchOutcome {
    enum class State {
        started,      // the program runs
        failed,       // it could not be started; `error` says why
        notAnswering, // it has not started yet: its program or folder does not answer
    };

    State state = State::started;
    QString error;

    static LaunchOutcome failure(QString why) { return {State::failed, std::move(why)}; }
};

} // namespace vellaro
