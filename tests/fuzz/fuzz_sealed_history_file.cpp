// clipboard.sealed as found at start, whatever it holds: as it stands, or
// (first byte odd) the rest sealed under the key, so the decoder behind the
// seal is reached too. The file either loads, and what loads is written and
// loads again the same, or is refused and kept aside byte for byte by the
// next write.
#include "FuzzStoreFolder.h"
#include "features/clipboard/SealedHistoryFile.h"
#include "platform/crypto/Aead.h"

#include <cstddef>
#include <cstdint>

using namespace vellaro;

namespace {

class FixedKey final : public SecretStore {
public:
    Result lookup() override { return {Status::found, key()}; }
    Result add(const QByteArray&) override { return {Status::found, key()}; }
    QString backendName() const override { return QStringLiteral("fixed key"); }

    static QByteArray key() { return QByteArray(Aead::keySize, 'k'); }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    if (!input.isEmpty() && (uchar(input[0]) & 1)) {
        const std::optional<QByteArray> sealed = Aead::seal(FixedKey::key(), input.sliced(1));
        FUZZ_CHECK(sealed);
        input = *sealed;
    }
    const QDir folder = storeFolderHolding(QStringLiteral("clipboard.sealed"), input);
    const QString path = folder.filePath(QStringLiteral("clipboard.sealed"));
    FixedKey key;
    SealedHistoryFile file(path, key, folder.filePath(QStringLiteral("key.lock")));
    const SealedHistoryFile::LoadResult loaded = file.load();
    FUZZ_CHECK(loaded.status != SealedHistoryFile::LoadStatus::keyUnavailable);
    FUZZ_CHECK(loaded.status == SealedHistoryFile::LoadStatus::loaded || loaded.records.empty());
    FUZZ_CHECK((loaded.status == SealedHistoryFile::LoadStatus::noFile) == input.isEmpty());

    FUZZ_CHECK(file.write(loaded.records) == SealedHistoryFile::WriteStatus::written);
    const QStringList aside =
        folder.entryList({QStringLiteral("clipboard.sealed.rejected-*")}, QDir::Files);
    if (loaded.status == SealedHistoryFile::LoadStatus::rejected) {
        FUZZ_CHECK(aside.size() == 1);
        FUZZ_CHECK(contentOf(folder.filePath(aside.first())) == input);
    } else {
        FUZZ_CHECK(aside.isEmpty());
    }
    SealedHistoryFile again(path, key, folder.filePath(QStringLiteral("key.lock")));
    const SealedHistoryFile::LoadResult reloaded = again.load();
    FUZZ_CHECK(reloaded.status == SealedHistoryFile::LoadStatus::loaded);
    FUZZ_CHECK(reloaded.records.size() == loaded.records.size());
    return 0;
}
