// The footer reader on the last bytes of any file: it never crashes, and the
// manifest it finds lies inside those bytes, right before the footer that
// gives its length.
#include "FuzzCheck.h"
#include "platform/updater/UpdateManifest.h"

#include <cstddef>
#include <cstdint>

using namespace vellaro;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray tail(reinterpret_cast<const char*>(data), qsizetype(size));
    QByteArray manifest;
    if (UpdateManifest::appended(tail, &manifest) != UpdateManifest::Footer::found)
        return 0;
    FUZZ_CHECK(!manifest.isEmpty() && manifest.size() <= UpdateManifest::maximumSize);
    FUZZ_CHECK(tail.size() >= manifest.size() + UpdateManifest::footerSize);
    FUZZ_CHECK(tail.chopped(UpdateManifest::footerSize).endsWith(manifest));
    FUZZ_CHECK(tail.last(UpdateManifest::footerSize).startsWith("vellaro-update.json "));
    return 0;
}
