#pragma once

#include "model/SectionProvider.h"
#include "model/SettlingSection.h"
#include "platform/files/RecentFiles.h"

#include <QHash>
#include <QImage>
#include <QString>
#include <QUrl>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vellaro {

class Desktop;
class Scheduler;

// The files section: the Downloads and Desktop folders, the screenshot
// folder when it is another one, and the four most recently used files.
// It follows the desktop's recent-files list on its own; the dial's opening
// does not refresh it. Each folder is looked at on its mount's lane (any of
// them may sit on a stalled mount): the fan shows the last answer, a folder
// that does not answer stays as it was, and a new answer that differs
// updates it. Main thread only.
class FilesProvider final : public SectionProvider, public SettlingSection {
public:
    // One recent file as the fan shows it.
    struct Entry {
        QUrl url;
        QString name;       // the file's name
        QString parentName; // the plain name of its folder
        QImage icon;
        QString mimeType;
    };

    // Where the user's folders are; read on a worker at every items() call.
    struct Folders {
        QString downloads;
        QString desktop;
        QString home;
        std::optional<QString> screenshots;

        static Folders current();
    };
    using FolderSource = std::function<Folders()>;

    static constexpr std::size_t entryLimit = 8;
    static constexpr std::size_t filesShown = 4;
    // Icons are drawn at up to 26 pt on a 2x screen.
    static constexpr int iconPixels = 64;

    FilesProvider(Desktop& desktop, Scheduler& scheduler,
                  QString xbelPath = RecentFiles::defaultPath(),
                  FolderSource folders = &Folders::current);

    std::vector<MenuItem> items() override;

    const std::vector<Entry>& entries() const { return entries_; }
    // Whether the recent-files history is being (or about to be) read.
    bool isReadingHistory() const { return recent_->isReading(); }
    // A folder the fan shows, with its theme icon's name.
    struct Folder {
        QString path;
        QString iconName;
        bool operator==(const Folder&) const = default;
    };
    // The folders the fan shows, in order: those that existed at the last
    // answer, each once.
    const std::vector<Folder>& folders() const { return folders_; }
    // Looks at the folders again, on their lanes, unless a look is under way.
    void refreshFolders();
    bool isCheckingFolders() const { return checkingFolders_; }
    // Once the history is read and the folders checked.
    bool hasSettled() const override { return !isReadingHistory() && !isCheckingFolders(); }

    // The recent files worth showing, newest first, at most 8: no hidden
    // component, no desktop entry, no duplicate, only existing regular
    // files. Runs on the reading worker, so a stalled mount never stalls
    // the dial.
    static std::vector<RecentFile> pickRecentFiles(std::vector<RecentFile> newestFirst);

private:
    struct FolderLook;
    void checkFolders(std::uint64_t look, const Folders& where);
    void foldersChecked(const FolderLook& look);
    void recentFilesRead(const std::vector<RecentFile>& picked);
    QImage fileIcon(const QString& mimeType);
    QImage themeIcon(const QString& iconName);
    // Draws the theme's icons that came in since the fan was last built.
    void themeIconsArrived();
    MenuItem folderItem(const Folder& folder);
    MenuItem fileItem(const Entry& entry);

    Desktop& desktop_;
    FolderSource folderSource_;
    std::vector<Folder> folders_;
    bool checkingFolders_ = false; // until its answer has been applied
    // Numbers each look: an answer that comes after its look was given up is old.
    std::uint64_t folderLook_ = 0;
    // What answers from the lanes need alive.
    std::unique_ptr<QObject> context_ = std::make_unique<QObject>();
    std::vector<Entry> entries_;
    QHash<QString, QImage> icons_;
    // Last: its reads call back into the members above.
    std::unique_ptr<RecentFiles> recent_;
};

} // namespace vellaro
