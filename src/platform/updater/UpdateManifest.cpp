/*
 * Reads and judges the manifest a package carries. Raw bytes go through FlatObjectReader, a strict
 * reader of one flat object. parse then checks the version, the exact set of keys that version
 * defines and the pattern of each value. appended pulls the manifest bytes out of an AppImage's
 * tail through a fixed-size footer. check and checkAppImage read the bytes from disk and hand them
 * to verdict, which gives parse's error or mismatch's answer, with an empty string meaning the
 * package may be installed.
 */
#include "platform/updater/UpdateManifest.h"

#include "platform/keptfiles/OwnedFile.h"

#include <QMap>
#include <QRegularExpression>

#include <algorithm>
#include <optional>
#include <variant>

namespace vellaro {

namespace {

// Used both when a folder has no manifest file and when an AppImage has no footer.
QString missing() {
    return QStringLiteral("The update carries no build number (%1); packages made before "
                          "Vellaro checked it are refused.")
        .arg(QLatin1String(UpdateManifest::fileName));
}

QString unreadable() {
    return QStringLiteral("The update's build number cannot be read (%1).")
        .arg(QLatin1String(UpdateManifest::fileName));
}

// One field of a manifest that was read: what it stands for is named.
QString unreadableField(const char* what) {
    return QStringLiteral("The update's %1 cannot be read (%2).")
        .arg(QLatin1String(what), QLatin1String(UpdateManifest::fileName));
}

// A key is the package's text: a few characters of it name it.
QString keyName(const QString& key) {
    // Limits how much of a package's key lands in a message: a 40-character key shows its first 32
    // characters and an ellipsis.
    constexpr qsizetype shown = 32;
    return key.size() > shown ? key.left(shown) + QChar(0x2026) : key;
}

QString unknownKey(const QString& key, int version) {
    return QStringLiteral("The update's %1 holds \"%2\", which its format %3 does not have.")
        .arg(QLatin1String(UpdateManifest::fileName), keyName(key))
        .arg(version);
}

QString twice(const QString& key) {
    return QStringLiteral("The update's %1 holds \"%2\" twice.")
        .arg(QLatin1String(UpdateManifest::fileName), keyName(key));
}

QString missingKey(const char* key, int version) {
    return QStringLiteral("The update's %1 lacks \"%2\", which its format %3 needs.")
        .arg(QLatin1String(UpdateManifest::fileName), QLatin1String(key))
        .arg(version);
}

// The manifest is one flat object of strings and small integers. Read here
// rather than by a general JSON reader, which takes the last of two equal
// keys and skips a byte order mark without a word.
class FlatObjectReader {
public:
    using Value = std::variant<QString, int>;

    // Only a view is kept, so the bytes must outlive the reader.
    explicit FlatObjectReader(QByteArrayView bytes) : bytes_(bytes) {}

    // Every key with its value; nothing when the text is anything else.
    std::optional<QMap<QString, Value>> read() {
        // Reading stops at the first fault. For example, {"build":"1",} fails because the comma
        // starts another round and string() finds no opening quote. A leading byte order mark
        // fails at the first take('{'), since space() skips only the four JSON whitespace bytes.
        QMap<QString, Value> members;
        space();
        if (!take('{'))
            return std::nullopt;
        space();
        // {} is accepted here and left for parse to refuse for lacking version.
        if (!take('}')) {
            do {
                space();
                const auto key = string();
                space();
                // A repeated key is recorded before the colon is checked. Because read returns at
                // once, duplicate() always names the first repeat.
                if (key && members.contains(*key))
                    duplicate_ = *key;
                if (!key || !take(':') || duplicate_)
                    return std::nullopt;
                space();
                const auto member = value();
                if (!member)
                    return std::nullopt;
                members.insert(*key, *member);
                space();
            } while (take(','));
            if (!take('}'))
                return std::nullopt;
        }
        space();
        // Any byte after the closing brace, other than whitespace, rejects the text.
        if (at_ != bytes_.size())
            return std::nullopt;
        return members;
    }

