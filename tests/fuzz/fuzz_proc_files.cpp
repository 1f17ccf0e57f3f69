// The command line and environment of a process as /proc lists them, on any
// bytes: a command line is read where the program's name is not empty, its
// arguments joined again give the bytes back, and a launched desktop file is
// only taken for the process it was launched as.
#include "FuzzCheck.h"
#include "features/workspaces/ProcessCommandLine.h"
#include "platform/apps/AppIdentity.h"

#include <cstddef>
#include <cstdint>

using namespace vellaro;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::optional<QList<QByteArray>> arguments = ProcessCommandLine::parse(bytes);
    FUZZ_CHECK(arguments.has_value() == (!bytes.isEmpty() && !bytes.startsWith('\0')));
    if (arguments) {
        QByteArray joined = arguments->join('\0');
        if (bytes.endsWith('\0'))
            joined += '\0';
        FUZZ_CHECK(joined == bytes);
    }

    const QString file = AppIdentity::launchedDesktopFileIn(bytes, 42);
    if (!file.isEmpty()) {
        FUZZ_CHECK(bytes.contains("GIO_LAUNCHED_DESKTOP_FILE="));
        // Named for another process: never taken.
        const QByteArray other = "GIO_LAUNCHED_DESKTOP_FILE_PID=41";
        if (!bytes.contains("GIO_LAUNCHED_DESKTOP_FILE_PID="))
            FUZZ_CHECK(AppIdentity::launchedDesktopFileIn(other + '\0' + bytes, 42).isEmpty());
    }
    return 0;
}
