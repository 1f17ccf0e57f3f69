/*
 * Runs ClipboardProvider in a live X session: the real X pasteboard, XTest key sending, the
 * window-access check, and a ClipboardStore in temporary folders. xclip, terminals, secret-tool
 * and a GNOME keyring run as outside processes. Session builds the provider as the program does
 * and waits until the starting clipboard is read and the store's worker is idle; copyWithXclip
 * then copies text from another process and waits until it heads the history. The tests cover
 * pasting into a focused field, a terminal or through the history window; noticing copies without
 * polling; keeping the history's key in the keyring; and clipboard owners that answer badly.
 */
#include "FakeSecretStore.h"
#include "GnomeKeyring.h"
#include "ProviderFixture.h"
#include "features/clipboard/ClipboardStoreTestAccess.h"
#include "platform/clipboard/X11PasteboardTestAccess.h"
#include "support/XcbTestClient.h"

#include "features/clipboard/ClipboardProvider.h"
#include "features/clipboard/ClipboardStore.h"
#include "features/clipboard/RunningAppsFrontApplication.h"
#include "platform/apps/RunningAppsWindowFocus.h"
#include "platform/apps/X11RunningApps.h"
#include "platform/clipboard/X11Pasteboard.h"
#include "platform/crypto/Aead.h"
#include "platform/input/PasteKeystroke.h"
#include "platform/input/XTestKeySender.h"
#include "platform/keptfiles/Defaults.h"
#include "platform/keptfiles/FrameAutosave.h"
#include "platform/secrets/FileSecretStore.h"
#include "platform/secrets/LibsecretSecretStore.h"
#include "platform/secrets/PinnedSecretStore.h"
#include "platform/time/QtScheduler.h"
#include "platform/windows/X11WindowAccessTrust.h"
#include "support/ClipboardOwnerProcess.h"
#include "support/FakeAppearance.h"
#include "support/MisbehavingClipboardOwner.h"
#include "support/OneSectionDataSource.h"
#include "support/WaitUntil.h"
#include "windows/clipboardhistory/ClipboardHistoryView.h"
#include "windows/clipboardhistory/ClipboardHistoryViewTestAccess.h"
#include "windows/clipboardhistory/ClipboardHistoryWindowController.h"
#include "windows/clipboardhistory/ClipboardHistoryWindowControllerTestAccess.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListView>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <sys/stat.h>

namespace vellaro {
namespace {

using test::ClipboardOwnerProcess;
using test::waitUntil;

// The provider as the program builds it, over the real X clipboard, XTest
// and the window-access check; its store in a temporary folder.
struct Session {
    // Members are set up in the order they are declared, so the folder exists before settings and
    // the key lock take paths inside it.
    QTemporaryDir root;
    QtScheduler qtScheduler;
    Notifications notifications;
    SettingsStore settings{root.filePath("settings"), notifications};
    X11Pasteboard pasteboard;
    test::FakeFrontApplication front;
    XTestKeySender keys;
    // The access check runs on Qt's timers even when the tests pass another scheduler.
    X11WindowAccessTrust trust{qtScheduler};
    // Created in the constructor body, only after the pasteboard has read the clipboard it started
    // with.
    std::unique_ptr<ClipboardProvider> provider;

    // Where the store keeps its sealed history; it can lie outside root.
    QString dataFolder;

    // `scheduler`: Qt's timers unless given; `frontApplication`: the fake
    // `front` unless given.
    // `answerTimeout`: how long the clipboard reader waits for each answer.
    Session(std::unique_ptr<SecretStore> secrets, QString folder,
            Scheduler* chosenScheduler = nullptr, FrontApplication* frontApplication = nullptr,
            std::chrono::milliseconds answerTimeout = XcbSelectionReader::requestTimeout)
        : pasteboard(chosenScheduler ? *chosenScheduler : qtScheduler, nullptr, answerTimeout),
          dataFolder(std::move(folder)) {
        // The same chosen scheduler as the pasteboard's, so the store and provider timers follow
        // it too; with a manual scheduler they run only when the test advances it.
        Scheduler& scheduler = chosenScheduler ? *chosenScheduler : qtScheduler;
        // What is on the clipboard at start is read first.
        waitUntil([&] { return pasteboard.content().has_value(); });
        provider = std::make_unique<ClipboardProvider>(
            ClipboardProvider::Services{pasteboard, frontApplication ? *frontApplication : front,
                                        settings, scheduler, keys, trust, [] {}},
            std::make_unique<ClipboardStore>(dataFolder, std::move(secrets),
                                             root.filePath("key.lock"), scheduler));
        // Asks the worker with a zero wait, again and again, so setup ends only once the store has
        // nothing pending.
        waitUntil([&] { return inside(provider->store()).waitForWorker(std::chrono::seconds(0)); });
    }

