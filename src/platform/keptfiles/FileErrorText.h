#pragma once

#include <QString>

namespace vellaro {

// The texts every kept-file failure is told in, the same wherever it comes from.
class FileErrorText {
public:
    FileErrorText() = delete;

    // The system's reason for `code` (an errno value).
    static QString system(int code);
    // "the file is larger than 1 MiB" / "the file would be larger than 4096 bytes".
    static QString tooLarge(qint64 limit);
    static QString wouldBeTooLarge(qint64 limit);
    static QString notRegular() { return QStringLiteral("it is not a regular file"); }
    // Why a link cannot be followed (`code` from following it).
    static QString brokenLink(int code);
};

} // namespace vellaro
