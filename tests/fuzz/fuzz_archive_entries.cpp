// The update archive's entry checks on any bytes read as a .tar.xz (or a
// plain tar): they never crash, and an archive they pass names nothing
// outside its folder.
#include "FuzzCheck.h"
#include "platform/updater/ArchiveEntryRules.h"
#include "platform/updater/ArchiveExtractor.h"
#include "platform/updater/ArchiveExtractorTestAccess.h"

#include <cstddef>
#include <cstdint>

using namespace vellaro;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    ArchiveExtractorTestAccess::checkEntries(bytes);

    // The rules alone, over entries spelled by the input: one per line,
    // "<kind> <path>[ -> <target>]".
    ArchiveEntryRules rules;
    for (const QByteArray& line : bytes.split('\n')) {
        if (line.size() < 2)
            continue;
        ArchiveEntryRules::Entry entry;
        const QList<QByteArray> parts = line.mid(2).split('>');
        entry.path = QString::fromUtf8(parts.value(0));
        entry.linkTarget = QString::fromUtf8(parts.value(1));
        entry.type = line[0] == 'd'   ? ArchiveEntryRules::Type::folder
                     : line[0] == 'f' ? ArchiveEntryRules::Type::file
                     : line[0] == 'l' ? ArchiveEntryRules::Type::link
                                      : ArchiveEntryRules::Type::other;
        entry.hardLink = line[1] == 'h';
        QString relative;
        if (!rules.admit(entry, &relative).isEmpty())
            continue;
        FUZZ_CHECK(!relative.startsWith(QLatin1Char('/')));
        FUZZ_CHECK(!relative.split(QLatin1Char('/')).contains(QStringLiteral("..")));
    }
    return 0;
}
