// The update feed parser on any bytes: it never crashes, an error comes with
// no items, and every item it lets through as sound names a safe build and a
// signature of the right size.
#include "FuzzCheck.h"
#include "platform/updater/Appcast.h"

#include <QRegularExpression>

#include <cstddef>
#include <cstdint>

using namespace vellaro;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray document(reinterpret_cast<const char*>(data), qsizetype(size));
    QString error;
    const QList<AppcastItem> items = Appcast::parse(document, &error);
    if (!error.isEmpty()) {
        FUZZ_CHECK(items.isEmpty());
        return 0;
    }
    static const QRegularExpression safe(QStringLiteral("^[0-9A-Za-z][0-9A-Za-z._+-]{0,63}$"));
    for (const AppcastItem& item : items) {
        if (!item.defect.isEmpty())
            continue;
        FUZZ_CHECK(safe.match(item.buildVersion).hasMatch());
        FUZZ_CHECK(item.edSignature.size() == 64);
        FUZZ_CHECK(item.length >= 1 && item.length <= Appcast::maximumEnclosureLength);
    }
    return 0;
}
