// WM_CLASS as any window may set it: its names never hold the separator,
// and choosing the paste keystroke from them never fails.
#include "FuzzCheck.h"
#include "platform/input/PasteKeystroke.h"

#include <cstddef>
#include <cstdint>

using namespace vellaro;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray property(reinterpret_cast<const char*>(data), qsizetype(size));
    const QStringList names = windowClassNames(property);
    qsizetype total = 0;
    for (const QString& name : names) {
        FUZZ_CHECK(!name.isEmpty() && !name.contains(QChar(0)));
        total += name.size();
    }
    FUZZ_CHECK(total <= property.size());
    (void)pasteKeystrokeFor(names);
    return 0;
}
