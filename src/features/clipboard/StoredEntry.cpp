/*
 * Turns clipboard history records into a compact JSON array and back. Encoding streams the
 * document to a sink in pieces of about 256 KiB, writing image bytes as Base64 directly into the
 * output. Decoding first lifts the encoder's Base64 runs out of the raw bytes (takeImages) and
 * puts an index key in their place. It then parses what remains with QJsonDocument, and
 * decodeEntry joins each index back to its image. Times are stored as seconds from a fixed
 * reference date, and one malformed record or image makes the whole list undecodable.
 */
#include "features/clipboard/StoredEntry.h"

#include "model/JsonValues.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace vellaro {

namespace {

// Each name's index is the Kind's numeric value: encodeList indexes by it and kindNamed converts
// back, so reordering changes what stored files mean.
constexpr std::array kindNames{"text", "url", "files", "image"};

const QDateTime& referenceDate() {
    static const QDateTime date(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    return date;
}

// Standard alphabet, padded: what QByteArray::toBase64 gives, without the copies.
void appendBase64(QByteArray& out, const char* data, qsizetype size) {
    static constexpr char alphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const auto* in = reinterpret_cast<const unsigned char*>(data);
    const qsizetype start = out.size();
    // Four output characters for every started group of three input bytes: 5 bytes give (5 + 2) /
    // 3 * 4 = 8.
    out.resize(start + (size + 2) / 3 * 4);
    char* o = out.data() + start;
    qsizetype i = 0;
    for (; i + 3 <= size; i += 3) {
        const std::uint32_t v =
            (std::uint32_t(in[i]) << 16) | (std::uint32_t(in[i + 1]) << 8) | in[i + 2];
        *o++ = alphabet[v >> 18];
        *o++ = alphabet[(v >> 12) & 63];
        *o++ = alphabet[(v >> 6) & 63];
        *o++ = alphabet[v & 63];
    }
    // One or two bytes left over: one byte gives two characters and "==", two bytes give three
    // characters and "=".
    if (i < size) {
        const bool two = i + 1 < size;
        const std::uint32_t v =
            (std::uint32_t(in[i]) << 16) | (two ? std::uint32_t(in[i + 1]) << 8 : 0);
        *o++ = alphabet[v >> 18];
        *o++ = alphabet[(v >> 12) & 63];
        *o++ = two ? alphabet[(v >> 6) & 63] : '=';
        *o++ = '=';
    }
}

std::optional<StoredEntry::Kind> kindNamed(const QString& name) {
    for (std::size_t i = 0; i < kindNames.size(); ++i) {
        // An unknown name yields nullopt, which makes decodeEntry reject the record.
        if (name == QLatin1String(kindNames[i]))
            return StoredEntry::Kind(i);
    }
    return std::nullopt;
}

// Reads an optional key: absent is fine, present with another type is not.
template <class T, class Convert>
bool readOptional(const QJsonObject& object, const char* key, std::optional<T>& into,
                  Convert convert) {
    const auto found = object.constFind(QLatin1String(key));
    if (found == object.constEnd())
        return true;
    // A key present with the wrong type leaves `into` empty and returns false, which fails the
    // whole record.
    into = convert(*found);
    return into.has_value();
}

std::optional<QByteArray> asBase64(const QJsonValue& value) {
    if (!value.isString())
        return std::nullopt;
    auto decoded = QByteArray::fromBase64Encoding(value.toString().toLatin1(),
                                                  QByteArray::AbortOnBase64DecodingErrors);
    return decoded ? std::optional(std::move(*decoded)) : std::nullopt;
}

// Where decodeList took an image's bytes out of the document: the record's
// index into the bytes taken.
const QLatin1String takenImageKey("imageData@");

// The images' Base64 as the encoder writes it (a key after `{` or `,`, in a
// string without escapes) is decoded straight from the document's bytes and
// left out of what the JSON parser sees: a history of large images would
// otherwise be parsed into UTF-16 strings and copied several times. Any
// other spelling stays in the document for the parser. None when an image's
// Base64 is malformed.
std::optional<QByteArray> takeImages(const QByteArray& json, std::vector<QByteArray>& images) {
    static const QByteArrayView key("\"imageData\":\"");
    QByteArray rest;
    qsizetype copied = 0;
    // The loop sets `at` to the value's closing quote, so the next search starts after the taken
    // value.
    for (qsizetype at = json.indexOf(key); at >= 0; at = json.indexOf(key, at + 1)) {
        // Only a key after `{` or `,` is the encoder's own spelling; anything else is left in the
        // document for the parser.
        if (at == 0 || (json[at - 1] != '{' && json[at - 1] != ','))
            continue;
        const qsizetype start = at + key.size();
        const qsizetype end = json.indexOf('"', start);
        if (end < 0)
            break;
        const QByteArray base64 = QByteArray::fromRawData(json.constData() + start, end - start);
        // An escaped string is left to the parser, since the next quote found here may not be its
        // end.
        if (base64.contains('\\'))
            continue;
        auto decoded =
            QByteArray::fromBase64Encoding(base64, QByteArray::AbortOnBase64DecodingErrors);
        // Malformed Base64 here fails the whole document, not just this record.
        if (!decoded)
            return std::nullopt;
        if (rest.isEmpty())
            rest.reserve(json.size() / 8);
        rest.append(json.constData() + copied, at - copied);
        // The key and value become `"imageData@":N`, with images[N] holding the decoded bytes: for
        // example `...,"imageData":"AAAA"}` becomes `...,"imageData@":0}`.
        rest.append('"').append(takenImageKey.data(), takenImageKey.size()).append("\":");
        rest.append(QByteArray::number(qsizetype(images.size())));
        images.push_back(std::move(*decoded));
        copied = end + 1;
        at = end;
    }
    // Nothing taken: the parser sees the document unchanged.
    if (images.empty())
        return json;
    rest.append(json.constData() + copied, json.size() - copied);
    return rest;
}

std::optional<StoredEntry> decodeEntry(const QJsonValue& value,
                                       const std::vector<QByteArray>& images) {
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    const QJsonValue kind = object.value(QLatin1String("kind"));
    const QJsonValue title = object.value(QLatin1String("title"));
    const QJsonValue copiedAt = object.value(QLatin1String("copiedAt"));
    if (!kind.isString() || !title.isString() || !copiedAt.isDouble())
        return std::nullopt;
    StoredEntry entry;
    const auto parsedKind = kindNamed(kind.toString());
    if (!parsedKind)
        return std::nullopt;
    entry.kind = *parsedKind;
    entry.title = title.toString();
    entry.copiedAt = copiedAt.toDouble();
    if (!readOptional(object, "text", entry.text, json::toString) ||
        !readOptional(object, "paths", entry.paths, json::toStringList) ||
        !readOptional(object, "imageData", entry.imageData, asBase64) ||
        !readOptional(object, "imageType", entry.imageType, json::toString) ||
        !readOptional(object, "sourceApp", entry.sourceApp, json::toString))
        return std::nullopt;
    const QJsonValue taken = object.value(takenImageKey);
    if (!taken.isUndefined()) {
        const qint64 index = taken.toInteger(-1);
        // A record with both a parsed imageData and a taken index, or with an index outside the
        // images taken, is rejected.
        if (entry.imageData || index < 0 || index >= qint64(images.size()))
            return std::nullopt;
        entry.imageData = images[std::size_t(index)];
    }
    return entry;
}

} // namespace

void StoredEntry::encodeList(const std::vector<StoredEntry>& entries, const Sink& sink) {
    // Megabytes of image bytes go in as Base64 written straight into the
    // output: through QJsonValue they would be widened to UTF-16 and copied
    // several times. Base64 needs no escaping.
    constexpr qsizetype pieceSize = 256 * 1024;
    // 49152 bytes encode to 65536 characters with no padding, so consecutive slices join into one
    // valid Base64 string.
    constexpr qsizetype imageSlice = 3 * 16384; // a multiple of 3: padding only at the end
    QByteArray piece;
    // Room for a full piece plus one encoded slice and a little more, so appending a slice rarely
    // reallocates.
    piece.reserve(pieceSize + 4 * imageSlice / 3 + 64);
    const auto passOn = [&](bool always) {
        // A piece is handed on once it reaches pieceSize, so it can exceed that by at most the
        // last append; the final call flushes whatever remains.
        if (always || piece.size() >= pieceSize) {
            sink(piece.constData(), piece.size());
            piece.resize(0);
        }
    };
    const auto put = [&](const QByteArray& bytes) {
        piece += bytes;
        passOn(false);
    };
    put("[");
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const StoredEntry& entry = entries[i];
        QJsonObject object{{"kind", kindNames[std::size_t(entry.kind)]},
                           {"title", entry.title},
                           {"copiedAt", entry.copiedAt}};
        if (entry.text)
            object.insert("text", *entry.text);
        if (entry.paths)
            object.insert("paths", QJsonArray::fromStringList(*entry.paths));
        if (entry.imageType)
            object.insert("imageType", *entry.imageType);
        if (entry.sourceApp)
            object.insert("sourceApp", *entry.sourceApp);
        QByteArray record = QJsonDocument(object).toJson(QJsonDocument::Compact);
        if (i > 0)
            put(",");
        if (!entry.imageData) {
            put(record);
            continue;
        }
        // The object always holds kind, title and copiedAt, so its compact form ends in `}`;
        // dropping that brace puts imageData last, after a comma, which is the spelling takeImages
        // looks for.
        record.chop(1); // the closing brace of a non-empty object
        put(record + ",\"imageData\":\"");
        const QByteArray& data = *entry.imageData;
        for (qsizetype at = 0; at < data.size(); at += imageSlice) {
            appendBase64(piece, data.constData() + at, std::min(imageSlice, data.size() - at));
            passOn(false);
        }
        // Closes the Base64 string and the object.
        put("\"}");
    }
    put("]");
    passOn(true);
}