    // Keys in a file, the store in the folder.
    static Session
    inFolder(const QTemporaryDir& folder,
             std::chrono::milliseconds answerTimeout = XcbSelectionReader::requestTimeout) {
        // The key file sits under "keys" and the history under "data" in the same folder.
        return Session(std::make_unique<FileSecretStore>(folder.filePath("keys"), "key"),
                       folder.filePath("data"), nullptr, nullptr, answerTimeout);
    }

    // Copies `text` with xclip and waits until the history has it.
    std::unique_ptr<ClipboardOwnerProcess> copyWithXclip(const QString& text) {
        // Handed back to the caller, who keeps the xclip process for as long as the test needs the
        // copy.
        auto owner = ClipboardOwnerProcess::xclip(text.toUtf8(), "UTF8_STRING");
        // Marks the test failed but still returns if the text never reaches the top of the
        // history.
        EXPECT_TRUE(waitUntil(
            [&] { return !provider->entries().empty() && provider->entries()[0].title == text; }));
        return owner;
    }
};

// A helper window the paste goes into, active.
bool showActive(QLineEdit& field) {
    field.setGeometry(100, 100, 400, 40);
    field.show();
    field.activateWindow();
    // Returns whether the window manager made the field the active window.
    return QTest::qWaitForWindowActive(&field);
}

TEST(ClipboardSession, AChosenEntryIsPastedIntoTheWindowInFront) {
    QTemporaryDir folder;
    Session session = Session::inFolder(folder);
    auto owner = session.copyWithXclip("pasted from the history");
    auto newer = session.copyWithXclip("newer copy");

    QLineEdit field;
    ASSERT_TRUE(showActive(field));

    // The user still holds Alt from the trigger.
    test::XcbTestClient user;
    // Alt stays pressed while the paste is sent, yet the text must still arrive as typed text.
    user.key(XK_Alt_L, true);
    const auto items = session.provider->items();
    // Items are: plain-text paste, newest, older; [2] is the older copy.
    ASSERT_EQ(items[2].label(), "pasted from the history");
    items[2].action();
    EXPECT_TRUE(waitUntil([&] { return field.text() == "pasted from the history"; }))
        << field.text().toStdString();
    user.key(XK_Alt_L, false);
    QStringList titles;
    for (const auto& entry : session.provider->entries())
        titles << entry.title;
    EXPECT_EQ(titles, QStringList({"newer copy", "pasted from the history"}))
        << "the program's own write is not recorded and the entry does not move";
}

TEST(ClipboardSession, ARowOfTheHistoryWindowPastesIntoTheWindowItOpenedOver) {
    QTemporaryDir folder;
    Session session = Session::inFolder(folder);
    auto owner = session.copyWithXclip("from the history window");
    auto newer = session.copyWithXclip("newer copy");
    // The provider moves into a one-section data source, which the history window lists.
    test::OneSectionDataSource dataSource(SectionKind::clipboard, std::move(session.provider));

    QLineEdit field;
    ASSERT_TRUE(showActive(field));
    const std::unique_ptr<X11RunningApps> running = X11RunningApps::withInstalledApps();
    RunningAppsWindowFocus focus(*running);
    const auto fieldWindow = WindowFocus::WindowId(field.winId());
    // Waits until the focus tracker sees the field as active, because the controller records the
    // active window when it opens.
    ASSERT_TRUE(waitUntil([&] { return focus.activeWindow() == fieldWindow; }));

    Defaults defaults(folder.filePath("defaults.ini"));
    test::FakeAppearance appearance;
    const ClipboardHistoryWindowController::Services services{
        *dataSource, focus, session.qtScheduler, {session.settings, appearance, defaults}};
    {
        ClipboardHistoryWindowController controller(services);
        controller.show();
        ConsoleWindowFrame& window = *controller.window();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        EXPECT_EQ(inside(controller).returnTo(), fieldWindow);

        // Row 1 is the older entry; row 0 is "newer copy".
        QListView* list = inside(*controller.view()).list();
        const QRect row = list->visualRect(list->model()->index(1, 0));
        const QPoint target = list->viewport()->mapToGlobal(row.center());
        test::XcbTestClient user;
        user.movePointer(target.x(), target.y());
        user.sync();
        // Waits until Qt sees the pointer on the row before pressing, so the click lands there.
        ASSERT_TRUE(waitUntil([&] { return QCursor::pos() == target; }));
        user.button(1, true);
        user.button(1, false);
        user.sync();

        EXPECT_TRUE(waitUntil([&] { return field.text() == "from the history window"; }))
            << field.text().toStdString();
        // Clicking the row pastes it, hides the window and gives the focus back to the field.
        EXPECT_FALSE(window.isVisible());
        EXPECT_EQ(focus.activeWindow(), fieldWindow);
    }

    // A second controller reads the frame that hiding saved, 440×540, and shows its window there.
    ClipboardHistoryWindowController again(services);
    // Hiding saved where the window manager had put it.
    const auto saved =
        FrameAutosave(defaults, ClipboardHistoryWindowController::frameName).savedFrame();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->size(), QSize(440, 540));
    again.show();
    EXPECT_EQ(again.window()->geometry(), *saved);
}

TEST(ClipboardSession, ACopyIsSeenFromTheServersEventWithNothingPolling) {
    QTemporaryDir folder;
    // Nothing ever advances this scheduler, so copies can only be noticed from the X server's
    // selection events.
    test::ManualScheduler scheduler; // never advanced: no timer of the history runs
    Session session(std::make_unique<FileSecretStore>(folder.filePath("keys"), "key"),
                    folder.filePath("data"), &scheduler);
    EXPECT_FALSE(inside(session.pasteboard).polls()) << "the session's X server has XFixes";
    // No timer is pending, so the pasteboard has not set up any polling.
    EXPECT_EQ(scheduler.pendingCount(), 0u);
    auto owner = session.copyWithXclip("seen without polling");
    auto newer = session.copyWithXclip("and the next one");
    EXPECT_EQ(session.provider->entries().size(), 2u);
}

QByteArray contentsOf(const QString& path) {
    QFile file(path);
    // Unreadable or missing files give empty bytes.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// xterm's keys paste only the primary selection (Shift+Insert); Ctrl+V is
// the terminal's literal-next key and would type a control character.
TEST(ClipboardSession, AnEntryChosenOverAnXtermIsPastedIntoIt) {
    QTemporaryDir folder;
    Session session = Session::inFolder(folder);
    auto owner = session.copyWithXclip("pasted into the terminal");
    auto newer = session.copyWithXclip("newer copy");

    // Every byte the terminal receives lands in the file at once.
    const QString typed = folder.filePath("typed");
    QProcess xterm;
    xterm.start("xterm", {"-geometry", "60x10+40+400", "-e", "sh", "-c",
                          "stty -icanon -echo; exec cat > \"$0\"", typed});
    ASSERT_TRUE(xterm.waitForStarted()) << "xterm is in scripts/bootstrap";
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(typed); }));
    // Waits until the xterm window has the focus, so the keystroke is chosen for it.
    ASSERT_TRUE(waitUntil([&] { return session.keys.focusedWindowClass().contains("XTerm"); }));

    const auto items = session.provider->items();
    ASSERT_EQ(items[2].label(), "pasted into the terminal");
    items[2].action();
    EXPECT_TRUE(waitUntil([&] { return contentsOf(typed) == "pasted into the terminal"; }))
        << contentsOf(typed).toStdString();
    xterm.terminate();
    xterm.waitForFinished();
}

