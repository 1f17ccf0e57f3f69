#include "features/apps/AppIcons.h"
#include "platform/icons/ThemeIcons.h"
#include "support/EncodedImages.h"
#include "support/WaitUntil.h"
#include "support/WriteTextFile.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vellaro {
namespace {

// An icon a desktop entry names, by its name in the theme or by a file any
// package or user writes, comes in later, decoded within bounds and at the
// icon's size; until then a placeholder stands for it.
TEST(AppIcons, AnIconComesInLaterDecodedWithinBounds) {
    QTemporaryDir root;
    const auto write = [&](const char* name, const QByteArray& bytes) {
        EXPECT_TRUE(test::writeTextFile(root.filePath(name), bytes)) << name;
        return root.filePath(name);
    };
    write("icons/hicolor/index.theme",
          "[Icon Theme]\nDirectories=48x48/apps\n[48x48/apps]\nSize=48\nType=Fixed\n");
    write("icons/hicolor/48x48/apps/editor.png", test::png(QSize(48, 48)));
    write("icons/hicolor/48x48/apps/application-x-executable.png", test::png(QSize(24, 48)));
    const QString base = root.filePath(QStringLiteral("icons"));
    ThemeIcons themes({{base}, QString(), base, QString()});
    AppIcons icons(themes);

    struct Case {
        const char* what;
        QString nameOrPath;
        QSize expected;
    };
    const Case cases[] = {
        {"a theme icon by its name", QStringLiteral("editor"), QSize(64, 64)},
        {"a picture scaled to the icon's size", write("app.png", test::png(QSize(300, 150))),
         QSize(64, 32)},
        // 28 bytes whose logical screen is 5600 x 5600: 125 MB if decoded whole.
        {"a GIF whose screen is 5600 px: the generic icon",
         write("app.gif", test::gifWithScreen(5600)), QSize(32, 64)},
        {"a folder: the generic icon", root.path(), QSize(32, 64)},
        {"no name: the generic icon", QString(), QSize(32, 64)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QSignalSpy arrived(&icons, &AppIcons::arrived);
        EXPECT_TRUE(icons.icon(c.nameOrPath) == AppIcons::placeholder());
        EXPECT_FALSE(icons.isIn(c.nameOrPath));
        ASSERT_TRUE(test::waitUntil([&] { return !arrived.isEmpty(); }));
        ASSERT_TRUE(icons.isIn(c.nameOrPath));
        EXPECT_EQ(icons.icon(c.nameOrPath).size(), c.expected);
    }
}

} // namespace
} // namespace vellaro
