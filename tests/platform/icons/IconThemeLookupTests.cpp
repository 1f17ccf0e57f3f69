/*
 * Checks icon lookup by name and size over themes described by index.theme files, and the parsing
 * of those files by IconThemeIndex. IconTree builds three base folders on disk. IconThemeLookup
 * looks in the named theme's folders in every base folder, follows its Inherits chain, then an
 * optional fallback theme, then hicolor, and last the pixmaps folder. Within a theme an exact size
 * wins, and otherwise the nearest; parsing and lookup stay within set bounds however large or
 * cyclic an index is.
 */
#include "platform/icons/IconThemeIndex.h"
#include "platform/icons/IconThemeLookup.h"

#include "support/EncodedImages.h"
#include "support/WriteTextFile.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vellaro {
namespace {

using test::writeTextFile;

// A home's icons, a data folder's and a pixmaps folder: the theme "Mine"
// inherits "Parent", which inherits "Mine" back.
class IconTree : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(root.isValid());
        home = root.filePath(QStringLiteral("home/.icons"));
        data = root.filePath(QStringLiteral("data/icons"));
        pixmaps = root.filePath(QStringLiteral("pixmaps"));
        // Mine lists fixed 16 and 48 folders and a scalable folder for sizes 8 to 512; Parent
        // inherits it back, so the chain has a cycle the lookup must not follow forever.
        index(home, "Mine",
              "[Icon Theme]\nName=Mine\nInherits=Parent\n"
              "Directories=16x16/apps,48x48/apps,scalable/apps\n"
              "[16x16/apps]\nSize=16\nType=Fixed\n"
              "[48x48/apps]\nSize=48\nType=Fixed\n"
              "[scalable/apps]\nSize=48\nType=Scalable\nMinSize=8\nMaxSize=512\n");
        // Parent's folder has no Type, which parses as a threshold folder, as
        // ReadsTheFoldersAndTheirSizes shows.
        index(data, "Parent",
              "[Icon Theme]\nInherits=Mine,hicolor\nDirectories=32x32/apps\n"
              "[32x32/apps]\nSize=32\n");
        // hicolor's index lives only in data, yet its folders are searched in home too, where
        // basic.png is.
        index(data, "hicolor",
              "[Icon Theme]\nDirectories=64x64/apps\n[64x64/apps]\nSize=64\nType=Fixed\n");
        for (const char* file : {"Mine/48x48/apps/exact.png", "Mine/16x16/apps/exact.png",
                                 "Mine/16x16/apps/near.png", "Mine/48x48/apps/near.png",
                                 "Parent/32x32/apps/inherited.png", "hicolor/64x64/apps/basic.png"})
            icon(home, file);
        // There is no Mine index in data; this icon is found through the theme's folder in that
        // base folder.
        icon(data, "Mine/16x16/apps/second.png");
        // Reachable only through hicolor, which the fallback tests rely on.
        icon(data, "hicolor/64x64/apps/exact.png");
        writeTextFile(home + QStringLiteral("/Mine/scalable/apps/vector.svg"), "<svg/>");
        writeTextFile(pixmaps + QStringLiteral("/legacy.xpm"), "/* XPM */");
    }

    void index(const QString& base, const char* theme, const QByteArray& text) {
        writeTextFile(
            base + QLatin1Char('/') + QLatin1String(theme) + QStringLiteral("/index.theme"), text);
    }
    void icon(const QString& base, const char* file) {
        // A 2×2 PNG; the lookup only needs the file to exist.
        writeTextFile(base + QLatin1Char('/') + QLatin1String(file), test::png(QSize(2, 2)));
    }

    IconThemeLookup lookup(const QString& theme,
                           IconThemeLookup::Limits limits = IconThemeLookup::Limits()) const {
        // Every lookup uses the same three base folders, passes data as the third field, and names
        // no fallback theme.
        return IconThemeLookup({{home, data, pixmaps}, theme, data, QString()}, limits);
    }

    QTemporaryDir root;
    QString home;
    QString data;
    QString pixmaps;
};