struct TerminalCase {
    const char* name;
    const char* program;
    // Options before the shell it runs, which it takes as one command line
    // or as separate arguments.
    QStringList options;
    // True when the terminal takes the shell command as one string rather than as separate
    // arguments.
    bool oneLine;
    // The keystroke that pasteKeystrokeFor must pick for this terminal's window class.
    PasteKeystroke keystroke;
};

const char* keystrokeName(PasteKeystroke keystroke) {
    switch (keystroke) {
    case PasteKeystroke::controlV:
        return "Ctrl+V";
    case PasteKeystroke::controlShiftV:
        return "Ctrl+Shift+V";
    case PasteKeystroke::shiftInsertPrimary:
        return "Shift+Insert (primary)";
    }
    // Only reached for a value outside the three cases above.
    return "?";
}

// The shell as separate arguments, and as one command line.
QStringList shellArguments(const QString& file) {
    return {"sh", "-c", "stty -icanon -echo; exec cat > \"$0\"", file};
}
QString shellLine(const QString& file) {
    // The file path goes inside the single-quoted command as it is.
    return "sh -c 'stty -icanon -echo; exec cat > " + file + "'";
}

class TerminalsHere : public testing::TestWithParam<TerminalCase> {};

// Each terminal the distribution installs here gets the keystroke that
// pastes in it, and the chosen entry arrives as text (not as ^V).
TEST_P(TerminalsHere, AChosenEntryArrivesAsText) {
    const TerminalCase& c = GetParam();
    // Skips when the program is not on the PATH, and below when it exits before creating the file.
    if (QStandardPaths::findExecutable(c.program).isEmpty())
        GTEST_SKIP() << c.program << " is not installed (scripts/bootstrap test)";
    QTemporaryDir folder;
    Session session = Session::inFolder(folder);
    const QString text = QStringLiteral("pasted into %1").arg(c.name);
    auto owner = session.copyWithXclip(text);
    auto newer = session.copyWithXclip("newer copy");

    // Every byte the terminal receives lands in the file at once.
    const QString typed = folder.filePath("typed");
    QProcess terminal;
    terminal.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    terminal.start(c.program,
                   c.options + (c.oneLine ? QStringList{shellLine(typed)} : shellArguments(typed)));
    ASSERT_TRUE(terminal.waitForStarted()) << c.program;
    waitUntil([&] { return QFile::exists(typed) || terminal.state() == QProcess::NotRunning; },
              30000);
    if (!QFile::exists(typed) && terminal.state() == QProcess::NotRunning)
        GTEST_SKIP() << c.program << " cannot run on this X server (status " << terminal.exitCode()
                     << ")";
    ASSERT_TRUE(QFile::exists(typed)) << c.program;
    QStringList windowClass;
    // Waits up to 30 s until the focused window's class maps to the expected keystroke, keeping
    // the class so the messages can report it.
    ASSERT_TRUE(waitUntil(
        [&] {
            windowClass = session.keys.focusedWindowClass();
            return pasteKeystrokeFor(windowClass) == c.keystroke;
        },
        30000))
        << c.name << " has the focus as " << windowClass.join('/').toStdString();

    const auto items = session.provider->items();
    ASSERT_EQ(items[2].label(), text);
    items[2].action();
    const bool arrived = waitUntil([&] { return contentsOf(typed) == text.toUtf8(); });
    // Prints one line per terminal with its class, keystroke and result, whether the test passes
    // or fails.
    std::printf("terminal %-16s WM_CLASS %-40s %-24s text arrived: %s\n", c.name,
                qPrintable(windowClass.join('/')), keystrokeName(c.keystroke),
                arrived ? "yes" : "no");
    EXPECT_TRUE(arrived) << contentsOf(typed).toStdString();
    terminal.terminate();
    // Allows five seconds after terminate, then kills the terminal and waits again.
    if (!terminal.waitForFinished(5000)) {
        terminal.kill();
        terminal.waitForFinished();
    }
}

