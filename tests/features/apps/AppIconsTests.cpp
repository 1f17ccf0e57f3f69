#include "features/apps/AppIcons.h"
#include "support/EncodedImages.h"
#include "support/WriteTextFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vellaro {
namespace {

// An icon file named by a desktop entry, which any package or user writes,
// is decoded within bounds and at the icon's size.
TEST(AppIcons, AnIconFileIsDecodedWithinBounds) {
    QTemporaryDir root;
    const auto write = [&](const char* name, const QByteArray& bytes) {
        EXPECT_TRUE(test::writeTextFile(root.filePath(name), bytes)) << name;
        return root.filePath(name);
    };
    const QByteArray wide = test::png(QSize(300, 150));
    // 28 bytes whose logical screen is 5600 x 5600: 125 MB if decoded whole.
    const QByteArray gif = test::gifWithScreen(5600);
    const QImage fallback = AppIcons().icon(QStringLiteral("/nonexistent/icon.png"));

    struct Case {
        const char* name;
        QString path;
        QSize expected; // invalid: the fallback icon
    };
    const Case cases[] = {
        {"a picture scaled to the icon's size", write("app.png", wide), QSize(64, 32)},
        {"a GIF whose screen is 5600 px", write("app.gif", gif), QSize()},
        {"a folder", root.path(), QSize()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage icon = AppIcons().icon(c.path);
        if (c.expected.isValid())
            EXPECT_EQ(icon.size(), c.expected);
        else
            EXPECT_TRUE(icon == fallback) << "nothing decoded";
        EXPECT_LE(icon.width(), AppIcons::size);
        EXPECT_LE(icon.height(), AppIcons::size);
    }
}

} // namespace
} // namespace vellaro
