// How the readers and merges of outside data grow with what they are given:
// each one timed at n, 4n and 16n items through the program's own functions,
// with the exponent of the fitted power law (the slope of log time over
// log n). Near 1 is linear; near 2 a loop over the list inside another.
// The times are processor milliseconds per call; a call too short to time
// is repeated, as often at every size. Printed, never asserted.
#include "SampleAppcast.h"
#include "core/KeyedListMerge.h"
#include "features/clipboard/HistoryMerge.h"
#include "features/clipboard/SealedHistoryFile.h"
#include "model/SettingsFileMerge.h"
#include "model/SettingsStore.h"
#include "platform/apps/DesktopEntry.h"
#include "platform/crypto/Aead.h"
#include "platform/files/RecentlyUsedXbel.h"
#include "platform/images/BoundedImage.h"
#include "platform/keptfiles/Defaults.h"
#include "platform/session/Notifications.h"
#include "platform/updater/Appcast.h"
#include "windows/updates/ReleaseNotes.h"
#include "windows/updates/UpdaterCenter.h"

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <vector>

using namespace vellaro;

namespace {

// One call to time, with whatever it needs made beforehand (not timed).
using Prepared = std::function<void()>;
using Prepare = std::function<Prepared(int items)>;

struct Row {
    const char* name;
    const char* unit;
    // n: 16n stays within what the program reads of such a file.
    int items;
    Prepare prepare;
    // Whether a call changes what it works on, so that each needs its own.
    bool consumes = false;
};

// The processor time of the whole process: on a machine shared with builds
// the wall clock measures the neighbours as much as the work.
double processMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// The time of one call, from `calls` in a row.
double millisecondsOf(const Row& row, int items, int calls) {
    std::vector<Prepared> prepared;
    for (int i = 0; i < (row.consumes ? calls : 1); ++i)
        prepared.push_back(row.prepare(items));
    const double start = processMilliseconds();
    for (int i = 0; i < calls; ++i)
        prepared[row.consumes ? std::size_t(i) : 0]();
    return (processMilliseconds() - start) / calls;
}

// The median of up to five samples, fewer when a sample is slow.
double timeAt(const Row& row, int items, int calls) {
    std::vector<double> samples;
    double total = 0;
    while (samples.size() < 5 && (samples.size() < 2 || total < 1000)) {
        samples.push_back(millisecondsOf(row, items, calls));
        total += samples.back() * calls;
    }
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}

// The smallest sample runs at least this long: calls at n repeat until it
// does, and 4n and 16n repeat as often.
constexpr double fewMilliseconds = 5.0;

void run(const Row& row) {
    const int n = row.items;
    // The first call pays for what is made once (time zones, plug-ins, caches).
    millisecondsOf(row, n, 1);
    int calls = 1;
    while (millisecondsOf(row, n, calls) * calls < fewMilliseconds && calls < (1 << 16))
        calls *= 2;
    const double first = timeAt(row, n, calls);
    const double four = timeAt(row, 4 * n, calls);
    const double sixteen = timeAt(row, 16 * n, calls);
    // Least squares over the three points; the sizes are evenly spaced in log.
    const double exponent = (std::log(sixteen) - std::log(first)) / std::log(16.0);
    std::printf("%-34s %-10s %6d %6d %11.3f %11.3f %11.3f %8.2f\n", row.name, row.unit, n, calls,
                first, four, sixteen, exponent);
    std::fflush(stdout);
}

QString text(const char* pattern, int i) {
    return QString::fromLatin1(pattern).arg(i);
}

QByteArray desktopEntry(int lines) {
    QByteArray entry = "[Desktop Entry]\nType=Application\nName=Editor\nExec=editor %F\n"
                       "Icon=editor\nTerminal=false\n";
    for (int i = 0; i < lines; ++i)
        entry += "Name[l" + QByteArray::number(i) + "]=Editor " + QByteArray::number(i) + "\n";
    return entry;
}

QByteArray recentlyUsed(int bookmarks) {
    QByteArray document = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<xbel version=\"1.0\" "
                          "xmlns:bookmark=\"http://www.freedesktop.org/standards/"
                          "desktop-bookmarks\">\n";
    for (int i = 0; i < bookmarks; ++i) {
        const QByteArray second = QByteArray::number(i % 60).rightJustified(2, '0');
        const QByteArray minute = QByteArray::number(i / 60 % 60).rightJustified(2, '0');
        const QByteArray hour = QByteArray::number(i / 3600 % 24).rightJustified(2, '0');
        document += "  <bookmark href=\"file:///home/ana/Documents/draft%20" +
                    QByteArray::number(i) + ".odt\" added=\"2024-05-01T" + hour + ":" + minute +
                    ":" + second + "Z\" modified=\"2024-05-02T" + hour + ":" + minute + ":" +
                    second +
                    "Z\"><info><metadata owner=\"http://freedesktop.org\">"
                    "<bookmark:applications><bookmark:application name=\"Writer\" "
                    "exec=\"&apos;writer %u&apos;\" count=\"1\"/></bookmark:applications>"
                    "</metadata></info></bookmark>\n";
    }
    return document + "</xbel>\n";
}

QList<AppcastItem> feedItems(int items) {
    QList<AppcastItem> list;
    for (int i = 0; i < items; ++i) {
        AppcastItem item;
        item.buildVersion = QString::number(i + 2);
        item.displayVersion = text("1.%1", i + 2);
        item.description = "<h2>" + item.displayVersion + "</h2><h3>New</h3><li>thing</li>";
        item.type = QString::fromLatin1(InstallLocation::versionFolderType);
        item.os = QStringLiteral("linux");
        item.architecture = QStringLiteral("x86_64");
        list.append(item);
    }
    return list;
}

QString releaseNotes(int items) {
    QString html = QStringLiteral("<h2>1.0</h2><h3>New</h3><ul>");
    for (int i = 0; i < items; ++i)
        html += text("<li>Change number %1 &amp; more</li>", i);
    return html + QStringLiteral("</ul>");
}

QStringList excludedApps(int count, int from = 0) {
    QStringList apps;
    for (int i = from; i < from + count; ++i)
        apps << text("org.example.Program%1", i);
    return apps;
}

// A folder whose settings.json excludes `count` apps from the clipboard.
std::shared_ptr<QTemporaryDir> settingsFolder(int count) {
    auto folder = std::make_shared<QTemporaryDir>();
    QFile file(folder->filePath(QStringLiteral("settings.json")));
    file.open(QIODevice::WriteOnly);
    file.write(QJsonDocument(QJsonObject{{QStringLiteral("version"), 2},
                                         {QStringLiteral("clipboardExcluded"),
                                          QJsonArray::fromStringList(excludedApps(count))}})
                   .toJson());
    return folder;
}

StoredEntry copiedImage(int i, qsizetype bytes) {
    StoredEntry entry;
    entry.kind = StoredEntry::Kind::image;
    QByteArray data(bytes, 'p');
    // Alike up to their last bytes, as two screenshots of one screen are.
    data.replace(bytes - 8, 8, QByteArray::number(i).rightJustified(8, '0'));
    entry.imageData = data;
    entry.imageType = QStringLiteral("public.png");
    entry.title = QStringLiteral("Image");
    entry.copiedAt = 1000.0 + i;
    return entry;
}

StoredEntry copiedText(int i) {
    StoredEntry entry;
    entry.kind = StoredEntry::Kind::text;
    entry.text = text("Copied text number %1, a sentence or two of it as people copy.", i);
    entry.title = *entry.text;
    entry.sourceApp = QStringLiteral("org.example.Editor");
    entry.copiedAt = 1000.0 + i;
    return entry;
}

class FixedKey final : public SecretStore {
public:
    Result lookup() override { return {Status::found, QByteArray(Aead::keySize, 'k')}; }
    Result add(const QByteArray&) override { return lookup(); }
    QString backendName() const override { return QStringLiteral("fixed key"); }
};

QByteArray defaultsIni(int keys) {
    QByteArray ini = "[General]\n";
    for (int i = 0; i < keys; ++i)
        ini += "flag" + QByteArray::number(i) + "=true\n";
    return ini;
}

// A photograph-like picture (noise does not compress) of about `pixels` pixels.
QByteArray picture(int pixels, const char* format) {
    const int side = int(std::sqrt(double(pixels)));
    QImage image(side, side, QImage::Format_RGB32);
    QRandomGenerator random(side);
    for (int y = 0; y < side; ++y) {
        auto* line = reinterpret_cast<quint32*>(image.scanLine(y));
        for (int x = 0; x < side; ++x)
            line[x] = random.generate();
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

std::vector<Row> rows() {
    std::vector<Row> table;
    table.push_back({"desktop entry", "lines", 2048, [](int n) -> Prepared {
                         const QByteArray entry = desktopEntry(n);
                         return [entry] { DesktopEntry::parse(entry, QStringLiteral("de_DE")); };
                     }});
    table.push_back({"recently-used.xbel", "bookmarks", 512, [](int n) -> Prepared {
                         const QByteArray document = recentlyUsed(n);
                         return [document] { readRecentlyUsedXbel(document); };
                     }});
    // The feed is read whole only up to 4 MiB: 16n items of about 600 bytes.
    table.push_back({"appcast", "items", 256, [](int n) -> Prepared {
                         const QByteArray feed = bench::sampleAppcast(n);
                         return [feed] { Appcast::parse(feed, nullptr); };
                     }});
    // A feed of 4 MiB holds up to about 13,600 items of the smallest kind.
    table.push_back({"release notes collection", "items", 256, [](int n) -> Prepared {
                         const QList<AppcastItem> items = feedItems(n);
                         return [items] {
                             HostInfo host;
                             host.buildVersion = QStringLiteral("1");
                             host.architecture = QStringLiteral("x86_64");
                             InstallLocation install;
                             install.kind = InstallLocation::Kind::versionFolder;
                             UpdaterCenter::collectNotes(items, host, install);
                         };
                     }});
    table.push_back({"release notes of one item", "list items", 1024, [](int n) -> Prepared {
                         const QString html = releaseNotes(n);
                         return [html] { ReleaseNotes::parse(html, QStringLiteral("1.0")); };
                     }});
    table.push_back({"settings.json load", "entries", 4000, [](int n) -> Prepared {
                         auto folder = settingsFolder(n);
                         return [folder] {
                             Notifications hub;
                             SettingsStore store(folder->path(), hub);
                         };
                     }});
    // Another copy excluded one more app since this one read the file, and
    // this one lets one go: the save merges the two lists.
    table.push_back({"settings.json save over another's", "entries", 250,
                     [](int n) -> Prepared {
                         auto folder = settingsFolder(n);
                         auto hub = std::make_shared<Notifications>();
                         auto ours = std::make_shared<SettingsStore>(folder->path(), *hub);
                         {
                             SettingsStore other(folder->path(), *hub);
                             other.update([n](VellaroSettings& s) {
                                 s.clipboardExcluded << text("org.example.Other%1", n);
                             });
                         }
                         return [folder, hub, ours] {
                             ours->update(
                                 [](VellaroSettings& s) { s.clipboardExcluded.removeFirst(); });
                         };
                     },
                     true});
    // The same merge over the user presets, known by their "id".
    table.push_back(
        {"settings list merge", "presets", 64, [](int n) -> Prepared {
             QJsonArray before;
             for (int i = 0; i < n; ++i)
                 before.append(
                     QJsonObject{{QStringLiteral("id"), text("preset-%1", i)},
                                 {QStringLiteral("name"), text("Preset %1", i)},
                                 {QStringLiteral("sections"), QJsonArray{QStringLiteral("apps")}}});
             QJsonArray ours = before;
             ours.removeFirst();
             QJsonArray onDisk = before;
             onDisk.append(QJsonObject{{QStringLiteral("id"), QStringLiteral("other")}});
             return [before, ours, onDisk] {
                 mergedSettingsValue(QStringLiteral("userPresets"), before, ours, onDisk);
             };
         }});
    table.push_back({"keyed list merge", "entries", 250, [](int n) -> Prepared {
                         const QStringList apps = excludedApps(n);
                         const std::vector<QString> before(apps.begin(), apps.end());
                         std::vector<QString> ours(before.begin() + 1, before.end());
                         std::vector<QString> onDisk = before;
                         onDisk.push_back(QStringLiteral("org.example.Other"));
                         return [before, ours, onDisk] {
                             mergeKeyedLists(before, ours, onDisk,
                                             [](const QString& entry) { return entry; });
                         };
                     }});
    // Two copies' histories of 64 KiB images, none shared.
    table.push_back({"clipboard history merge", "records", 16, [](int n) -> Prepared {
                         std::vector<StoredEntry> ours;
                         std::vector<StoredEntry> onDisk;
                         for (int i = 0; i < n; ++i) {
                             ours.push_back(copiedImage(2 * i, 64 * 1024));
                             onDisk.push_back(copiedImage(2 * i + 1, 64 * 1024));
                         }
                         return [ours, onDisk] {
                             mergeHistories({ours, ours, nullptr, onDisk, {}, std::nullopt});
                         };
                     }});
    table.push_back({"sealed history load", "records", 512, [](int n) -> Prepared {
                         auto folder = std::make_shared<QTemporaryDir>();
                         auto key = std::make_shared<FixedKey>();
                         const QString path = folder->filePath(QStringLiteral("clipboard.sealed"));
                         const QString lock = folder->filePath(QStringLiteral("key.lock"));
                         std::vector<StoredEntry> records;
                         for (int i = 0; i < n; ++i)
                             records.push_back(copiedText(i));
                         SealedHistoryFile(path, *key, lock).write(records);
                         return [folder, key, path, lock] {
                             SealedHistoryFile(path, *key, lock).load();
                         };
                     }});
    // defaults.ini is read up to 1 MiB: 16n keys of about 15 bytes.
    table.push_back({"defaults.ini load", "keys", 2048, [](int n) -> Prepared {
                         auto folder = std::make_shared<QTemporaryDir>();
                         const QString path = folder->filePath(QStringLiteral("defaults.ini"));
                         QFile file(path);
                         file.open(QIODevice::WriteOnly);
                         file.write(defaultsIni(n));
                         return [folder, path] { Defaults defaults(path); };
                     }});
    // Valid pictures of n pixels, each scaled down to an icon's side.
    for (const char* format : {"png", "jpg"}) {
        table.push_back({format[0] == 'p' ? "bounded image, PNG" : "bounded image, JPEG", "pixels",
                         65536, [format](int n) -> Prepared {
                             const QByteArray bytes = picture(n, format);
                             return [bytes] { BoundedImage::decode(bytes, 64); };
                         }});
    }
    return table;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    // Refused and set-aside files are logged; the figures are what matter here.
    QLoggingCategory::setFilterRules(QStringLiteral("vellaro.*=false"));
    std::printf("%-34s %-10s %6s %6s %11s %11s %11s %8s\n", "what", "items", "n", "calls", "n (ms)",
                "4n (ms)", "16n (ms)", "exponent");
    for (const Row& row : rows())
        run(row);
    return 0;
}