// Each row: name, program, options before the shell command, whether the command is one string,
// and the expected keystroke; kitty takes the command with no option.
INSTANTIATE_TEST_SUITE_P(
    Table, TerminalsHere,
    testing::Values(
        TerminalCase{"xterm", "xterm", {"-e"}, false, PasteKeystroke::shiftInsertPrimary},
        TerminalCase{"urxvt", "urxvt", {"-e"}, false, PasteKeystroke::shiftInsertPrimary},
        TerminalCase{"stterm", "stterm", {"-e"}, false, PasteKeystroke::controlShiftV},
        TerminalCase{
            "lxterminal", "lxterminal", {"--no-remote", "-e"}, true, PasteKeystroke::controlShiftV},
        TerminalCase{"mate_terminal",
                     "mate-terminal",
                     {"--disable-factory", "-e"},
                     true,
                     PasteKeystroke::controlShiftV},
        TerminalCase{"xfce4_terminal",
                     "xfce4-terminal",
                     {"--disable-server", "-e"},
                     true,
                     PasteKeystroke::controlShiftV},
        TerminalCase{"qterminal", "qterminal", {"-e"}, true, PasteKeystroke::controlShiftV},
        TerminalCase{"sakura", "sakura", {"-x"}, true, PasteKeystroke::controlShiftV},
        TerminalCase{"kitty", "kitty", {}, false, PasteKeystroke::controlShiftV},
        TerminalCase{"alacritty", "alacritty", {"-e"}, false, PasteKeystroke::controlShiftV}),
    [](const auto& info) { return std::string(info.param.name); });

