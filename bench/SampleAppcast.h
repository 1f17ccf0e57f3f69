/*
 * Builds an RSS appcast in memory for the benchmarks. The channel holds `items` entries, each with
 * a title, build and short version, HTML release notes in CDATA, and one enclosure for a Linux
 * x86_64 tarball with a fixed length and signature.
 */
#pragma once

#include <QByteArray>

namespace vellaro::bench {

// A feed of `items` releases, each one package with notes, as a host sends it.
inline QByteArray sampleAppcast(int items) {
    QByteArray feed = "<?xml version=\"1.0\"?><rss version=\"2.0\" "
                      "xmlns:sparkle=\"http://www.andymatuschak.org/xml-namespaces/sparkle\" "
                      "xmlns:vellaro=\"urn:org.vellaro:appcast\"><channel>";
    // Every item gets the same signature: 64 bytes, Base64-encoded once outside the loop to 88
    // characters.
    const QByteArray signature = QByteArray(64, 's').toBase64();
    for (int i = 0; i < items; ++i) {
        // Builds count from 1, so items = 3 gives versions 1, 2 and 3 and short versions 1.1, 1.2
        // and 1.3.
        const QByteArray build = QByteArray::number(i + 1);
        feed += "<item><title>Vellaro " + build + "</title><sparkle:version>" + build +
                "</sparkle:version><sparkle:shortVersionString>1." + build +
                "</sparkle:shortVersionString><description><![CDATA[<h2>1." + build +
                "</h2><h3>New</h3><ul><li>One</li><li>Two</li></ul>]]></description>"
                "<enclosure url=\"https://vellaro.example/v" +
                build +
                ".tar.xz\" length=\"14523360\" type=\"application/x-xz-compressed-tar\" "
                "sparkle:os=\"linux\" vellaro:arch=\"x86_64\" sparkle:edSignature=\"" +
                signature + "\"/></item>";
    }
    return feed + "</channel></rss>";
}

} // namespace vellaro::bench
