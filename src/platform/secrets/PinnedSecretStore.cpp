/*
 * Sends every lookup and add to one of two stores: the one named in a pin file once it exists,
 * otherwise a choice made again on each call. Unpinned, lookup reads the key file first and asks
 * the Secret Service only when the bus reports one; add writes to the Secret Service and falls
 * back to the file when it is unreachable. The first found result pins the backend that produced
 * it. The calls_ mutex serialises lookup and add, and each warning flag keeps its log line to a
 * single time.
 */
#include "platform/secrets/PinnedSecretStore.h"

#include "platform/secrets/FileSecretStore.h"
#include "platform/secrets/LibsecretSecretStore.h"
#include "platform/secrets/Logging.h"

#include "platform/keptfiles/OwnedFile.h"

#include <QStandardPaths>

#include <utility>

namespace vellaro {

namespace {

// The pin file's whole content; it is compared after trimming, so a trailing newline still
// matches.
constexpr char secretServiceName[] = "secret-service";
constexpr char fileName[] = "file";
// Caps both reading and writing the pin file.
constexpr qint64 maximumPinSize = 64;

// Empty when no config location is known; the empty pin path then keeps the store unpinned, and it
// chooses again at every call.
QString keysFolder() {
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return config.isEmpty() ? QString() : config + QStringLiteral("/Vellaro/keys");
}

} // namespace

PinnedSecretStore::PinnedSecretStore(std::unique_ptr<SecretStore> secretService,
                                     std::unique_ptr<SecretStore> file, QString pinPath,
                                     std::function<bool()> secretServiceOnBus)
    : secretService_(std::move(secretService)), file_(std::move(file)),
      pinPath_(std::move(pinPath)), secretServiceOnBus_(std::move(secretServiceOnBus)) {}

std::unique_ptr<PinnedSecretStore> PinnedSecretStore::clipboardHistoryKey() {
    const QString folder = keysFolder();
    const QString account = QStringLiteral("clipboard-history-key");
    return std::make_unique<PinnedSecretStore>(
        std::make_unique<LibsecretSecretStore>(QStringLiteral("org.vellaro.Vellaro"), account,
                                               QStringLiteral("Vellaro clipboard history key")),
        std::make_unique<FileSecretStore>(folder, account),
        folder.isEmpty() ? QString() : folder + QStringLiteral("/backend"),
        &LibsecretSecretStore::serviceOnBus);
}

PinnedSecretStore::Backend PinnedSecretStore::pinnedBackend() const {
    if (pinPath_.isEmpty())
        return Backend::none;
    // A missing file is the normal unpinned state and stays silent; unknown content or a read
    // error is logged once, and both give none.
    const OwnedFile::ReadResult pin = OwnedFile::read(pinPath_, maximumPinSize);
    const QByteArray name = pin.data.trimmed();
    if (name == secretServiceName)
        return Backend::secretService;
    if (name == fileName)
        return Backend::file;
    if (pin.status != OwnedFile::ReadStatus::missing && !std::exchange(saidPinUnreadable_, true))
        qCWarning(lcSecrets).noquote()
            << "The key's recorded backend cannot be used:" << pinPath_ + QStringLiteral(":")
            << (pin.status == OwnedFile::ReadStatus::ok ? QStringLiteral("it names no backend")
                                                        : pin.error);
    return Backend::none;
}

SecretStore& PinnedSecretStore::chosen(Backend backend) const {
    return backend == Backend::file ? *file_ : *secretService_;
}

PinnedSecretStore::Backend PinnedSecretStore::unpinnedChoice() const {
    // Once set, this stays set for the object's life: with file chosen, neither lookup nor add
    // asks the Secret Service again, so noteSecretService is never reached to clear it.
    if (secretServiceUnreachable_)
        return Backend::file;
    return secretServiceOnBus_() ? Backend::secretService : Backend::file;
}

void PinnedSecretStore::noteSecretService(Status status) {
    // Any answer other than unreachable, even noAnswer or locked, clears the flag.
    secretServiceUnreachable_ = status == Status::unreachable;
    if (secretServiceUnreachable_ && !std::exchange(saidUnreachable_, true))
        qCWarning(lcSecrets) << "The Secret Service is named on the session bus but cannot be "
                                "reached; the key is kept in a key file";
}

void PinnedSecretStore::pin(Backend backend) {
    if (pinPath_.isEmpty())
        return;
    QString error;
    // A failed pin write is only logged; the caller still gets the store's result, and the choice
    // is made again at the next call.
    if (!OwnedFile::write(pinPath_, backend == Backend::file ? fileName : secretServiceName,
                          maximumPinSize, &error) &&
        !std::exchange(saidCannotPin_, true))
        qCWarning(lcSecrets).noquote() << "Cannot record the key's backend:" << error;
}

SecretStore::Result PinnedSecretStore::lookup() {
    // The lock is held across the backend calls, which block for a bounded time, so a second
    // thread waits for them.
    const std::lock_guard lock(calls_);
    const Backend pinned = pinnedBackend();
    if (pinned != Backend::none)
        return chosen(pinned).lookup();
    // A key file left from before the pin existed is the key.
    Result result = file_->lookup();
    if (result.status == Status::found) {
        pin(Backend::file);
        return result;
    }
    // With no service on the bus, the file's notFound (or failure) is the answer, and a later add
    // creates the key there.
    if (unpinnedChoice() == Backend::file)
        return result;
    const Result fromService = secretService_->lookup();
    noteSecretService(fromService.status);
    // A slow service is asked again later; only an absent one means the file.
    if (fromService.status == Status::unreachable)
        return result;
    // Locked, notFound and noAnswer from the service are returned unpinned, so a later call asks
    // again.
    if (fromService.status == Status::found)
        pin(Backend::secretService);
    return fromService;
}

SecretStore::Result PinnedSecretStore::add(const QByteArray& secret) {
    const std::lock_guard lock(calls_);
    const Backend pinned = pinnedBackend();
    if (pinned != Backend::none)
        return chosen(pinned).add(secret);
    Backend backend = unpinnedChoice();
    Result result = chosen(backend).add(secret);
    if (backend == Backend::secretService) {
        noteSecretService(result.status);
        if (result.status == Status::unreachable) {
            // Updating backend makes the pin below record the file, not the service.
            backend = Backend::file;
            result = file_->add(secret);
        }
    }
    // For add, found means the store now holds a secret, possibly one another creator stored
    // first.
    if (result.status == Status::found)
        pin(backend);
    return result;
}

QString PinnedSecretStore::backendName() const {
    // Names what the next call would use; when unpinned, this may ask the bus through
    // secretServiceOnBus_.
    const Backend pinned = pinnedBackend();
    return chosen(pinned == Backend::none ? unpinnedChoice() : pinned).backendName();
}

} // namespace vellaro