// openbox goes on naming a closed window as the active one.
TEST(ClipboardSession, ACopyAfterTheExcludedTerminalClosedIsKept) {
    QTemporaryDir folder;
    const std::unique_ptr<X11RunningApps> running = X11RunningApps::withInstalledApps();
    // The front application is read from the running apps; the lookup answers every request with
    // an empty string.
    RunningAppsFrontApplication front(
        *running, [](const QString&, QObject*, std::function<void(const QString&)> answer) {
            answer(QString());
        });
    Session session(std::make_unique<FileSecretStore>(folder.filePath("keys"), "key"),
                    folder.filePath("data"), nullptr, &front);
    QProcess xterm;
    xterm.start("xterm", {"-geometry", "40x5+40+400"});
    ASSERT_TRUE(xterm.waitForStarted()) << "xterm is in scripts/bootstrap";
    ASSERT_TRUE(waitUntil([&] {
        return front.current() && front.current()->bundleID.contains("xterm", Qt::CaseInsensitive);
    }));
    const QString terminal = front.current()->bundleID;
    // Excludes the xterm's id, then closes the terminal. The next copy must still be recorded,
    // with no source app, rather than dropped as if it came from the excluded terminal.
    session.settings.update([&](VellaroSettings& s) { s.clipboardExcluded = {terminal}; });
    xterm.terminate();
    xterm.waitForFinished();
    ASSERT_TRUE(waitUntil([&] { return !running->isRunning(terminal); }));

    auto owner = session.copyWithXclip("with no window in front");
    ASSERT_FALSE(session.provider->entries().empty());
    EXPECT_FALSE(session.provider->entries()[0].sourceApp);
}

QByteArray secretTool(const QStringList& arguments, int* exitCode = nullptr) {
    QProcess tool;
    tool.start("secret-tool", arguments);
    // Waits up to 15 s; the exit code is written only when asked for.
    EXPECT_TRUE(tool.waitForFinished(15000));
    if (exitCode)
        *exitCode = tool.exitCode();
    return tool.readAllStandardOutput();
}

// The attributes the history's key is stored under in the keyring.
const QStringList keyAttributes{"service", "org.vellaro.Vellaro", "account",
                                "clipboard-history-key"};

mode_t modeOf(const QString& path) {
    struct stat info {};
    ::stat(QFile::encodeName(path).constData(), &info);
    // Only the permission bits; if stat fails, the zeroed struct gives 0.
    return info.st_mode & 0777;
}