    // The key that came twice, when that is why read() failed.
    const std::optional<QString>& duplicate() const { return duplicate_; }

private:
    bool take(char c) {
        if (at_ < bytes_.size() && bytes_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }

    void space() {
        while (at_ < bytes_.size() && (bytes_[at_] == ' ' || bytes_[at_] == '\t' ||
                                       bytes_[at_] == '\n' || bytes_[at_] == '\r'))
            ++at_;
    }

    // Only strings and unsigned integers are values. true, null, -1, nested objects and arrays
    // reach integer() with no digits and fail. 1.5 reads as 1 and then fails at '.' when read()
    // expects a comma or a closing brace.
    std::optional<Value> value() {
        if (at_ < bytes_.size() && bytes_[at_] == '"') {
            auto text = string();
            return text ? std::optional<Value>(*text) : std::nullopt;
        }
        return integer();
    }

    // A plain string: no escapes, no control characters, valid UTF-8.
    std::optional<QString> string() {
        // Since escapes are refused, a string's text is the bytes between its quotes exactly as
        // they stand.
        if (!take('"'))
            return std::nullopt;
        const qsizetype start = at_;
        while (at_ < bytes_.size() && bytes_[at_] != '"') {
            const auto byte = static_cast<unsigned char>(bytes_[at_]);
            // Bytes below 0x20 include raw newlines and tabs, so a string never spans lines.
            if (byte < 0x20 || byte == '\\')
                return std::nullopt;
            ++at_;
        }
        // If the input ends before a closing quote, take('"') below fails.
        const QByteArrayView text = bytes_.sliced(start, at_ - start);
        // A byte order mark anywhere, which QString would drop at the start.
        if (!take('"') || !text.isValidUtf8() || text.contains("\xEF\xBB\xBF"))
            return std::nullopt;
        return QString::fromUtf8(text);
    }

    // A decimal integer of at most 6 digits without a leading zero.
    std::optional<Value> integer() {
        // Six digits cap the value at 999999, so toInt cannot overflow. 0 is accepted, but 01 is
        // not.
        const qsizetype start = at_;
        while (at_ < bytes_.size() && bytes_[at_] >= '0' && bytes_[at_] <= '9')
            ++at_;
        const qsizetype digits = at_ - start;
        if (digits < 1 || digits > 6 || (digits > 1 && bytes_[start] == '0'))
            return std::nullopt;
        return Value(bytes_.sliced(start, digits).toInt());
    }

    QByteArrayView bytes_;
    qsizetype at_ = 0;
    // Set only when read() met a key twice, and empty for every other failure.
    std::optional<QString> duplicate_;
};

bool matches(const QString& text, const char* pattern) {
    return QRegularExpression(QString::fromLatin1(pattern)).match(text).hasMatch();
}

QString channelName(const QString& channel) {
    return channel.isEmpty() ? QStringLiteral("every copy")
                             : QStringLiteral("the %1 channel").arg(channel);
}

QString packageName(const QString& package) {
    return package == QLatin1String(UpdateManifest::appImagePackage)
               ? QStringLiteral("an AppImage")
               : QStringLiteral("a version folder");
}

} // namespace

std::optional<UpdateManifest> UpdateManifest::parse(QByteArrayView bytes, QString* error) {
    const auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return std::nullopt;
    };
    // The size cap is checked before any reading, so oversized input is unreadable whatever it
    // holds.
    if (bytes.size() > maximumSize)
        return fail(unreadable());
    FlatObjectReader reader(bytes);
    const auto members = reader.read();
    // A repeated build key falls through to the generic unreadable message. Any other repeated key
    // is named.
    if (!members && reader.duplicate() && *reader.duplicate() != QLatin1String("build"))
        return fail(twice(*reader.duplicate()));
    if (!members)
        return fail(unreadable());
    // Gives nothing for an absent key or one holding an integer, so a build written as 101 rather
    // than "101" is refused below.
    const auto text = [&](const char* key) -> std::optional<QString> {
        const auto found = members->find(QString::fromLatin1(key));
        if (found == members->end() || !std::holds_alternative<QString>(*found))
            return std::nullopt;
        return std::get<QString>(*found);
    };
    const auto version = members->find(QStringLiteral("version"));
    // version must be an integer, so "3" in quotes is unreadable.
    if (version == members->end() || !std::holds_alternative<int>(*version))
        return fail(unreadable());
    UpdateManifest manifest;
    manifest.version = std::get<int>(*version);
    // 0 is the only value integer() can yield below 1.
    if (manifest.version < 1)
        return fail(unreadable());
    // Versions above currentVersion get their own message, which names the number.
    if (manifest.version > currentVersion)
        return fail(QStringLiteral("The update was packaged for a newer Vellaro (%1 version %2).")
                        .arg(QLatin1String(fileName))
                        .arg(manifest.version));
    // The keys of each format, in the order their absence is told.
    static const char* const formatKeys[] = {"build", "architecture", "package", "product",
                                             "channel"};
    // Each format's keys are a prefix of formatKeys. Version 1 uses build alone, version 2 adds
    // architecture and package, and version 3 adds product and channel.
    const qsizetype keys = manifest.version == 1 ? 1 : manifest.version == 2 ? 3 : 5;
    const auto inFormat = [&](const QString& key) {
        return key == QLatin1String("version") ||
               std::any_of(formatKeys, formatKeys + keys,
                           [&](const char* known) { return key == QLatin1String(known); });
    };
    // Unknown keys are reported before missing ones, and QMap walks keys in sorted order. A
    // version 2 manifest that holds channel therefore fails for having a key its format lacks.
    for (auto member = members->keyBegin(); member != members->keyEnd(); ++member) {
        if (!inFormat(*member))
            return fail(unknownKey(*member, manifest.version));
    }
    // A version 3 manifest lacking both product and channel is reported as lacking product.
    for (qsizetype i = 0; i < keys; ++i) {
        if (!members->contains(QString::fromLatin1(formatKeys[i])))
            return fail(missingKey(formatKeys[i], manifest.version));
    }
    // A build is 1 to 64 characters starting with a letter or digit. 101 and 1.2.0+rc1 pass, while
    // .hidden, ../x and a/b fail.
    const auto build = text("build");
    // Build numbers name staging files and folders: nothing that could leave them.
    if (!build || !matches(*build, "^[0-9A-Za-z][0-9A-Za-z._+-]{0,63}$"))
        return fail(unreadable());
    manifest.build = *build;
    // Later fields stay empty for older formats, and mismatch tests version before it compares
    // them.
    if (manifest.version == 1)
        return manifest;
    const auto architecture = text("architecture");
    const auto package = text("package");
    // Architecture is 1 to 32 letters, digits, '_', '.' or '-', such as x86_64.
    if (!architecture || !matches(*architecture, "^[0-9A-Za-z][0-9A-Za-z_.-]{0,31}$"))
        return fail(unreadableField("processor"));
    // Only the two package names defined in the header are accepted.
    if (!package || (*package != QLatin1String(appImagePackage) &&
                     *package != QLatin1String(versionFolderPackage)))
        return fail(unreadableField("kind of package"));
    manifest.architecture = *architecture;
    manifest.package = *package;
    if (manifest.version == 2)
        return manifest;
    const auto product = text("product");
    const auto channel = text("channel");
    // Unlike the other fields, the product may contain spaces.
    if (!product || !matches(*product, "^[0-9A-Za-z][0-9A-Za-z _.+-]{0,63}$"))
        return fail(unreadableField("program name"));
    // The whole group is optional, so an empty channel, meaning every copy, passes.
    if (!channel || !matches(*channel, "^([0-9A-Za-z][0-9A-Za-z_.+-]{0,63})?$"))
        return fail(unreadableField("channel"));
    manifest.product = *product;
    manifest.channel = *channel;
    return manifest;
}

UpdateManifest::Footer UpdateManifest::appended(QByteArrayView tail, QByteArray* manifest) {
    // With the 19-character file name, footerSize is 19 + 1 + 8 + 1 = 29.
    const QByteArray name = QByteArray(fileName) + ' ';
    // A tail shorter than the footer, or one without the name at the footer's start and a newline
    // at its end, has no footer at all.
    if (tail.size() < footerSize)
        return Footer::missing;
    const QByteArrayView footer = tail.last(footerSize);
    if (!footer.startsWith(name) || !footer.endsWith('\n'))
        return Footer::missing;
    // For a footer "vellaro-update.json 00000180\n", the eight bytes after the name and space give
    // 180. The manifest is then the 180 bytes just before the footer.
    const QByteArrayView digits = footer.sliced(name.size(), 8);
    const bool decimal =
        std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
    // A non-digit forces 0, which the range check below turns into unreadable.
    const qsizetype length = decimal ? digits.toLongLong() : 0;
    // A footer of the right shape with a bad length is unreadable, not missing. A bad length is
    // zero, above maximumSize, or more than the tail holds before the footer.
    if (length < 1 || length > maximumSize || length > tail.size() - footerSize)
        return Footer::unreadable;
    *manifest = tail.sliced(tail.size() - footerSize - length, length).toByteArray();
    return Footer::found;
}

QString UpdateManifest::mismatch(const Expected& expected) const {
    // Product is compared first, and only from version 3 on, so a package of another program is
    // named before any build mismatch.
    if (version >= 3 && product != QLatin1String(productName))
        return QStringLiteral("The update is a package of %1, not of %2.")
            .arg(product, QLatin1String(productName));
    if (build != expected.build)
        return QStringLiteral("The update is build %1, but the feed announced build %2.")
            .arg(build, expected.build);
    // A version 1 manifest is judged on its build alone.
    if (version == 1)
        return {};
    if (architecture != expected.architecture)
        return QStringLiteral("The update is built for %1 computers; this one is %2.")
            .arg(architecture, expected.architecture);
    if (package != expected.package)
        return QStringLiteral("The update is %1, but this copy is installed as %2.")
            .arg(packageName(package), packageName(expected.package));
    // A version 2 manifest carries no channel, so it passes whatever channel the feed gives.
    if (version >= 3 && channel != expected.channel)
        return QStringLiteral("The update was made for %1, but the feed offered it to %2.")
            .arg(channelName(channel), channelName(expected.channel));
    return {};
}

namespace {

// Parse errors and mismatches come back in the same form: a message, or empty.
QString verdict(QByteArrayView bytes, const UpdateManifest::Expected& expected) {
    QString error;
    const auto manifest = UpdateManifest::parse(bytes, &error);
    return manifest ? manifest->mismatch(expected) : error;
}

} // namespace

QString UpdateManifest::check(const QString& folder, const Expected& expected) {
    // The same maximumSize that parse enforces is passed to the read.
    const auto file =
        OwnedFile::read(folder + QLatin1Char('/') + QLatin1String(fileName), maximumSize);
    // A missing file gets the message about packages without a build number. Any other failed read
    // gets the unreadable one.
    if (file.status == OwnedFile::ReadStatus::missing)
        return missing();
    if (file.status != OwnedFile::ReadStatus::ok)
        return unreadable();
    return verdict(file.data, expected);
}

QString UpdateManifest::checkAppImage(const QString& appImage, const Expected& expected) {
    // With the 29-byte footer this asks for the last 29 + 4096 = 4125 bytes, room for the footer
    // and the largest manifest.
    const OwnedFile::ReadResult tail = OwnedFile::readOwnTail(appImage, footerSize + maximumSize);
    if (tail.status == OwnedFile::ReadStatus::missing)
        return missing();
    if (tail.status != OwnedFile::ReadStatus::ok)
        return unreadable();
    QByteArray manifest;
    // Only found reaches verdict, so the manifest is judged only once its bytes were located.
    switch (appended(tail.data, &manifest)) {
    case Footer::missing:
        return missing();
    case Footer::unreadable:
        return unreadable();
    case Footer::found:
        break;
    }
    return verdict(manifest, expected);
}

} // namespace vellaro
