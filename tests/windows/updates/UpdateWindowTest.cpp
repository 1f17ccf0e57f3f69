// The update window offscreen over a real model, with the update service's
// controls faked: its texts, capsule, buttons, keys, checkbox and look.
#include "UpdateRootViewTestAccess.h"
#include "UpdateWindowFixture.h"
#include "windows/updates/UpdaterCenter.h"

#include "model/Pal.h"
#include "platform/session/Appearance.h"
#include "platform/session/Notifications.h"
#include "support/FakeUpdateControls.h"
#include "support/RealWindow.h"
#include "windows/updates/ProgressCapsule.h"
#include "windows/updates/ProgressCapsuleTestAccess.h"
#include "windows/updates/ReleaseNotesCard.h"
#include "windows/updates/UpdateButton.h"
#include "windows/updates/UpdateRootView.h"
#include "windows/updates/UpdateViewModel.h"
#include "windows/updates/UpdateViewModelTestAccess.h"
#include "windows/updates/UpdateWindowControllerTestAccess.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <cstdlib>
#include <gtest/gtest.h>

namespace vellaro {
namespace {

using Access = UpdateRootViewTestAccess;

// Takes the version first, then passes it to parse as the fallback, so notes("1.1", "") yields a
// record with version "1.1" and no groups.
ReleaseNotes notes(const QString& version, const QString& html) {
    return ReleaseNotes::parse(html, version);
}

// Every test starts with the fake updater reporting a last-check text; the up-to-date subtitle in
// ShowsTheTextsOfEachPhase quotes it verbatim.
class UpdateWindow : public ::testing::Test, public test::UpdateWindowFixture {
public:
    UpdateWindow() { controls.lastCheck = QStringLiteral("checked 5 min. ago"); }