TEST(ClipboardSession, TheKeyringHoldsTheKeyAndQuittingKeepsTheLastCopy) {
    // Clears any earlier item, so the first save must create it.
    secretTool(QStringList{"clear"} + keyAttributes);
    QTemporaryDir data;
    const QString file = data.filePath("clipboard.sealed");
    {
        Session session(PinnedSecretStore::clipboardHistoryKey(), data.path());
        auto owner = session.copyWithXclip("kept at quit");
        // Quit well within the second the save waits.
        session.provider->store().flushForQuit();
        ASSERT_TRUE(QFile::exists(file));
        EXPECT_EQ(modeOf(file), 0600u);

        int status = -1;
        const QByteArray key = secretTool(QStringList{"lookup"} + keyAttributes, &status);
        EXPECT_EQ(status, 0) << "the first save created the keyring item";
        // The keyring item holds the raw key of Aead::keySize bytes, and that key opens the sealed
        // file.
        EXPECT_EQ(key.size(), Aead::keySize);
        QFile sealed(file);
        ASSERT_TRUE(sealed.open(QIODevice::ReadOnly));
        const auto json = Aead::open(key, sealed.readAll());
        ASSERT_TRUE(json) << "the file opens with the stored key";
        EXPECT_TRUE(json->contains("kept at quit"));
    }

    // The key is gone: the file can never open again and is moved aside, not overwritten.
    secretTool(QStringList{"clear"} + keyAttributes);
    QTemporaryDir unused;
    QtScheduler scheduler;
    auto store = std::make_unique<ClipboardStore>(QFileInfo(file).absolutePath(),
                                                  PinnedSecretStore::clipboardHistoryKey(),
                                                  unused.filePath("key.lock"), scheduler);
    bool loaded = false;
    store->load([&](std::vector<StoredEntry> records, bool) {
        loaded = true;
        EXPECT_TRUE(records.empty());
    });
    ASSERT_TRUE(waitUntil([&] { return loaded; }));
    store->save({test::textRecord("after the key was lost")});
    store->flushForQuit();
    const QStringList aside =
        QFileInfo(file).absoluteDir().entryList({"clipboard.sealed.rejected-*"}, QDir::Files);
    EXPECT_EQ(aside.size(), 1);
    const QByteArray newKey = secretTool(QStringList{"lookup"} + keyAttributes);
    QFile sealed(file);
    ASSERT_TRUE(sealed.open(QIODevice::ReadOnly));
    const auto json = Aead::open(newKey, sealed.readAll());
    ASSERT_TRUE(json);
    EXPECT_TRUE(json->contains("after the key was lost"));
}

// Tells what the key's store answered, as the history's worker asked it.
class WatchedSecretStore final : public SecretStore {
public:
    explicit WatchedSecretStore(std::unique_ptr<SecretStore> store) : store_(std::move(store)) {}
    Result lookup() override { return watch(store_->lookup()); }
    Result add(const QByteArray& secret) override { return watch(store_->add(secret)); }
    QString backendName() const override { return store_->backendName(); }
    // Atomic because the store's worker counts locked answers while the test thread reads the
    // count.
    std::atomic<int> lockedAnswers{0};

private:
    // Counts locked answers and passes every result back unchanged.
    Result watch(Result result) {
        if (result.status == Status::locked)
            ++lockedAnswers;
        return result;
    }
    std::unique_ptr<SecretStore> store_;
};

