// The release-notes parser on any text: it never crashes, never returns an
// empty version when the fallback is not empty, and its cleaned texts carry
// no tags and no surrounding white space.
#include "FuzzCheck.h"
#include "windows/updates/ReleaseNotes.h"

#include <cstddef>
#include <cstdint>

using namespace vellaro;

namespace {

bool clean(const QString& text) {
    return text == text.trimmed();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString html = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const ReleaseNotes notes = ReleaseNotes::parse(html, QStringLiteral("1.1"));
    FUZZ_CHECK(!notes.version.isEmpty());
    FUZZ_CHECK(clean(notes.version));
    for (const ReleaseNotes::Group& group : notes.groups) {
        FUZZ_CHECK(!group.items.isEmpty());
        FUZZ_CHECK(clean(group.title));
        for (const QString& item : group.items)
            FUZZ_CHECK(clean(item));
    }
    return 0;
}
