// defaults.ini as found at start, whatever it holds. The reader either
// refuses it or reads the texts QSettings reads from the same bytes; values
// in other forms are kept as opaque text and never reach QSettings, whose
// own decoder trusts the sizes they give. Then the store as the program uses
// it: loaded, changed, saved and loaded again; a file that cannot be used is
// kept aside byte for byte, and what was saved loads back.
#include "FuzzStoreFolder.h"
#include "platform/session/Defaults.h"
#include "platform/session/IniText.h"

#include <QSettings>

#include <cstddef>
#include <cstdint>

using namespace vellaro;

namespace {

QVariantMap readByQSettings(const QDir& folder, const QByteArray& text) {
    const QString path = folder.filePath(QStringLiteral("reference.ini"));
    QFile file(path);
    FUZZ_CHECK(file.open(QIODevice::WriteOnly) && file.write(text) == text.size());
    file.close();
    const QSettings settings(path, QSettings::IniFormat);
    FUZZ_CHECK(settings.status() == QSettings::NoError);
    QVariantMap values;
    for (const QString& key : settings.allKeys())
        values.insert(key, settings.value(key));
    QFile::remove(path);
    return values;
}

void checkReader(const QDir& folder, const QByteArray& input) {
    QString error;
    const std::optional<IniText::Values> values = IniText::decode(input, &error);
    if (!values) {
        FUZZ_CHECK(!error.isEmpty());
        return;
    }
    if (values->kept.isEmpty())
        FUZZ_CHECK(readByQSettings(folder, input) == values->texts);
    const std::optional<QByteArray> written = IniText::encode(*values, &error);
    FUZZ_CHECK(written);
    FUZZ_CHECK(IniText::decode(*written, &error) == values);
    if (values->kept.isEmpty())
        FUZZ_CHECK(readByQSettings(folder, *written) == values->texts);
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