QByteArray StoredEntry::encodeList(const std::vector<StoredEntry>& entries) {
    QByteArray document;
    encodeList(entries, [&](const char* data, qsizetype size) { document.append(data, size); });
    return document;
}

std::optional<std::vector<StoredEntry>> StoredEntry::decodeList(const QByteArray& json) {
    std::vector<QByteArray> images;
    const std::optional<QByteArray> rest = takeImages(json, images);
    if (!rest)
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(*rest, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    std::vector<StoredEntry> entries;
    for (const QJsonValue& value : document.array()) {
        auto entry = decodeEntry(value, images);
        if (!entry)
            return std::nullopt;
        entries.push_back(std::move(*entry));
    }
    return entries;
}

double StoredEntry::secondsSinceReference(const QDateTime& date) {
    // Millisecond precision; dates before the reference give negative seconds.
    return double(referenceDate().msecsTo(date)) / 1000.0;
}

QDateTime StoredEntry::dateFromReference(double seconds) {
    // NaN or infinity map to the reference date itself.
    if (!std::isfinite(seconds))
        return referenceDate();
    // Beyond a few million years QDateTime has no answer; clamp first.
    const double clamped = std::clamp(seconds, -1e13, 1e13);
    // At most 1e13 seconds, which is 1e16 milliseconds and within qint64.
    return referenceDate().addMSecs(qint64(std::llround(clamped * 1000.0)));
}

} // namespace vellaro
