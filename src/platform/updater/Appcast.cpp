/*
 * Turns the bytes of an RSS update feed into a list of releases. parse() walks the XML tokens,
 * refuses oversized input and any DTD, and hands each item element met after the rss element to
 * readItem(). readItem() fills an AppcastItem from the item's child elements and the enclosure's
 * attributes, then records through defectOf() why the item must not be downloaded. Items with a
 * defect are still returned; only a malformed document fails the whole parse.
 */
#include "platform/updater/Appcast.h"

#include <QRegularExpression>
#include <QXmlStreamReader>

namespace vellaro {

namespace {

const QString release = QString::fromLatin1(Appcast::releaseNamespace);
const QString ours = QString::fromLatin1(Appcast::vellaroNamespace);

// Build versions name staging files and folders: nothing that could leave them.
bool isSafeBuildVersion(const QString& build) {
    // Allows 1 to 64 characters, starting with a letter or digit: "1.2.3+b4" passes, while
    // ".hidden", "a/b" and an empty string fail.
    static const QRegularExpression safe(QStringLiteral("^[0-9A-Za-z][0-9A-Za-z._+-]{0,63}$"));
    return safe.match(build).hasMatch();
}

void readEnclosure(const QXmlStreamAttributes& attributes, AppcastItem& item) {
    item.url = QUrl(attributes.value(QString(), QStringLiteral("url")).toString());
    item.type = attributes.value(QString(), QStringLiteral("type")).toString();
    bool numeric = false;
    // A missing or non-numeric length leaves numeric false and becomes -1, which defectOf()
    // refuses because it is below 1.
    item.length = attributes.value(QString(), QStringLiteral("length")).toLongLong(&numeric);
    if (!numeric)
        item.length = -1;
    const auto signature = attributes.value(release, QStringLiteral("edSignature"));
    // A missing signature decodes to an empty array, which defectOf() reports as unsigned.
    item.edSignature = QByteArray::fromBase64(signature.toLatin1());
    // These fields are set only when the attribute is present, so a version element and a version
    // attribute in one item overwrite each other in document order, and the later one wins.
    if (attributes.hasAttribute(release, QStringLiteral("os")))
        item.os = attributes.value(release, QStringLiteral("os")).toString();
    if (attributes.hasAttribute(ours, QStringLiteral("arch")))
        item.architecture = attributes.value(ours, QStringLiteral("arch")).toString();
    if (attributes.hasAttribute(release, QStringLiteral("version")))
        item.buildVersion = attributes.value(release, QStringLiteral("version")).toString();
    if (attributes.hasAttribute(release, QStringLiteral("shortVersionString")))
        item.displayVersion =
            attributes.value(release, QStringLiteral("shortVersionString")).toString();
}

// Malformed entries are reported before unsigned ones. An empty build version fails the pattern,
// so every item without one gets a defect.
QString defectOf(const AppcastItem& item) {
    if (!item.url.isValid() || item.url.isRelative() || item.length < 1 ||
        item.length > Appcast::maximumEnclosureLength || !isSafeBuildVersion(item.buildVersion))
        return QStringLiteral("The update's entry in the feed is malformed.");
    if (item.edSignature.size() != 64)
        return QStringLiteral("The update is not signed.");
    return {};
}

AppcastItem readItem(QXmlStreamReader& reader) {
    AppcastItem item;
    // Each child element is either read to its end or skipped, so this loop stops at the item's
    // own end tag and leaves parse() positioned after it.
    while (reader.readNextStartElement()) {
        const auto uri = reader.namespaceUri();
        const auto name = reader.name();
        if (uri.isEmpty() && name == u"enclosure") {
            readEnclosure(reader.attributes(), item);
            // readEnclosure() reads only attributes; skipping keeps any children of the enclosure
            // from being read as children of the item.
            reader.skipCurrentElement();
        } else if (uri.isEmpty() && name == u"title") {
            item.title = reader.readElementText().trimmed();
        } else if (uri.isEmpty() && name == u"description") {
            // With the default mode a child element inside the description would raise a reader
            // error; this mode keeps the text of nested elements instead.
            item.description = reader.readElementText(QXmlStreamReader::IncludeChildElements);
        } else if (uri == release && name == u"version") {
            item.buildVersion = reader.readElementText().trimmed();
        } else if (uri == release && name == u"shortVersionString") {
            item.displayVersion = reader.readElementText().trimmed();
        } else if (uri == release && name == u"channel") {
            item.channel = reader.readElementText().trimmed();
        } else if (uri == release && name == u"os") {
            item.os = reader.readElementText().trimmed();
        } else {
            reader.skipCurrentElement();
        }
    }
    // Display falls back to the build version so the item always has something to show.
    if (item.displayVersion.isEmpty())
        item.displayVersion = item.buildVersion;
    item.defect = defectOf(item);
    return item;
}

} // namespace

// Every failure goes through fail(), which sets the message when asked for one and returns an
// empty list. Success clears the message.
QList<AppcastItem> Appcast::parse(const QByteArray& document, QString* error) {
    const auto fail = [error](const QString& message) {
        if (error)
            *error = message;
        return QList<AppcastItem>();
    };
    // Checked before any parsing so an oversized feed costs no XML work.
    if (document.size() > maximumSize)
        return fail(QStringLiteral("The update feed is too large."));
    QXmlStreamReader reader(document);
    QList<AppcastItem> items;
    bool sawRss = false;
    while (!reader.atEnd()) {
        const auto token = reader.readNext();
        // A DTD could declare entities; a feed never needs one.
        if (token == QXmlStreamReader::DTD)
            return fail(QStringLiteral("The update feed declares a document type."));
        if (token != QXmlStreamReader::StartElement)
            continue;
        // Items before the rss element are ignored; after it, an item element at any depth, such
        // as inside a channel, is read.
        if (reader.namespaceUri().isEmpty() && reader.name() == u"rss")
            sawRss = true;
        else if (sawRss && reader.namespaceUri().isEmpty() && reader.name() == u"item")
            items.append(readItem(reader));
    }
    // A well-formed feed with no items still succeeds and returns an empty list.
    if (reader.hasError() || !sawRss)
        return fail(QStringLiteral("The update feed is malformed."));
    if (error)
        error->clear();
    return items;
}

} // namespace vellaro
