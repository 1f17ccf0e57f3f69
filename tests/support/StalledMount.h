#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

namespace vellaro::test {

// A file system mounted on `mountPoint` (a new, empty folder) whose every
// lookup waits, as a dead network mount does, until release() or the end of
// the fixture. Once released, the `existing` names are there, in any folder:
// those without a dot as empty folders, those with one as empty files.
// Needs /dev/fuse and tests/stalledmount built.
class StalledMount {
public:
    explicit StalledMount(QString mountPoint, const QStringList& existing = {});
    // A mount on `mountPoint` that shows the mirrored folder (read only) and
    // answers at once until stall().
    struct Mirror {
        explicit Mirror(QString folder) : mirrored(std::move(folder)) {}
        QString mirrored;
    };
    StalledMount(const Mirror& mirror, QString mountPoint);
    ~StalledMount();
    StalledMount(const StalledMount&) = delete;
    StalledMount& operator=(const StalledMount&) = delete;

    // Whether the mount is in place; when not, why in error().
    bool isMounted() const { return mounted_; }
    QString error() const { return error_; }
    const QString& path() const { return mountPoint_; }
    // Lets every waiting and later lookup answer.
    void release();
    // Makes every later lookup wait again, until release().
    void stall();

private:
    void mount(const QStringList& arguments);

    QString mountPoint_;
    QProcess daemon_;
    bool mounted_ = false;
    QString error_;
};

} // namespace vellaro::test
