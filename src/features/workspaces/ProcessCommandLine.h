#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>
#include <optional>

namespace vellaro {

// The command line of a running process, as /proc/<pid>/cmdline lists it:
// every argument's bytes, argv[0] first.
class ProcessCommandLine {
public:
    enum class Status { Read, Unreadable, TooLong };
    struct Result {
        Status status = Status::Unreadable;
        QList<QByteArray> arguments;
    };

    // The arguments in the bytes of a cmdline file; none when it holds none
    // or its argv[0] is empty.
    static std::optional<QList<QByteArray>> parse(const QByteArray& bytes);

    // The longest command line the system lets a program start with.
    static qint64 systemLimit();

    // Reads process `pid`'s command line, whole or not at all: one longer
    // than `limit` is refused rather than cut.
    static Result read(std::uint32_t pid, qint64 limit = systemLimit(),
                       const QString& procRoot = QStringLiteral("/proc"));
};

} // namespace vellaro
