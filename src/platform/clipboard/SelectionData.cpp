/*
 * Turns raw selection bytes into values: a capped atom list from TARGETS, text decoded by the
 * target's charset, and a file-URI list that fails as a whole on any non-file entry.
 */
#include "platform/clipboard/SelectionData.h"

#include <cstring>

namespace vellaro::SelectionData {

std::vector<std::uint32_t> targetAtoms(const QByteArray& data) {
    // 11 bytes give a count of 2, so the last 3 bytes are dropped; the count never exceeds
    // maximumTargets.
    const qsizetype count = std::min<qsizetype>(data.size() / 4, maximumTargets);
    std::vector<std::uint32_t> atoms(std::size_t(count), 0);
    if (count > 0)
        std::memcpy(atoms.data(), data.constData(), std::size_t(count) * 4);
    return atoms;
}

QString decodeText(const QByteArray& data, const TextTarget& target) {
    return target.latin1 ? QString::fromLatin1(data) : QString::fromUtf8(data);
}

std::optional<QList<QUrl>> fileList(const QByteArray& data) {
    QList<QUrl> files;
    qsizetype start = 0;
    while (start < data.size()) {
        qsizetype end = data.indexOf('\n', start);
        if (end < 0)
            end = data.size();
        const QByteArray line = data.mid(start, end - start).trimmed();
        // Steps past the newline; when none was found this is data.size() + 1 and the loop ends.
        start = end + 1;
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const QUrl url = QUrl::fromEncoded(line);
        if (!url.isValid() || url.scheme() != QLatin1String("file"))
            return std::nullopt;
        files << url;
    }
    if (files.isEmpty())
        return std::nullopt;
    return files;
}

} // namespace vellaro::SelectionData