    // The controller builds the window on its first show and reuses it afterwards (see
    // OneWindowOneObserver…). settle runs before the window is returned so its contents match the
    // model's current phase.
    UpdateRootView& shown() {
        controller.show();
        settle();
        return *controller.window();
    }
    // Deferred deletes are flushed first, so widgets a rebuild discarded with deleteLater are gone
    // before findChild and findChildren look. Without this, the label count at the end of the
    // huge-notes test would include the old card's labels. processEvents then delivers whatever
    // updates are still queued.
    static void settle() {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    // Both lengths are set before the phase, so the downloading screen is built with its figures
    // already in place.
    void downloading(quint64 expected, quint64 received) {
        model.setExpectedLength(expected);
        model.setReceivedLength(received);
        model.setPhase(UpdatePhase::downloading);
    }
    // staged selects between the "ready for you" and "ready to install" wording and button. A
    // length of 0 drops the download size from the subtitle.
    void found(bool staged, quint64 length) {
        model.setFoundVersion("1.1");
        model.setFoundAlreadyStaged(staged);
        model.setExpectedLength(length);
        model.setPhase(UpdatePhase::found);
    }
};

// All cases share one window, so each setUp switches phase in place; 617 checks that the width
// stays fixed across every phase.
TEST_F(UpdateWindow, ShowsTheTextsOfEachPhase) {
    struct Case {
        const char* name;
        std::function<void(UpdateWindow&)> setUp;
        QString title;
        QString subtitle;
    };
    const Case cases[] = {
        {"checking", [](UpdateWindow& t) { t.model.setPhase(UpdatePhase::checking); },
         "Checking for updates…", "Vellaro 1.0"},
        {"found", [](UpdateWindow& t) { t.found(false, 12345678); }, "Vellaro 1.1 is ready for you",
         "You're on 1.0 · 12.3 MB download"},
        {"found, length 0", [](UpdateWindow& t) { t.found(false, 0); },
         "Vellaro 1.1 is ready for you", "You're on 1.0"},
        {"found, staged", [](UpdateWindow& t) { t.found(true, 12345678); },
         "Vellaro 1.1 is ready to install", "You're on 1.0"},
        {"downloading",
         [](UpdateWindow& t) {
             t.model.setFoundVersion("1.1");
             t.downloading(2000000, 500000);
         },
         "Downloading Vellaro 1.1…", "500 KB of 2 MB"},
        {"downloading, length 0", [](UpdateWindow& t) { t.downloading(0, 1500); },
         "Downloading Vellaro …", "2 KB"},
        {"downloading past the length", [](UpdateWindow& t) { t.downloading(1000, 3000); },
         "Downloading Vellaro …", "3 KB of 1 KB"},
        {"extracting", [](UpdateWindow& t) { t.model.setPhase(UpdatePhase::extracting); },
         "Preparing the update…", "Verifying and unpacking"},
        {"ready",
         [](UpdateWindow& t) {
             t.model.setFoundVersion("1.1");
             t.model.setPhase(UpdatePhase::readyToInstall);
         },
         "Vellaro 1.1 is ready to install",
         "Vellaro relaunches in a blink — the dial comes right back."},
        {"installing", [](UpdateWindow& t) { t.model.setPhase(UpdatePhase::installing); },
         "Installing…", "Just a moment"},
        {"up to date", [](UpdateWindow& t) { t.model.setPhase(UpdatePhase::upToDate); },
         "You're up to date", "Vellaro 1.0 is the newest version · checked 5 min. ago"},
        {"error",
         [](UpdateWindow& t) {
             t.model.setErrorMessage("The update's signature is not valid.");
             t.model.setPhase(UpdatePhase::error);
         },
         "The update didn't go through", "The update's signature is not valid."},
        // Installed from source or by a package manager: not a failure.
        {"cannot update itself",
         [](UpdateWindow& t) {
             t.controls.updatable = false;
             t.model.setErrorMessage("this copy cannot update itself");
             t.model.setPhase(UpdatePhase::error);
         },
         "This copy is updated by whoever installed it",
         "Newer versions come from your package manager, or from a new install from source."},
    };
    // Built once, before any case runs; the later cases only change the model.
    UpdateRootView& view = shown();
    for (const Case& c : cases) {
        // Cleared before each case, so cases that set no version show it empty, as in "Downloading
        // Vellaro …".
        model.setFoundVersion(QString());
        c.setUp(*this);
        settle();
        EXPECT_EQ(Access::title(view), c.title) << c.name;
        EXPECT_EQ(Access::subtitle(view), c.subtitle) << c.name;
        EXPECT_EQ(view.width(), UpdateRootView::windowWidth) << c.name;
    }
    // The primary button's label follows whether the found update is already staged: "Update Now"
    // or "Install Update".
    found(false, 1);
    settle();
    EXPECT_EQ(Access::primaryButton(view)->text(), "Update Now");
    found(true, 1);
    settle();
    EXPECT_EQ(Access::primaryButton(view)->text(), "Install Update");
}

// The error screen's "try again" line appears only when both conditions hold: the website URL is
// non-empty and the controls say this copy can update itself.
TEST_F(UpdateWindow, TheErrorScreenNamesTheWebSiteOnlyWhenThereIsOne) {
    model.setErrorMessage("installed by your system's package manager; update it there");
    model.setPhase(UpdatePhase::error);
    // Collects only the labels that open with the "try again" wording, so an empty list means the
    // line was not shown.
    const auto bodyOf = [](const UpdateRootView& view) {
        QStringList lines;
        for (const QLabel* label : view.findChildren<QLabel*>()) {
            if (label->text().startsWith("You can try again"))
                lines << label->text();
        }
        return lines;
    };
    for (const QUrl& website : {QUrl("https://vellaro.example/"), QUrl()}) {
        SCOPED_TRACE(website.toString().toStdString());
        // Built directly rather than through the controller, once per URL, so the website is fixed
        // at construction; the no-op callable fills the constructor's callback argument.
        const UpdateRootView view(
            model, controls, website, [] {}, scheduler);
        if (website.isEmpty())
            EXPECT_TRUE(bodyOf(view).isEmpty());
        else
            EXPECT_EQ(bodyOf(view),
                      QStringList({"You can try again from the status menu, or by starting "
                                   "Vellaro again — or grab the latest version any "
                                   "time at https://vellaro.example/."}));
    }
    // Trying again cannot help a copy its installer updates.
    controls.updatable = false;
    const UpdateRootView view(
        model, controls, QUrl("https://vellaro.example/"), [] {}, scheduler);
    EXPECT_TRUE(bodyOf(view).isEmpty());
}

// The progress capsule is 7 pixels tall, and its bar width is derived from the model's figures
// with both a lower and an upper bound.
TEST_F(UpdateWindow, TheCapsuleNeverEmptiesAndNeverOverflows) {
    UpdateRootView& view = shown();
    model.setPhase(UpdatePhase::downloading);
    settle();
    ProgressCapsule* capsule = Access::capsule(view);
    ASSERT_NE(capsule, nullptr);
    EXPECT_EQ(capsule->height(), 7);
    const qreal track = capsule->width();
    ASSERT_GT(track, 100);

    // With no expected length the fraction is empty and the bar has an indeterminate width of
    // max(6, 8% of the track); for a 300-pixel track that is 24.
    model.setExpectedLength(0);
    EXPECT_FALSE(capsule->fraction().has_value());
    EXPECT_DOUBLE_EQ(inside(*capsule).barWidth(), std::max<qreal>(6, track * 0.08));
    model.setExpectedLength(1000);
    model.setReceivedLength(0);
    // Zero received still draws a 6-pixel bar, so the capsule never looks empty.
    EXPECT_DOUBLE_EQ(inside(*capsule).barWidth(), 6);
    model.setReceivedLength(500);
    EXPECT_DOUBLE_EQ(inside(*capsule).barWidth(), track / 2);
    // 5000 of 1000 clamps the fraction at 1.0, so the bar stops at the full track width.
    model.setReceivedLength(5000);
    EXPECT_DOUBLE_EQ(*capsule->fraction(), 1.0);
    EXPECT_DOUBLE_EQ(inside(*capsule).barWidth(), track);
    EXPECT_EQ(Access::capsule(view), capsule) << "figures change in place";

    // The extract progress is set before the phase switch, so the extracting screen's capsule
    // starts at 0.25.
    model.setExtractProgress(0.25);
    model.setPhase(UpdatePhase::extracting);
    settle();
    EXPECT_DOUBLE_EQ(*Access::capsule(view)->fraction(), 0.25);
}

// Each button is clicked twice but must deliver its reply once; the hides flag says whether the
// click also closes the window.
TEST_F(UpdateWindow, EachButtonTakesItsReplyOnceThenHidesOrStays) {
    struct Case {
        UpdatePhase phase;
        QString button;
        const char* expected; // what the reply received
        bool hides;
    };
    const Case cases[] = {
        {UpdatePhase::checking, "Cancel", "cancel", true},
        {UpdatePhase::downloading, "Cancel", "cancel", true},
        {UpdatePhase::found, "Later", "update 2", true},
        {UpdatePhase::found, "Update Now", "update 1", false},
        {UpdatePhase::readyToInstall, "Install on Quit", "install 2", true},
        {UpdatePhase::readyToInstall, "Install & Relaunch", "install 1", false},
        {UpdatePhase::upToDate, "OK", "acknowledge", true},
        {UpdatePhase::error, "OK", "acknowledge", true},
    };
    // The replies are parked again on every pass, because the model drops each reply once it is
    // used.
    for (const Case& c : cases) {
        QStringList received;
        model.parkCancelAction([&] { received << "cancel"; });
        model.parkAcknowledge([&] { received << "acknowledge"; });
        model.parkUpdateReply([&](UpdateChoice choice) {
            // Checked inside the callback: the model has already cleared its update reply before
            // calling it, which is what makes the second click a no-op.
            EXPECT_FALSE(inside(model).hasUpdateReply());
            received << QStringLiteral("update %1").arg(int(choice));
        });
        model.parkInstallReply([&](UpdateChoice choice) {
            received << QStringLiteral("install %1").arg(int(choice));
        });
        model.setPhase(c.phase);
        UpdateRootView& view = shown();
        UpdateButton* button = Access::button(view, c.button);
        ASSERT_NE(button, nullptr) << c.button.toStdString();
        button->click();
        button->click();
        settle();
        // The numbers after "update" and "install" are int(choice); "Later" and "Install on Quit"
        // give one value, the buttons that go ahead give the other.
        EXPECT_EQ(received, QStringList{c.expected}) << c.button.toStdString();
        // "Update Now" and "Install & Relaunch" leave the window open; every other button closes
        // it.
        EXPECT_EQ(view.isVisible(), !c.hides) << c.button.toStdString();
    }
}

// Every answer the window can give, counted in `calls`.
void parkCounting(UpdateViewModel& model, int& calls) {
    // One counter for all four kinds of answer, so any reply the window gives shows up as a call.
    model.parkUpdateReply([&calls](UpdateChoice) { ++calls; });
    model.parkInstallReply([&calls](UpdateChoice) { ++calls; });
    model.parkAcknowledge([&calls] { ++calls; });
    model.parkCancelAction([&calls] { ++calls; });
}

// Return presses the primary button only in phases that have one; in checking and downloading the
// Cancel button is not pressed by Return.
TEST_F(UpdateWindow, ReturnPressesThePrimaryButtonOnlyWhereThereIsOne) {
    const std::pair<UpdatePhase, bool> cases[] = {
        {UpdatePhase::checking, false},      {UpdatePhase::found, true},
        {UpdatePhase::downloading, false},   {UpdatePhase::extracting, false},
        {UpdatePhase::readyToInstall, true}, {UpdatePhase::installing, false},
        {UpdatePhase::upToDate, true},       {UpdatePhase::error, true},
    };
    for (const auto& [phase, answers] : cases) {
        int calls = 0;
        // The counters are parked anew each pass so every phase starts with all four replies
        // waiting.
        parkCounting(model, calls);
        model.setPhase(phase);
        UpdateRootView& view = shown();
        QTest::keyClick(&view, Qt::Key_Return);
        EXPECT_EQ(calls, answers ? 1 : 0) << int(phase);
    }
}

// Escape closes the window in every phase, as its close button does: it
// answers nothing the phase waits for.
TEST_F(UpdateWindow, EscapeClosesTheWindowInEveryPhase) {
    // Escape must hide the window without calling any of the parked replies, whatever phase is
    // shown.
    for (const UpdatePhase phase :
         {UpdatePhase::checking, UpdatePhase::found, UpdatePhase::downloading,
          UpdatePhase::extracting, UpdatePhase::readyToInstall, UpdatePhase::installing,
          UpdatePhase::upToDate, UpdatePhase::error}) {
        int calls = 0;
        parkCounting(model, calls);
        model.setPhase(phase);
        UpdateRootView& view = shown();
        QTest::keyClick(&view, Qt::Key_Escape);
        EXPECT_FALSE(view.isVisible()) << int(phase);
        EXPECT_EQ(calls, 0) << int(phase);
    }
}

// Unchecking turns off automatic downloads and the model's flag. Checking turns on both downloads
// and checks.
TEST_F(UpdateWindow, TheCheckboxTurnsChecksOnWithInstallsButNotOff) {
    controls.downloads = true;
    model.setPhase(UpdatePhase::upToDate);
    UpdateRootView& view = shown();
    ASSERT_NE(Access::checkbox(view), nullptr);
    EXPECT_TRUE(Access::checkbox(view)->isChecked()) << "read from the updater on show";
    EXPECT_EQ(Access::checkbox(view)->text(), "Keep Vellaro updated automatically");

    Access::checkbox(view)->click();
    EXPECT_FALSE(controls.downloads);
    EXPECT_FALSE(model.autoUpdateEnabled());
    // Unchecking leaves checks as the fake had it; 780 sets it false explicitly, so 783 proves the
    // second click is what turned checks on.
    EXPECT_FALSE(controls.checks);
    controls.checks = false;
    Access::checkbox(view)->click();
    EXPECT_TRUE(controls.downloads);
    EXPECT_TRUE(controls.checks);
    EXPECT_TRUE(model.autoUpdateEnabled());
}

// The window is built on the first show, and the controller then observes it. Its palette follows
// the theme setting, and under "system" it follows the desktop's scheme.
TEST_F(UpdateWindow, OneWindowOneObserverAndTheThemeFollowsSettings) {
    EXPECT_EQ(controller.window(), nullptr);
    UpdateRootView& first = shown();
    EXPECT_TRUE(inside(controller).isObserving());
    EXPECT_EQ(first.windowTitle(), "Vellaro Update");
    EXPECT_EQ(first.pal(), Pal::light());
    first.move(first.pos() + QPoint(37, 21));
    const QPoint moved = first.pos();
    controller.orderOut();
    UpdateRootView& again = shown();
    EXPECT_EQ(&again, &first);
    // orderOut then show reuses the same window without recentring it, so the position moved by
    // (37, 21) is kept.
    EXPECT_EQ(again.pos(), moved) << "centred only when built";

    settings.setTheme(ThemeChoice::eclipse);
    EXPECT_EQ(again.pal(), Pal::dark());
    // System theme reads the appearance's scheme, which is light here until 804 changes it.
    settings.setTheme(ThemeChoice::system);
    EXPECT_EQ(again.pal(), Pal::light());
    appearance.scheme = ColorScheme::dark;
    // Emitting changed makes the window re-read the scheme, so the palette turns dark without any
    // change to the settings.
    Q_EMIT appearance.changed();
    EXPECT_EQ(again.pal(), Pal::dark());
}

// Releases are listed newest first, as given. When no release has items, the card shows one "No
// release notes" line.
TEST_F(UpdateWindow, TheNotesCardListsEveryReleaseOrSaysThereAreNone) {
    model.setNotes({notes("1.2", "<h2>1.2</h2>"), notes("1.1", "<h2>1.1</h2>")});
    found(false, 0);
    UpdateRootView& view = shown();
    auto* card = view.findChild<ReleaseNotesCard*>();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->height(), ReleaseNotesCard::cardHeight);
    const auto texts = [&] {
        QStringList all;
        for (const QLabel* label : view.findChild<ReleaseNotesCard*>()->findChildren<QLabel*>())
            all << label->text();
        return all;
    };
    // Both records have versions but no groups, so the card shows the two version labels and the
    // single no-notes line.
    EXPECT_EQ(texts(), QStringList({"1.2", "1.1", "No release notes for this update."}));

