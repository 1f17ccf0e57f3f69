#include "platform/clipboard/CopiedText.h"

#include <QTextBoundaryFinder>
#include <QUrl>

#include <algorithm>

namespace vellaro {

namespace {

bool isLineBreak(QChar c) {
    return c == u'\n' || c == u'\r' || c == QChar(0x2028) || c == QChar(0x2029) ||
           c == QChar(0x85) || c == u'\v' || c == u'\f';
}

// The text without white space at either end; only the ends are read.
QStringView trimmedView(QStringView text) {
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && text.at(start).isSpace())
        ++start;
    while (end > start && text.at(end - 1).isSpace())
        --end;
    return text.mid(start, end - start);
}

// Only an address written with the scheme http or https, exactly so.
std::optional<QString> webAddressOf(QStringView trimmed) {
    if (!trimmed.startsWith(QLatin1String("http:")) && !trimmed.startsWith(QLatin1String("https:")))
        return std::nullopt;
    const QString address = trimmed.toString();
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty())
        return std::nullopt;
    return address;
}

} // namespace

CopiedText::CopiedText(QString text) : text_(std::move(text)) {
    const QStringView trimmed = trimmedView(text_);
    blank_ = trimmed.isEmpty();
    if (blank_)
        return;
    title_ = titleOf(trimmed);
    preview_ = leadingCharacters(text_, previewCharacters);
    webAddress_ = webAddressOf(trimmed);
}

qsizetype CopiedText::unitBound(int count) {
    return std::max<qsizetype>(qsizetype(count) * unitsPerCharacter, minimumUnitBound);
}

QString CopiedText::leadingCharacters(QStringView text, int count) {
    const qsizetype bound = unitBound(count);
    // One unit past the bound shows whether a character ends exactly there.
    const QString part = text.left(bound + 1).toString();
    const bool whole = part.size() == text.size();
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, part);
    int seen = 0;
    qsizetype end = 0;
    while (seen < count) {
        const qsizetype next = finder.toNextBoundary();
        // The end of a part that is not the whole text is no boundary.
        if (next <= 0 || next > bound || (next == part.size() && !whole))
            break;
        end = next;
        ++seen;
    }
    if (end == 0 && !part.isEmpty()) {
        // One character longer than the bound: cut it between code points.
        end = std::min(bound, part.size());
        if (end < part.size() && part.at(end - 1).isHighSurrogate())
            --end;
    }
    return part.left(end);
}

QString CopiedText::titleOf(QStringView text) {
    QString title = leadingCharacters(trimmedView(text), titleCharacters);
    for (qsizetype i = 0; i < title.size(); ++i) {
        if (isLineBreak(title.at(i))) {
            title.truncate(i);
            break;
        }
    }
    return title;
}

} // namespace vellaro
