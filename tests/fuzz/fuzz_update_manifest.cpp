// The update manifest reader on any bytes: it never crashes, refuses with a
// message free of control characters, and a manifest it reads comes out the
// same when written back in its own format.
#include "FuzzCheck.h"
#include "platform/updater/UpdateManifest.h"

#include <cstddef>
#include <cstdint>

using namespace vellaro;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray text(reinterpret_cast<const char*>(data), qsizetype(size));
    QString error;
    const auto manifest = UpdateManifest::parse(text, &error);
    if (!manifest) {
        FUZZ_CHECK(!error.isEmpty());
        for (const QChar c : error)
            FUZZ_CHECK(c.unicode() >= 0x20);
        return 0;
    }
    // The format has no byte order mark, at the start of the text or of any string.
    FUZZ_CHECK(!text.contains("\xEF\xBB\xBF"));
    QByteArray written = "{\"build\": \"" + manifest->build.toUtf8() + "\", ";
    if (manifest->version >= 2)
        written += "\"architecture\": \"" + manifest->architecture.toUtf8() +
                   "\", \"package\": \"" + manifest->package.toUtf8() + "\", ";
    if (manifest->version >= 3)
        written += "\"channel\": \"" + manifest->channel.toUtf8() + "\", \"product\": \"" +
                   manifest->product.toUtf8() + "\", ";
    written += "\"version\": " + QByteArray::number(manifest->version) + "}";
    const auto again = UpdateManifest::parse(written, nullptr);
    FUZZ_CHECK(again.has_value());
    FUZZ_CHECK(again->version == manifest->version && again->build == manifest->build &&
               again->architecture == manifest->architecture &&
               again->package == manifest->package && again->product == manifest->product &&
               again->channel == manifest->channel);
    if (manifest->version >= 3 && manifest->product != QLatin1String(UpdateManifest::productName))
        return 0;
    FUZZ_CHECK(manifest
                   ->mismatch({manifest->build,
                               manifest->architecture.isEmpty() ? QStringLiteral("x86_64")
                                                                : manifest->architecture,
                               manifest->package.isEmpty()
                                   ? QString::fromLatin1(UpdateManifest::appImagePackage)
                                   : manifest->package,
                               manifest->channel})
                   .isEmpty());
    return 0;
}
