// defaults.ini as found at start, whatever it holds. The reader either
// refuses it or reads what QSettings reads from the same bytes: the same keys
// and the same texts; values in other forms are kept as opaque text and read
// the same by QSettings once written back. Then the store as the program uses
// it: loaded, changed, saved and loaded again; a file that cannot be used is
// kept aside byte for byte, and what was saved loads back.
#include "FuzzStoreFolder.h"
#include "platform/keptfiles/Defaults.h"
#include "platform/keptfiles/IniText.h"
#include "support/IniReadByQSettings.h"

#include <cstddef>
#include <cstdint>

using namespace vellaro;

namespace {

// A text the reader accepted, as QSettings may read it without harm: a "Z"
// before each value and each part of a list, so QSettings decodes no typed
// value (whose sizes it trusts) and each text T reads as "Z" + T, with the
// "@" that "@@" stands for doubled again.
QByteArray defused(const QByteArray& text) {
    QByteArray out;
    const QList<QByteArray> lines = text.split('\n');
    for (qsizetype number = 0; number < lines.size(); ++number) {
        const QByteArray& line = lines[number];
        if (number > 0)
            out += '\n';
        const qsizetype equals = line.indexOf('=');
        const QByteArray head = line.trimmed();
        if (equals < 0 || head.startsWith(';') || head.startsWith('#') || head.startsWith('[')) {
            out += line;
            continue;
        }
        qsizetype i = equals + 1;
        const auto partStart = [&] {
            while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
                out += line[i++];
            out += 'Z';
        };
        out += line.first(i);
        partStart();
        bool inQuotes = false;
        while (i < line.size()) {
            const char c = line[i++];
            out += c;
            if (c == '\\' && i < line.size()) {
                out += line[i++];
            } else if (c == '"') {
                inQuotes = !inQuotes;
            } else if (c == ',' && !inQuotes) {
                partStart();
            } else if (c == ';' && !inQuotes) {
                out += line.sliced(i);
                break;
            }
        }
    }
    return out;
}

QVariantMap readByQSettings(const QDir& folder, const QByteArray& text) {
    const std::optional<QVariantMap> values = test::iniReadByQSettings(folder, text);
    FUZZ_CHECK(values);
    return *values;
}

void checkReader(const QDir& folder, const QByteArray& input) {
    QString error;
    const std::optional<IniText::Values> values = IniText::decode(input, &error);
    if (!values) {
        FUZZ_CHECK(!error.isEmpty());
        return;
    }
    const QVariantMap reference = readByQSettings(folder, defused(input));
    QStringList keys = values->texts.keys() + values->kept.keys();
    keys.sort();
    FUZZ_CHECK(keys == reference.keys());
    for (auto it = values->texts.begin(); it != values->texts.end(); ++it) {
        const QString text = it.value().toString();
        const QString expected =
            QLatin1Char('Z') + (text.startsWith(QLatin1Char('@')) ? QLatin1Char('@') + text : text);
        FUZZ_CHECK(reference.value(it.key()) == expected);
    }
    const std::optional<QByteArray> written = IniText::encode(*values, &error);
    FUZZ_CHECK(written);
    FUZZ_CHECK(IniText::decode(*written, &error) == values);
    FUZZ_CHECK(readByQSettings(folder, defused(*written)) == reference);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    const QDir folder = storeFolderHolding(QStringLiteral("defaults.ini"), input);
    const QString path = folder.filePath(QStringLiteral("defaults.ini"));
    checkReader(folder, input);

    {
        Defaults defaults(path);
        FUZZ_CHECK(defaults.setValue(QStringLiteral("vellaroOnboardingCompleted"), true));
        FUZZ_CHECK(defaults.boolValue(QStringLiteral("vellaroOnboardingCompleted")));
    }
    const QStringList aside =
        folder.entryList({QStringLiteral("defaults.ini.rejected-*")}, QDir::Files);
    FUZZ_CHECK(aside.size() <= 1);
    if (aside.size() == 1)
        FUZZ_CHECK(contentOf(folder.filePath(aside.first())) == input);

    const Defaults reloaded(path);
    FUZZ_CHECK(reloaded.boolValue(QStringLiteral("vellaroOnboardingCompleted")));
    FUZZ_CHECK(folder.entryList({QStringLiteral("defaults.ini.rejected-*")}, QDir::Files) == aside);
    return 0;
}
