#pragma once

#include <QSize>
#include <QString>

class QWidget;
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace vellaro::test {

// A row of a window-fit table: a monitor of `size` device pixels on which Qt
// scales windows by `scale` (QT_SCALE_FACTOR, as a desktop set to 150 % or
// 200 % does). The scale holds for a whole process, so a test checks each
// row in a run of its own: the test calls runTest for every row, and in
// each run `current()` names the row it is checking.
struct ScaledScreen {
    QSize size;
    double scale = 1;

    // "1366x768 at 2"
    std::string name() const;

    // The screens every window is checked on: a laptop's 1366x768 at 150 %
    // and 200 %, and 1920x1080 at 200 % (the same room as 960x540).
    static const std::vector<ScaledScreen>& smallRooms();

    // In a run started by runTest, the screen it runs on; none otherwise.
    static std::optional<ScaledScreen> current();

    // Runs `test` ("Suite.Name") of this program again in a process of its
    // own, on an X display of its own of `size` with openbox on it, Qt
    // scaling by `scale`. Success, or the run's output.
    testing::AssertionResult runTest(const QString& test) const;

    // Whether the screen shows `window` whole, the frame the window manager
    // drew (title bar and borders) included; waits for the window manager.
    testing::AssertionResult showsWhole(const QWidget& window) const;
};

} // namespace vellaro::test
