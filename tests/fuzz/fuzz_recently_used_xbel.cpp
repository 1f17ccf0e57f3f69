// recently-used.xbel on any bytes: reading never crashes, every file kept
// is an absolute local path, and the list runs newest first with the
// files of unknown time last.
#include "FuzzCheck.h"
#include "platform/files/RecentlyUsedXbel.h"

#include <cstddef>
#include <cstdint>

using namespace vellaro;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray document(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::optional<std::vector<RecentFile>> files = readRecentlyUsedXbel(document);
    if (!files)
        return 0;
    for (std::size_t i = 0; i < files->size(); ++i) {
        const RecentFile& file = (*files)[i];
        FUZZ_CHECK(file.path.startsWith(QLatin1Char('/')));
        FUZZ_CHECK(!file.path.contains(QChar(0)));
        if (i == 0)
            continue;
        const RecentFile& before = (*files)[i - 1];
        if (file.lastUsed.isValid())
            FUZZ_CHECK(before.lastUsed.isValid() && before.lastUsed >= file.lastUsed);
    }
    return 0;
}
