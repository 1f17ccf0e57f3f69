#pragma once

#include "platform/apps/DetachedCommand.h"
#include "platform/apps/LaunchDeadline.h"
#include "platform/time/ManualScheduler.h"
#include "support/WaitUntil.h"

#include <QObject>
#include <optional>

namespace vellaro::test {

// Starts a program as the launcher does and waits until it tells whether
// the program was executed (at most the last-resort wait: "not answering"
// then).
inline LaunchOutcome startDetached(const QByteArray& program, const QList<QByteArray>& argv,
                                   const DetachedCommand::Place& place = {}) {
    ManualScheduler scheduler;
    QObject context;
    std::optional<LaunchOutcome> outcome;
    DetachedCommand::start(
        program, argv, QProcessEnvironment(), place,
        LaunchDeadline::start(scheduler, QString::fromLocal8Bit(program), &context,
                              [&](const LaunchOutcome& told) { outcome = told; }));
    waitUntil([&] { return outcome.has_value(); });
    return outcome.value_or(LaunchOutcome{LaunchOutcome::State::notAnswering, {}});
}

} // namespace vellaro::test
