// The sealed history's codec on any decrypted document: a list it decodes
// codes to a document that decodes to as many records, and from then on
// every cycle gives the same records (text the coder cannot carry, such as
// a lone surrogate, is replaced once).
#include "FuzzCheck.h"
#include "features/clipboard/StoredEntry.h"

#include <cstddef>
#include <cstdint>

using namespace vellaro;

namespace {

bool same(const StoredEntry& a, const StoredEntry& b) {
    return a.kind == b.kind && a.text == b.text && a.paths == b.paths &&
           a.imageData == b.imageData && a.imageType == b.imageType && a.title == b.title &&
           a.sourceApp == b.sourceApp &&
           (a.copiedAt == b.copiedAt || (a.copiedAt != a.copiedAt && b.copiedAt != b.copiedAt));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray json(reinterpret_cast<const char*>(data), qsizetype(size));
    const auto records = StoredEntry::decodeList(json);
    if (!records)
        return 0;
    const auto again = StoredEntry::decodeList(StoredEntry::encodeList(*records));
    FUZZ_CHECK(again.has_value());
    FUZZ_CHECK(again->size() == records->size());
    const auto stable = StoredEntry::decodeList(StoredEntry::encodeList(*again));
    FUZZ_CHECK(stable.has_value() && stable->size() == again->size());
    for (std::size_t i = 0; i < again->size(); ++i)
        FUZZ_CHECK(same((*again)[i], (*stable)[i]));
    return 0;
}