    model.setNotes({notes("1.2", "<h2>1.2 <small>May 1</small></h2><h3>New</h3><li>Faster</li>"),
                    notes("1.1", "")});
    settle();
    // A release's date gets its own label, and group titles are shown in upper case ("New" becomes
    // "NEW"). The empty 1.1 record still shows its version.
    EXPECT_EQ(texts(), QStringList({"1.2", "May 1", "NEW", "Faster", "1.1"}));

    // A release in two kinds of package, and releases for other machines.
    const auto release = [](const QString& build, const QString& version, const QString& html,
                            const QString& os, const QString& arch) {
        AppcastItem item;
        item.buildVersion = build;
        item.displayVersion = version;
        item.description = html;
        item.type = InstallLocation::versionFolderType;
        item.os = os;
        item.architecture = arch;
        return item;
    };
    HostInfo host;
    host.buildVersion = "100";
    host.architecture = "x86_64";
    InstallLocation install;
    install.kind = InstallLocation::Kind::versionFolder;
    // Four feed entries: two share build 101, one is arm64 and one is for windows. The expected
    // texts at 854 show only the x86_64 linux build 101, listed once.
    model.setNotes(UpdaterCenter::collectNotes(
        {release("101", "1.1", "<h2>1.1</h2><h3>Fixed</h3><li>Fans</li>", "linux", "x86_64"),
         release("101", "1.1", "", "linux", "x86_64"),
         release("102", "1.2", "<h2>1.2</h2><h3>New</h3><li>Arm only</li>", "linux", "arm64"),
         release("103", "1.3", "<h2>1.3</h2><h3>New</h3><li>Windows only</li>", "windows",
                 "x86_64")},
        host, install));
    settle();
    EXPECT_EQ(texts(), QStringList({"1.1", "FIXED", "Fans"}));
}

// The feed's notes are not signed: a list of 100,000 items, one of them
// 100,000 characters long, shows a bounded part and says what it left out.
TEST_F(UpdateWindow, TheNotesCardShowsABoundedPartOfAHugeList) {
    // Two identical groups of 100,000 items each, plus one item from 1.9, make 200,001 items in
    // all; 198 shown leaves the 199,803 counted in the last line.
    ReleaseNotes huge;
    huge.version = "2.0";
    ReleaseNotes::Group group;
    group.title = "New";
    group.items << QString(100000, 'x');
    for (int i = 1; i < 100000; ++i)
        group.items << QString("Item %1").arg(i);
    huge.groups = {group, group};
    model.setNotes({huge, notes("1.9", "<h2>1.9</h2><h3>Fixed</h3><li>Fans</li>")});
    found(false, 0);
    UpdateRootView& view = shown();
    auto* card = view.findChild<ReleaseNotesCard*>();
    ASSERT_NE(card, nullptr);
    const QList<QLabel*> labels = card->findChildren<QLabel*>();
    // At most linesShown labels of content, plus one more for the "more items" line.
    ASSERT_LE(labels.size(), ReleaseNotesCard::linesShown + 1);
    EXPECT_EQ(labels[0]->text(), "2.0");
    // labels[2] is the first item, after the version and the group title. Its 100,000 characters
    // are cut to lineCharacters, and an ellipsis makes it one longer.
    EXPECT_EQ(labels[2]->text().size(), ReleaseNotesCard::lineCharacters + 1);
    EXPECT_TRUE(labels[2]->text().endsWith(QString::fromUtf8("…")));
    // The version, its group's title and 198 items are shown; every other
    // item is counted, the later release's too.
    EXPECT_EQ(labels.last()->text(), "199803 more items are not shown.");

    // Built again for other notes, the window drops the card whole.
    model.setNotes({notes("1.9", "<h2>1.9</h2>")});
    settle();
    // The rebuilt card holds only the "1.9" label and the no-notes line, so nothing from the huge
    // list survives.
    EXPECT_EQ(view.findChild<ReleaseNotesCard*>()->findChildren<QLabel*>().size(), 2);
}

// Every screen, light and dark, drawn: the theme's background, the title
// and the controls in ink. VELLARO_UPDATE_SHOTS names a folder to keep the
// pictures in.
TEST_F(UpdateWindow, EveryScreenDrawsItsTitleAndControlsOnTheThemesBackground) {
    // Pictures are saved only when this variable names a folder; mkpath creates it if it does not
    // exist yet.
    const QString folder = qEnvironmentVariable("VELLARO_UPDATE_SHOTS");
    if (!folder.isEmpty())
        QDir().mkpath(folder);
    const QString longNotes =
        "<h2>1.2 <small>December 10, 2026</small></h2><h3>New</h3><ul><li>Updates arrive "
        "signed and install themselves when Vellaro quits, so the dial is never in the "
        "way.</li><li>The window shows what is new.</li></ul><h3>Fixed</h3><ul><li>Fans no "
        "longer flicker on a second monitor.</li><li>Long clipboard entries wrap.</li></ul>";
    struct Shot {
        const char* name;
        std::function<void(UpdateWindow&)> setUp;
    };
    // The setUps do not reset the model, so state carries from one shot to the next; for example,
    // "ready" still has the version found earlier.
    const Shot shots[] = {
        {"checking", [](UpdateWindow& t) { t.model.setPhase(UpdatePhase::checking); }},
        {"found",
         [&](UpdateWindow& t) {
             t.model.setNotes({notes("1.2", longNotes),
                               notes("1.1", "<h2>1.1</h2><h3>New</h3><li>Sounds section</li>")});
             t.found(false, 14500000);
         }},
        {"found-none",
         [](UpdateWindow& t) {
             t.model.setNotes({});
             t.found(false, 14500000);
         }},
        {"found-staged",
         [](UpdateWindow& t) {
             t.model.setNotes({notes("1.1", "<h2>1.1</h2><h3>New</h3><li>Sounds section</li>")});
             t.found(true, 14500000);
         }},
        {"downloading", [](UpdateWindow& t) { t.downloading(14500000, 6200000); }},
        {"extracting",
         [](UpdateWindow& t) {
             t.model.setExtractProgress(0.6);
             t.model.setPhase(UpdatePhase::extracting);
         }},
        {"ready", [](UpdateWindow& t) { t.model.setPhase(UpdatePhase::readyToInstall); }},
        {"installing", [](UpdateWindow& t) { t.model.setPhase(UpdatePhase::installing); }},
        {"up-to-date", [](UpdateWindow& t) { t.model.setPhase(UpdatePhase::upToDate); }},
        {"error",
         [](UpdateWindow& t) {
             t.model.setErrorMessage("The update's signature is not valid.");
             t.model.setPhase(UpdatePhase::error);
         }},
    };
    // The part of the picture a widget inside the view covers.
    const auto part = [](const QImage& picture, const UpdateRootView& view, const QWidget& inner) {
        // The widget's rectangle is mapped into view coordinates, then scaled by the picture's
        // device pixel ratio, because grab returns device pixels. At ratio 2, a 100×20 label at
        // (10, 5) becomes 200×40 at (20, 10).
        const QRect area(inner.mapTo(&view, QPoint(0, 0)), inner.size());
        const qreal ratio = picture.devicePixelRatio();
        return picture.copy(
            QRectF(QPointF(area.topLeft()) * ratio, QSizeF(area.size()) * ratio).toAlignedRect());
    };
    // Two colours match when their summed channel differences are at most 24; for example, (250,
    // 250, 250) against (240, 245, 250) differs by 15 and passes.
    const auto near = [](QColor a, QColor b) {
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
                   std::abs(a.blue() - b.blue()) <=
               24;
    };
    // Every shot is taken in both themes; the setting changes before the window is shown.
    for (const ThemeChoice theme : {ThemeChoice::pearl, ThemeChoice::eclipse}) {
        settings.setTheme(theme);
        for (const Shot& shot : shots) {
            shot.setUp(*this);
            UpdateRootView& view = shown();
            settle();
            const QString name =
                QStringLiteral("update-%1-%2")
                    .arg(shot.name, theme == ThemeChoice::pearl ? "light" : "dark");
            SCOPED_TRACE(name.toStdString());
            const QImage picture = view.grab().toImage();
            if (!folder.isEmpty())
                EXPECT_TRUE(picture.save(folder + "/" + name + ".png"));
            ASSERT_FALSE(picture.isNull());
            // A pixel near the top-left corner is taken as the background and must be near the
            // palette's top colour; it must be light (lightness over 128) under pearl and dark
            // under eclipse.
            const QColor corner = picture.pixelColor(2, 2);
            EXPECT_TRUE(near(corner, view.pal().bgTop)) << corner.name().toStdString();
            EXPECT_EQ(corner.lightness() > 128, theme == ThemeChoice::pearl);
            QLabel* title = Access::titleLabel(view);
            ASSERT_NE(title, nullptr);
            // The title, and any primary button or capsule on the screen, must show ink within its
            // own area of the picture.
            EXPECT_TRUE(test::RealWindow::hasInk(part(picture, view, *title)));
            if (UpdateButton* primary = Access::primaryButton(view))
                EXPECT_TRUE(test::RealWindow::hasInk(part(picture, view, *primary)));
            if (ProgressCapsule* capsule = Access::capsule(view))
                EXPECT_TRUE(test::RealWindow::hasInk(part(picture, view, *capsule)));
        }
    }
}

} // namespace
} // namespace vellaro
