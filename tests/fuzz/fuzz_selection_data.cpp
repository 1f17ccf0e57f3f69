// What the clipboard reader makes of an owner's bytes: the first byte picks
// the parser (TARGETS list, text target, uri-list, INCR chunks), the rest is
// the data. Nothing crashes, and every result keeps its bounds.
#include "FuzzCheck.h"
#include "platform/clipboard/CopiedText.h"
#include "platform/clipboard/IncrementalTransfer.h"
#include "platform/clipboard/SelectionData.h"

#include <cstddef>
#include <cstdint>
#include <iterator>

using namespace vellaro;

namespace {

// The atoms read from a TARGETS reply stay within maximumTargets, and each atom found needs four
// bytes of the data: 10 bytes can yield at most 2 atoms.
void targets(const QByteArray& data) {
    const auto atoms = SelectionData::targetAtoms(data);
    FUZZ_CHECK(atoms.size() <= std::size_t(SelectionData::maximumTargets));
    FUZZ_CHECK(qsizetype(atoms.size()) * 4 <= data.size());
}

void text(const QByteArray& data, std::uint8_t which) {
    // The parameter wraps over the text targets, so every value names one of them. For example,
    // selector 13 reaches this parser (13 % 4 is 1) with 13 >> 2, that is 3, as `which`.
    const auto& target = SelectionData::textTargets[which % std::size(SelectionData::textTargets)];
    const CopiedText copied(SelectionData::decodeText(data, target));
    FUZZ_CHECK(copied.title().size() <= CopiedText::unitBound(CopiedText::titleCharacters));
    FUZZ_CHECK(copied.preview().size() <= CopiedText::unitBound(CopiedText::previewCharacters));
    // A blank copy must have an empty title. A copy that is not blank has no title check here.
    FUZZ_CHECK(!copied.isBlank() || copied.title().isEmpty());
}

void uriList(const QByteArray& data) {
    const auto files = SelectionData::fileList(data);
    // No list means the data was refused. A list that is returned must be non-empty and hold only
    // valid file URLs.
    if (!files)
        return;
    FUZZ_CHECK(!files->isEmpty());
    for (const QUrl& file : *files)
        FUZZ_CHECK(file.isValid() && file.scheme() == QLatin1String("file"));
}

// Chunks of lengths taken from the data itself; a zero length ends them.
void chunks(const QByteArray& data, std::uint8_t flags) {
    // `flags` is at most 63, so the limit runs from 1 to 125 bytes. For example, flags 6 gives 1 +
    // 3 * 4 = 13. Bit 0 of `flags` goes in as the transfer's second argument.
    const qint64 limit = 1 + (flags >> 1) * 4;
    IncrementalTransfer transfer(limit, flags & 1);
    qsizetype at = 0;
    while (at < data.size() && (transfer.state() == IncrementalTransfer::State::receiving ||
                                transfer.state() == IncrementalTransfer::State::counting)) {
        // A length byte may ask for more than is left. mid() then gives only the tail, and `at`
        // moves on by what was actually taken.
        const int length = std::uint8_t(data[at++]);
        const QByteArray chunk = data.mid(at, length);
        at += chunk.size();
        transfer.append(chunk);
        FUZZ_CHECK(transfer.data().size() <= limit);
    }
    // A transfer that went over its limit keeps nothing, yet it has counted more bytes than the
    // limit allows.
    if (transfer.state() == IncrementalTransfer::State::tooLarge)
        FUZZ_CHECK(transfer.data().isEmpty() && transfer.bytesSeen() > limit);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    const std::uint8_t selector = data[0];
    const QByteArray rest(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    // The low two bits of the first byte choose the parser, and the upper six bits go to it. For
    // example, 0x17 (23) runs chunks() with flags 5.
    switch (selector % 4) {
    case 0:
        targets(rest);
        break;
    case 1:
        text(rest, selector >> 2);
        break;
    case 2:
        uriList(rest);
        break;
    default:
        chunks(rest, selector >> 2);
        break;
    }
    return 0;
}