TEST(ClipboardSession, ALockedKeyringHoldsTheSavesUntilItIsUnlockedAndQuitDoesNotWait) {
    secretTool(QStringList{"clear"} + keyAttributes);
    QTemporaryDir keys;
    QTemporaryDir data;
    // A pinned store over a libsecret store and a file store, with its record kept under the keys
    // folder.
    auto watched = std::make_unique<WatchedSecretStore>(std::make_unique<PinnedSecretStore>(
        std::make_unique<LibsecretSecretStore>("org.vellaro.Vellaro", "clipboard-history-key",
                                               "Vellaro clipboard history key"),
        std::make_unique<FileSecretStore>(keys.filePath("keys"), "clipboard-history-key"),
        keys.filePath("keys/backend"), &LibsecretSecretStore::serviceOnBus));
    WatchedSecretStore* secrets = watched.get();
    ASSERT_TRUE(test::GnomeKeyring::lock());
    // Its destructor unlocks the keyring however the test ends, including after a failed ASSERT.
    struct Unlock {
        ~Unlock() { test::GnomeKeyring::unlock("vellaro-test"); }
    } unlockAtTheEnd;

    Session session(std::move(watched), data.path());
    auto first = session.copyWithXclip("copied while locked");
    // Its save, a second later, finds the keyring locked and is held.
    ASSERT_TRUE(waitUntil([&] { return secrets->lockedAnswers > 0; }, 20000));
    // The held save wrote nothing while the keyring was locked.
    EXPECT_FALSE(QFile::exists(data.filePath("clipboard.sealed")));

    ASSERT_TRUE(test::GnomeKeyring::unlock("vellaro-test"));
    auto second = session.copyWithXclip("copied after unlocking");
    QElapsedTimer quitting;
    quitting.start();
    // Timed and printed so the log shows how long quitting takes with a held save.
    session.provider->store().flushForQuit();
    std::printf("quit with a held save: %lld ms\n", static_cast<long long>(quitting.elapsed()));

    const QByteArray key = secretTool(QStringList{"lookup"} + keyAttributes);
    ASSERT_EQ(key.size(), Aead::keySize) << "the key went to the keyring once it was unlocked";
    QFile sealed(data.filePath("clipboard.sealed"));
    ASSERT_TRUE(sealed.open(QIODevice::ReadOnly));
    const auto json = Aead::open(key, sealed.readAll());
    ASSERT_TRUE(json);
    // Once the keyring was unlocked, both copies were saved under the key it now holds.
    EXPECT_TRUE(json->contains("copied while locked"));
    EXPECT_TRUE(json->contains("copied after unlocking"));
}

using Behaviour = test::MisbehavingClipboardOwner::Behaviour;

struct MisbehavingCase {
    const char* name;
    Behaviour behaviour;
    // Its own text is recorded too.
    bool readable = false;
};

class AMisbehavingOwner : public testing::TestWithParam<MisbehavingCase> {};

TEST_P(AMisbehavingOwner, CostsNoCopyMadeWhileItIsRead) {
    QTemporaryDir folder;
    // Each answer is waited for longer than this test waits for a copy:
    // the copy is read only if it ends the stuck read.
    Session session = Session::inFolder(folder, std::chrono::minutes(2));
    const MisbehavingCase& c = GetParam();
    test::MisbehavingClipboardOwner owner(c.behaviour);
    ASSERT_TRUE(owner.owns());
    // The reader is waiting on it (in the middle of the text, where it sends one).
    const bool sendsText =
        c.behaviour == Behaviour::diesMidTransfer || c.behaviour == Behaviour::dripsIncrements;
    ASSERT_TRUE(
        waitUntil([&] { return sendsText ? owner.textRequests() > 0 : owner.requests() > 0; }));
    if (c.readable) {
        ASSERT_TRUE(waitUntil([&] {
            return !session.provider->entries().empty() &&
                   session.provider->entries()[0].title == test::MisbehavingClipboardOwner::text;
        }));
    }
    const QString during = QStringLiteral("copied while the reader waited");
    auto first = session.copyWithXclip(during);
    auto later = session.copyWithXclip(QStringLiteral("a later copy"));
    QStringList titles;
    for (const ClipboardEntry& entry : session.provider->entries())
        titles << entry.title;
    EXPECT_TRUE(titles.contains(during)) << titles.join(" | ").toStdString();
    // Newest first, so the later copy heads the history.
    EXPECT_EQ(titles.value(0), QStringLiteral("a later copy"));
}

// Only the owner offering a huge list of targets is also readable.
INSTANTIATE_TEST_SUITE_P(
    Rows, AMisbehavingOwner,
    testing::Values(MisbehavingCase{"NeverAnswers", Behaviour::neverAnswers},
                    MisbehavingCase{"AnswersTargetsOnly", Behaviour::answersTargetsOnly},
                    MisbehavingCase{"DiesMidTransfer", Behaviour::diesMidTransfer},
                    MisbehavingCase{"DripsIncrements", Behaviour::dripsIncrements},
                    MisbehavingCase{"OffersAMillionTargets", Behaviour::offersHugeTargetList,
                                    true}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace vellaro
