/*
 * Builds a ClipboardProvider over test doubles: a front application, key sender and window trust
 * that report whatever the test sets, a manual scheduler, settings in a temporary folder and a
 * fake pasteboard. ProviderFixture owns all of these. At start it hands its secret store to a
 * ClipboardStore sealing into the temporary "data" folder. It keeps a raw pointer to that secret
 * store, so tests can seed or read the sealed file with the same key before and after launch.
 */
#pragma once

#include "FakePasteboard.h"
#include "StoreFixture.h"
#include "features/clipboard/ClipboardStoreTestAccess.h"

#include "features/clipboard/ClipboardProvider.h"
#include "features/clipboard/ClipboardStore.h"
#include "features/clipboard/FrontApplication.h"
#include "model/SettingsStore.h"
#include "platform/input/KeySender.h"
#include "platform/session/Notifications.h"
#include "platform/windows/WindowAccessTrust.h"

#include <QDir>
#include <QTemporaryDir>

namespace vellaro::test {

class FakeFrontApplication final : public FrontApplication {
public:
    std::optional<SourceApplication> front;
    std::optional<SourceApplication> current() const override { return front; }
    // The active window moves to `next`.
    void activate(std::optional<SourceApplication> next) {
        // The exchange yields the old application, so `changed` carries both the one left and the
        // one now in front.
        const auto previous = std::exchange(front, std::move(next));
        Q_EMIT changed(previous, front);
    }
};

class FakeKeySender final : public KeySender {
public:
    struct Stroke {
        std::uint32_t keysym;
        std::uint16_t modifiers;
        Scheduler::TimePoint at;
        QString clipboard; // the text on the clipboard as it was typed
    };
    // Only a reference is held, so the scheduler must outlive the sender, as the fixture's member
    // order ensures.
    explicit FakeKeySender(const Scheduler& scheduler) : scheduler_(scheduler) {}
    bool sendKey(std::uint32_t keysym, std::uint16_t modifiers) override {
        strokes.push_back(
            {keysym, modifiers, scheduler_.now(), clipboardText ? clipboardText() : QString()});
        return true;
    }
    std::uint32_t focusedWindow() override { return focused; }
    QStringList focusedWindowClass() override { return windowClass; }
    std::vector<Stroke> strokes;
    QStringList windowClass; // of the window in front
    std::uint32_t focused = 0x200001;
    std::function<QString()> clipboardText;

private:
    const Scheduler& scheduler_;
};

class FakeWindowAccessTrust final : public WindowAccessTrust {
public:
    bool trusted = true;
    bool isTrusted() override { return trusted; }
};

inline PasteboardContent textContent(const QString& text) {
    PasteboardContent content;
    content.types = {"UTF8_STRING", "TARGETS"};
    content.text = CopiedText(text);
    return content;
}

inline const SourceApplication editor{"org.gnome.TextEditor", "Text Editor"};
inline const SourceApplication passwords{"org.keepassxc.KeePassXC", "KeePassXC"};

// A provider over fakes, its store sealing into a temporary folder.
struct ProviderFixture {
    QTemporaryDir root;
    ManualScheduler scheduler;
    Notifications notifications;
    SettingsStore settings{root.filePath("settings"), notifications};
    FakePasteboard pasteboard;
    FakeFrontApplication front;
    FakeKeySender keys{scheduler};
    FakeWindowAccessTrust trust;
    int historyShown = 0;
    bool keyboardGrabbed = false; // the dial open again, holding the keyboard
    QDateTime now{QDate(2026, 3, 1), QTime(12, 0), Qt::UTC};
    std::unique_ptr<FakeSecretStore> unusedSecrets = std::make_unique<FakeSecretStore>();
    // The raw pointer stays valid after the first start moves the owning pointer into the store,
    // because the object then lives inside the store. Seeding and reading the file go through it.
    FakeSecretStore* secrets = unusedSecrets.get();
    std::unique_ptr<ClipboardProvider> provider;

    explicit ProviderFixture(bool startNow = true) {
        // The pasteboard is read afresh at each stroke, giving empty text when there is no content
        // or it holds no text.
        keys.clipboardText = [this] {
            const auto& content = pasteboard.content();
            return content && content->text ? content->text->text() : QString();
        };
        if (startNow)
            start();
    }

    QString dataFolder() const { return root.filePath("data"); }

    // Creates the provider, as at launch.
    void start(bool settleLoad = true) {
        // The first call empties unusedSecrets, so the store receives the secret store that
        // `secrets` points to.
        auto store = std::make_unique<ClipboardStore>(dataFolder(), std::move(unusedSecrets),
                                                      root.filePath("key.lock"), scheduler);
        provider = std::make_unique<ClipboardProvider>(
            ClipboardProvider::Services{pasteboard, front, settings, scheduler, keys, trust,
                                        [this] { ++historyShown; }, [this] { return now; },
                                        [this] { return keyboardGrabbed; }},
            std::move(store));
        if (settleLoad)
            settle();
    }

    // A history sealed before launch.
    void seedFile(const std::vector<StoredEntry>& records) {
        // A fresh random key replaces any earlier secret, so the file opens only with what the
        // store finds in `secrets`. Building with startNow false lets this run before the first
        // load.
        secrets->setSecret(Aead::randomBytes(Aead::keySize));
        QDir().mkpath(dataFolder());
        QFile file(dataFolder() + "/clipboard.sealed");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(*Aead::seal(*secrets->secret(), StoredEntry::encodeList(records)));
    }

    // The records in the sealed file.
    std::optional<std::vector<StoredEntry>> fileRecords() const {
        QFile file(dataFolder() + "/clipboard.sealed");
        // Gives nullopt when the file or the key is missing, and also when opening or decoding
        // fails.
        if (!file.open(QIODevice::ReadOnly) || !secrets->secret())
            return std::nullopt;
        const auto json = Aead::open(*secrets->secret(), file.readAll());
        return json ? StoredEntry::decodeList(*json) : std::nullopt;
    }

    // Each wait for the worker ends after `bound`; sealing or reading
    // megabytes asks for a wider one on a busy machine.
    void settle(std::chrono::milliseconds bound = std::chrono::seconds(10)) {
        // Three rounds let results that the worker posted to the event loop run, and any work they
        // queue in turn be waited for.
        for (int i = 0; i < 3; ++i) {
            inside(provider->store()).waitForWorker(bound);
            QCoreApplication::processEvents();
        }
    }

    // Another program copies text; its content is read at once.
    void copyText(const QString& text) { pasteboard.copyElsewhere(textContent(text)); }

    QStringList titles() const {
        QStringList list;
        for (const auto& entry : provider->entries())
            list << entry.title;
        return list;
    }
};

} // namespace vellaro::test
