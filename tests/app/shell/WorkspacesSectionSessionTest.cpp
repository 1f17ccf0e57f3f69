// The dial's workspaces section as the program makes it: "Capture Setup"
// brings up the name prompt, Capture walks the session's windows, and the
// report panel and the new fan item follow.
#include "app/shell/AppServices.h"
#include "app/shell/SectionProviderFactory.h"
#include "support/SessionPrograms.h"
#include "support/WaitUntil.h"
#include "windows/capturename/CaptureNameControls.h"
#include "windows/capturename/CaptureNameView.h"
#include "windows/restorereport/RestoreReportHUD.h"
#include "windows/restorereport/RestoreReportTestAccess.h"
#include "windows/restorereport/RestoreReportView.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace vellaro {
namespace {

using test::waitUntil;

// Scans the top-level widgets for a visible name prompt and returns null while none is shown. That
// lets it serve directly as a waitUntil condition.
CaptureNameView* shownPrompt() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* prompt = dynamic_cast<CaptureNameView*>(widget); prompt && prompt->isVisible())
            return prompt;
    return nullptr;
}

TEST(WorkspacesSectionSession, CaptureSetupPromptsCapturesAndReports) {
    test::SessionPrograms programs;
    programs.startEyesClockAndNotes();
    // The wait allows up to 60000 for the three programs' windows to appear. The capture walks the
    // session's windows, and the sublabel below expects exactly three.
    ASSERT_TRUE(waitUntil(
        [] {
            return test::SessionPrograms::windowTitled("xeyes") &&
                   test::SessionPrograms::windowTitled("Clock") &&
                   test::SessionPrograms::windowTitled("Notes");
        },
        60000));

    AppServices app;
    SectionProviderFactory sections(app);
    const std::unique_ptr<SectionProvider> section = sections.make(SectionKind::workspaces);
    // Counts the section's change notifications. The single notification expected after Capture is
    // how the test knows the capture finished.
    int changes = 0;
    section->setOnChange([&] { ++changes; });
    std::vector<MenuItem> items = section->items();
    // Before any capture, the section offers only the Capture Setup item.
    ASSERT_EQ(items.size(), 1u);
    ASSERT_EQ(items[0].label(), "Capture Setup");
    items[0].action();

    CaptureNameView* prompt = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (prompt = shownPrompt()) != nullptr; }));
    // The prompt's capture button is reached through test::captureButton and clicked like a user
    // would.
    QTest::mouseClick(test::captureButton(*prompt), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return changes == 1; }));

    items = section->items();
    // The new workspace comes first. Its sublabel, "3 apps · 3 windows", counts the three programs
    // started above.
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].label(), "Workspace 1");
    EXPECT_EQ(items[0].sublabel, QStringLiteral(u"3 apps \u00b7 3 windows"));
    // The report panel is reached through inside() on the app's restore report. It must be shown
    // and name the workspace and the number of windows restored.
    const RestoreReportView* report = inside(app.restoreReport()).panel();
    ASSERT_TRUE(report);
    EXPECT_TRUE(report->isVisible());
    EXPECT_EQ(report->accessibleName(), QStringLiteral(u"Workspace 1 \u2014 restored 3 windows"));
}

} // namespace
} // namespace vellaro
