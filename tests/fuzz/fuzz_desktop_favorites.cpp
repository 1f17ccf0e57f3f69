// KDE's task manager launchers and mimeapps.list on any bytes: reading
// never crashes, names no empty launcher or handler, and the default
// handlers read back the same from a mimeapps.list written of them.
#include "FuzzCheck.h"
#include "platform/apps/FavoritesConfig.h"

#include <cstddef>
#include <cstdint>

using namespace vellaro;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray text(reinterpret_cast<const char*>(data), qsizetype(size));

    if (const std::optional<QStringList> launchers = FavoritesConfig::kdeLaunchers(text)) {
        for (const QString& launcher : *launchers)
            FUZZ_CHECK(!launcher.isEmpty());
    }

    const QHash<QString, QStringList> handlers = FavoritesConfig::defaultApplications(text);
    QByteArray rewritten("[Default Applications]\n");
    for (auto it = handlers.cbegin(); it != handlers.cend(); ++it) {
        FUZZ_CHECK(!it.key().isEmpty());
        for (const QString& id : it.value())
            FUZZ_CHECK(!id.isEmpty() && id == id.trimmed() && !id.contains(QLatin1Char(';')));
        rewritten += it.key().toUtf8() + '=' + it.value().join(QLatin1Char(';')).toUtf8() + '\n';
    }
    FUZZ_CHECK(FavoritesConfig::defaultApplications(rewritten) == handlers);
    return 0;
}
