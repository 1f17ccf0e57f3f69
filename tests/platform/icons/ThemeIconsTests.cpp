/*
 * Checks that ThemeIcons answers icon look-ups asynchronously on the main thread and scales each
 * answer to the side asked for. It also checks that it merges repeated requests made before an
 * answer, and that it answers later requests at once from what it kept. The first test runs a
 * hicolor theme with one icon and a file outside it through the same sequence of calls. The second
 * test checks that a callback whose context object was destroyed is never called.
 */
#include "platform/icons/ThemeIcons.h"

#include "support/EncodedImages.h"
#include "support/WaitUntil.h"
#include "support/WriteTextFile.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vellaro {
namespace {

TEST(ThemeIcons, AnswersLaterOnTheMainThreadWithAFittedPictureThenFromWhatItKept) {
    QTemporaryDir root;
    const QString base = root.filePath(QStringLiteral("icons"));
    // The theme index declares a single 16x16 apps directory, so a look-up of "small" finds its
    // picture there.
    test::writeTextFile(base + QStringLiteral("/hicolor/index.theme"),
                        "[Icon Theme]\nDirectories=16x16/apps\n[16x16/apps]\nSize=16\n");
    // A 16 x 8 picture fitted into 64 keeps its 2:1 aspect, giving the 64 x 32 that the cases
    // expect.
    test::writeTextFile(base + QStringLiteral("/hicolor/16x16/apps/small.png"),
                        test::png(QSize(16, 8)));
    const QString file = root.filePath(QStringLiteral("elsewhere/named.png"));
    // A 128 x 128 file named by its full path rather than a theme name is scaled down to 64 x 64.
    test::writeTextFile(file, test::png(QSize(128, 128)));
    ThemeIcons icons({{base}, QString(), base, QString()});
    QObject context;

    struct Case {
        const char* what;
        QStringList names;
        QSize expected;
    };
    const Case cases[] = {
        {"a small theme icon, fitted", {"small"}, QSize(64, 32)},
        {"the next name when the first has none", {"unknown", "small"}, QSize(64, 32)},
        {"a file named by its path, fitted", {file}, QSize(64, 64)},
        {"nothing found", {"unknown"}, QSize(0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int answers = 0;
        QImage answered;
        // The callback compares against this id, so an answer delivered on a worker thread fails
        // the test.
        const Qt::HANDLE main = QThread::currentThreadId();
        for (int i = 0; i < 2; ++i) {
            icons.request(c.names, 64, &context, [&](const QImage& image) {
                EXPECT_EQ(QThread::currentThreadId(), main);
                answered = image;
                ++answers;
            });
        }
        // Asked twice before the answer: one look-up, both told, later.
        EXPECT_EQ(answers, 0);
        // Nothing is kept until the look-up has finished.
        EXPECT_FALSE(icons.kept(c.names, 64));
        ASSERT_TRUE(test::waitUntil([&] { return answers == 2; }));
        EXPECT_EQ(answered.size(), c.expected);
        ASSERT_TRUE(icons.kept(c.names, 64));
        // Once the answer is kept, a third request is answered before request returns, so answers
        // is 3 with no waiting.
        icons.request(c.names, 64, &context, [&](const QImage&) { ++answers; });
        EXPECT_EQ(answers, 3);
    }
}

TEST(ThemeIcons, NoAnswerReachesAContextThatIsGone) {
    QTemporaryDir root;
    ThemeIcons icons({{root.path()}, QString(), root.path(), QString()});
    QObject kept;
    bool toldGone = false;
    bool toldKept = false;
    {
        QObject gone;
        // The context is destroyed here, before any answer can be delivered.
        icons.request({QStringLiteral("any")}, 32, &gone, [&](const QImage&) { toldGone = true; });
    }
    icons.request({QStringLiteral("any")}, 32, &kept, [&](const QImage&) { toldKept = true; });
    // Waiting for the kept context's answer gives any answer to the destroyed context time to
    // arrive.
    ASSERT_TRUE(test::waitUntil([&] { return toldKept; }));
    EXPECT_FALSE(toldGone);
}

} // namespace
} // namespace vellaro