TEST_F(IconTree, FindsTheFileTheThemeRulesName) {
    struct Case {
        const char* what;
        const char* name;
        int size;
        QString expected;
    };
    // For near at 40, 48 is 8 away and 16 is 24, so 48x48 wins; at 20, 16 is 4 away and 48 is 28,
    // so 16x16 wins. vector at 256 lies within the scalable folder's 8 to 512 range. A name with
    // ../, an unknown name and size 0 each give an empty string.
    const Case cases[] = {
        {"a folder of the exact size first", "exact", 48, home + "/Mine/48x48/apps/exact.png"},
        {"the nearest size when none fits", "near", 40, home + "/Mine/48x48/apps/near.png"},
        {"the nearest size below", "near", 20, home + "/Mine/16x16/apps/near.png"},
        {"a scalable folder fits every size in its range", "vector", 256,
         home + "/Mine/scalable/apps/vector.svg"},
        {"the theme's folder in another base folder", "second", 16,
         data + "/Mine/16x16/apps/second.png"},
        {"an inherited theme", "inherited", 32, home + "/Parent/32x32/apps/inherited.png"},
        {"hicolor when no theme has it", "basic", 64, home + "/hicolor/64x64/apps/basic.png"},
        {"a pixmaps folder last", "legacy", 48, pixmaps + "/legacy.xpm"},
        {"a name given with its extension", "exact.png", 48, home + "/Mine/48x48/apps/exact.png"},
        {"an unknown name", "unknown", 48, QString()},
        {"a path is not a name", "../Mine/48x48/apps/exact", 48, QString()},
        {"no size", "exact", 0, QString()},
    };
    const IconThemeLookup themes = lookup(QStringLiteral("Mine"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(themes.find(QLatin1String(c.name), c.size), c.expected);
    }
}

TEST_F(IconTree, AMissingOrUnnamedThemeFallsBackToHicolor) {
    for (const QString& theme : {QStringLiteral("Gone"), QString(), QStringLiteral("../data")}) {
        SCOPED_TRACE(theme.toStdString());
        // Mine is not in the chain here, so exact resolves to hicolor's copy in data, at 64 px,
        // the only size hicolor offers.
        EXPECT_EQ(lookup(theme).find(QStringLiteral("exact"), 48),
                  data + QStringLiteral("/hicolor/64x64/apps/exact.png"));
    }
}

TEST_F(IconTree, TheFallbackThemeComesAfterTheThemeAndBeforeHicolor) {
    // A fallback theme, indexed in data, with basic and near at 64 px.
    index(data, "Fallback",
          "[Icon Theme]\nDirectories=64x64/apps\n[64x64/apps]\nSize=64\nType=Fixed\n");
    icon(data, "Fallback/64x64/apps/basic.png");
    icon(data, "Fallback/64x64/apps/near.png");
    const IconThemeLookup themes(
        {{home, data, pixmaps}, QStringLiteral("Mine"), data, QStringLiteral("Fallback")});
    // basic is found in Fallback before hicolor's copy in home.
    EXPECT_EQ(themes.find(QStringLiteral("basic"), 64),
              data + QStringLiteral("/Fallback/64x64/apps/basic.png"));
    // Mine has near, so its 48 px copy wins over Fallback's exact 64 px one: themes are tried in
    // order, and sizes are compared only within the first theme that has the icon.
    EXPECT_EQ(themes.find(QStringLiteral("near"), 64),
              home + QStringLiteral("/Mine/48x48/apps/near.png"));
}

TEST_F(IconTree, AHostileIndexCostsNoMoreThanItsBounds) {
    struct Case {
        const char* what;
        QByteArray index;
    };
    // Inherits names Hostile a thousand times, and Directories lists 20000 folders, each with its
    // own group.
    QByteArray manyFolders =
        "[Icon Theme]\nInherits=" + QByteArray("Hostile,").repeated(1000) + "\nDirectories=";
    QByteArray groups;
    for (int i = 0; i < 20000; ++i) {
        manyFolders += "d" + QByteArray::number(i) + ",";
        groups += "[d" + QByteArray::number(i) + "]\nSize=64\n";
    }
    manyFolders += "\n" + groups;
    const Case cases[] = {
        {"tens of megabytes of one line",
         "[Icon Theme]\nDirectories=a\n[a]\nSize=64\n" + QByteArray(24 * 1024 * 1024, 'x')},
        {"inheriting itself a thousand times", manyFolders},
        {"lines without ends or groups", QByteArray("=,[[]]=\n").repeated(500000)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case is also written to disk as the Hostile theme for the lookup below.
        index(home, "Hostile", c.index);
        const IconThemeIndex parsed = IconThemeIndex::parse(c.index);
        // parse caps both counts whatever the input holds.
        EXPECT_LE(parsed.directories.size(), std::size_t(IconThemeIndex::maximumDirectories));
        EXPECT_LE(parsed.inherits.size(), IconThemeIndex::maximumInherits);
        // Past the hostile theme's folders, hicolor is still reached.
        EXPECT_EQ(lookup(QStringLiteral("Hostile")).find(QStringLiteral("basic"), 64),
                  home + QStringLiteral("/hicolor/64x64/apps/basic.png"));
    }
}

TEST_F(IconTree, FoldersPastTheLimitAreNotListed) {
    // Mine's three folders in three base folders take the nine listings.
    const IconThemeLookup few = lookup(QStringLiteral("Mine"), {24, 9, 16384});
    EXPECT_EQ(few.find(QStringLiteral("exact"), 48),
              home + QStringLiteral("/Mine/48x48/apps/exact.png"));
    // Parent's folder would need a tenth listing, so inherited is not found.
    EXPECT_EQ(few.find(QStringLiteral("inherited"), 32), QString());
}

TEST(IconThemeIndex, ReadsTheFoldersAndTheirSizes) {
    const IconThemeIndex index =
        IconThemeIndex::parse("# comment\n[Icon Theme]\nInherits = Adwaita, hicolor ,Adwaita\n"
                              "Directories=fixed,scalable,threshold,nogroup,nosize\n"
                              "ScaledDirectories=fixed@2\n"
                              "[fixed]\nSize=16\nType=Fixed\n"
                              "[scalable]\nSize=48\nType=Scalable\nMinSize=8\nMaxSize=256\n"
                              "[threshold]\nSize=32\nThreshold=4\n"
                              "[nosize]\nType=Fixed\n"
                              "[fixed@2]\nSize=16\nScale=2\nType=Fixed\n");
    // Spaces are trimmed and the repeated name is kept once, in first-seen order.
    EXPECT_EQ(index.inherits, (QStringList{"Adwaita", "hicolor"}));
    // nogroup has no group and nosize has no Size, so both are dropped; fixed@2 from
    // ScaledDirectories is added, which gives four.
    ASSERT_EQ(index.directories.size(), 4u);
    using Type = IconThemeDirectory::Type;
    const IconThemeDirectory& fixed = index.directories[0];
    EXPECT_EQ(fixed.type, Type::fixed);
    EXPECT_TRUE(fixed.matchesSize(16, 1));
    EXPECT_FALSE(fixed.matchesSize(17, 1));
    // A fixed folder matches only its own size at its own scale.
    EXPECT_FALSE(fixed.matchesSize(16, 2));
    // 24 minus 16.
    EXPECT_EQ(fixed.sizeDistance(24, 1), 8);
    const IconThemeDirectory& scalable = index.directories[1];
    EXPECT_EQ(scalable.type, Type::scalable);
    EXPECT_TRUE(scalable.matchesSize(200, 1));
    // Below MinSize: 8 minus 4.
    EXPECT_EQ(scalable.sizeDistance(4, 1), 4);
    // Above MaxSize: 300 minus 256.
    EXPECT_EQ(scalable.sizeDistance(300, 1), 44);
    const IconThemeDirectory& threshold = index.directories[2];
    EXPECT_EQ(threshold.type, Type::threshold);
    // A threshold of 4 around 32 covers 28 to 36, so 37 is outside.
    EXPECT_TRUE(threshold.matchesSize(36, 1));
    EXPECT_FALSE(threshold.matchesSize(37, 1));
    const IconThemeDirectory& scaled = index.directories[3];
    EXPECT_EQ(scaled.path, QStringLiteral("fixed@2"));
    EXPECT_TRUE(scaled.matchesSize(16, 2));
    // Size 16 at scale 2 is 32 pixels against 16 at scale 1, hence 16.
    EXPECT_EQ(scaled.sizeDistance(16, 1), 16);
}

} // namespace
} // namespace vellaro
