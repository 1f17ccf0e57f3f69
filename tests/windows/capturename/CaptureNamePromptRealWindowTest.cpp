// The capture prompt as a person meets it under the session's window
// manager, opened from "Capture Setup" and typed and clicked at with XTest:
// it paints as it maps, in the dial's light theme and in the system theme
// on a dark desktop; a blank name captures nothing, a typed one is captured
// trimmed of spaces into workspaces.json, and Cancel, reached with Tab and
// pressed with Return, writes nothing. Screenshots go to the build folder.
#include "windows/capturename/CaptureNamePrompt.h"

#include "features/workspaces/WindowWalkFixture.h"
#include "features/workspaces/WorkspacesProvider.h"
#include "features/workspaces/WorkspacesStore.h"
#include "support/ConsoleFrameFixture.h"
#include "support/RealWindow.h"
#include "support/WaitUntil.h"
#include "windows/capturename/CaptureNameControls.h"
#include "windows/capturename/CaptureNamePromptTestAccess.h"
#include "windows/capturename/CaptureNameView.h"

#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vellaro {
namespace {

using test::RealWindow;
using test::waitUntil;

struct CaptureNamePromptRealWindow : ::testing::Test, test::ConsoleFrameFixture {
    QTemporaryDir data;
    test::FakeDesktopWindows desktop;
    test::ControlledWalk walk{desktop.access};
    std::unique_ptr<WorkspacesProvider> provider;
    std::unique_ptr<CaptureNamePrompt> prompt;

    // The provider and its prompt bound as the program binds them.
    CaptureNamePromptRealWindow() {
        desktop.add(QStringLiteral("xterm"), 40, QStringLiteral("shell"), QRect(10, 10, 300, 200));
        desktop.add(QStringLiteral("xclock"), 41, QStringLiteral("clock"),
                    QRect(400, 10, 160, 160));
        provider = std::make_unique<WorkspacesProvider>(
            WorkspacesStore(data.path()),
            WorkspacesProvider::Services{desktop.access, walk.function(), [] { return true; },
                                         [] {}, [this] { prompt->show(); }, [](const Workspace&) {},
                                         [](const QString&, std::int64_t, std::int64_t) {}});
        prompt = std::make_unique<CaptureNamePrompt>(
            frame(), [this] { return qsizetype(provider->workspaces().size()); },
            [this](const QString& name) { provider->capture(name); });
    }

    QStringList savedNames() const {
        QStringList names;
        for (const Workspace& workspace : WorkspacesStore(data.path()).load().workspaces)
            names << workspace.name;
        return names;
    }
    // "Capture Setup" tapped: the prompt maps painted.
    CaptureNameView& open(const char* step) {
        provider->captureSetupTapped();
        CaptureNameView& view = *inside(*prompt).window();
        EXPECT_TRUE(RealWindow(view).map())
            << step << " " << RealWindow(view).screenshot("capture-prompt-unpainted").toStdString();
        return view;
    }
    // The screen shows the prompt as it is now; kept as NAME.png.
    static void shot(CaptureNameView& view, const QString& name) {
        RealWindow shown(view);
        ASSERT_TRUE(shown.waitPainted(*test::nameField(view))) << name.toStdString();
        EXPECT_TRUE(RealWindow::hasInk(shown.pixels(*test::nameField(view))));
        EXPECT_TRUE(RealWindow::hasInk(shown.pixels(*test::captureButton(view))));
        shown.screenshot(QStringLiteral("capture-prompt-") + name);
    }
};

TEST_F(CaptureNamePromptRealWindow, TypedNameIsCapturedBlankAndCancelWriteNothing) {
    QPointer<CaptureNameView> view = &open("first prompt");
    RealWindow shown(*view);
    EXPECT_EQ(test::nameField(*view)->text(), QStringLiteral("Workspace 1"));
    shot(*view, "light");

    // The proposed name is selected: typing replaces it; erased, nothing can be captured.
    ASSERT_TRUE(waitUntil([&] { return test::nameField(*view)->hasFocus(); }));
    shown.key("ctrl+a");
    shown.key("BackSpace");
    ASSERT_TRUE(waitUntil([&] { return !test::captureButton(*view)->isEnabled(); }));
    shown.click(*test::captureButton(*view));
    shown.key("Return");
    EXPECT_TRUE(view) << "a blank name closed the prompt";
    EXPECT_FALSE(QFile::exists(data.filePath("workspaces.json")));
    shot(*view, "blank-light");

    shown.type(QStringLiteral("  Desk  "));
    ASSERT_TRUE(waitUntil([&] { return test::captureButton(*view)->isEnabled(); }));
    shot(*view, "typed-light");
    shown.click(*test::captureButton(*view));
    ASSERT_TRUE(waitUntil([&] { return !view; })) << "Capture drops the prompt";
    ASSERT_TRUE(waitUntil([&] { return savedNames() == QStringList{"Desk"}; }))
        << savedNames().join(", ").toStdString();
    EXPECT_EQ(WorkspacesStore(data.path()).load().workspaces.front().windowCount(), 2);

    // On a dark desktop: a new prompt, counted afresh, and Cancel writes nothing.
    frameSettings.setTheme(ThemeChoice::system);
    appearance.announce(ColorScheme::dark);
    view = &open("second prompt");
    EXPECT_EQ(test::nameField(*view)->text(), QStringLiteral("Workspace 2"));
    EXPECT_LT(view->pal().bgTop.lightnessF(), 0.5) << "the window follows the dark desktop";
    shot(*view, "dark");
    const QByteArray saved = [&] {
        QFile file(data.filePath("workspaces.json"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    // From the keyboard: Tab moves from the field to Cancel, Return presses it.
    RealWindow dark(*view);
    ASSERT_TRUE(waitUntil([&] { return test::nameField(*view)->hasFocus(); }));
    dark.key("Tab");
    ASSERT_TRUE(waitUntil([&] { return test::cancelButton(*view)->hasFocus(); }));
    dark.key("Return");
    ASSERT_TRUE(waitUntil([&] { return !view; })) << "Cancel drops the prompt";
    QFile file(data.filePath("workspaces.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), saved);
}

} // namespace
} // namespace vellaro
