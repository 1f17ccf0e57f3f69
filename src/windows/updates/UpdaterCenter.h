#pragma once

#include "model/UpdateControls.h"
#include "platform/updater/HostInfo.h"
#include "platform/updater/InstallLocation.h"
#include "platform/updater/Updater.h"
#include "windows/updates/UpdateViewModel.h"
#include "windows/updates/UpdateWindowPresenter.h"
#include "windows/updates/VellaroUserDriver.h"

#include <QObject>

#include <functional>
#include <memory>

namespace vellaro {

class Defaults;
class Scheduler;

// The program's update service: owns the updater, its user driver and the
// model the update window shows, collects the release notes of every newer
// item (on a worker thread), and answers the console and the setup
// assistant. Main thread.
class UpdaterCenter : public QObject, public UpdateControls, private UpdateWindowPresenter {
    Q_OBJECT

public:
    using WindowFactory = std::function<std::unique_ptr<UpdateWindowPresenter>(UpdaterCenter&)>;

    struct Services {
        HostInfo host;
        InstallLocation install;
        Defaults& defaults;
        Scheduler& scheduler;
        // Builds the update window on its first show.
        WindowFactory makeWindow;
        std::function<QDateTime()> now = {};               // the system's when empty
        QList<QSslCertificate> extraCaCertificates = {};   // tests
        std::function<bool(const QString&)> relaunch = {}; // Relauncher when empty
        std::function<void()> quit = {};                   // quits Qt when empty
    };

    // Starts the updater (a failure is logged, and every check then shows
    // why) and installs a waiting update when the program quits.
    explicit UpdaterCenter(Services services, QObject* parent = nullptr);
    ~UpdaterCenter() override;

    UpdateViewModel& model() { return model_; }
    QUrl websiteUrl() const { return host_.websiteUrl; }

    void checkForUpdates() override;
    bool automaticallyChecksForUpdates() const override;
    void setAutomaticallyChecksForUpdates(bool on) override;
    bool automaticallyDownloadsUpdates() const override;
    void setAutomaticallyDownloadsUpdates(bool on) override;
    void enableAutomaticDownloadsIfUnset() override;
    QString lastCheckDescription() const override;
    QString currentVersion() const override;
    bool canUpdate() const override;
    QString cannotUpdateReason() const override;

    // The notes of every item this copy could install (built for this host,
    // on its channel, packaged for this install, well-formed and signed)
    // whose build is above the running one, largest first, one entry per
    // build (the first item of a build that has notes). Builds compare as
    // the offer compares them (VersionComparator: "100.5", "101b").
    static QList<ReleaseNotes> collectNotes(const QList<AppcastItem>& items, const HostInfo& host,
                                            const InstallLocation& install);

private:
    // collectNotes on a worker thread, the result handed to the model when
    // it comes (unless a later check's is due).
    void collectNotesAside(const QList<AppcastItem>& items);
    void show() override;
    void orderOut() override;

    HostInfo host_;
    InstallLocation install_;
    Defaults& defaults_;
    WindowFactory makeWindow_;
    std::function<QDateTime()> now_;
    UpdateViewModel model_;
    VellaroUserDriver driver_;
    std::unique_ptr<Updater> updater_;
    std::unique_ptr<UpdateWindowPresenter> window_;
    quint64 notesCheck_ = 0;
};

} // namespace vellaro
