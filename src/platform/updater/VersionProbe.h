#pragma once

#include <QString>

#include <chrono>

namespace vellaro {

// Asks a staged program for its version ("vellaro --version" prints
// "Vellaro 1.1 (build 101)") before it is made the one that starts: a
// package for another processor, or one that does not run here, never
// answers, and another program names itself. Blocking: run it off the main thread.
class VersionProbe {
public:
    static constexpr std::chrono::seconds timeLimit{10};

    // Empty when `program` answers as Vellaro of `build`; else why not, for people.
    static QString check(const QString& program, const QString& build);
};

} // namespace vellaro
