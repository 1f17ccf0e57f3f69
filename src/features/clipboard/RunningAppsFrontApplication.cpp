#include "features/clipboard/RunningAppsFrontApplication.h"

#include "platform/apps/RunningApps.h"

namespace vellaro {

RunningAppsFrontApplication::RunningAppsFrontApplication(RunningApps& apps, NameLookup nameOf,
                                                         QObject* parent)
    : FrontApplication(parent), apps_(apps), nameOf_(std::move(nameOf)) {
    connect(&apps_, &RunningApps::activeAppChanged, this,
            [this](const QString& previous, const QString& current) {
                Q_EMIT changed(application(previous), application(current));
            });
}

std::optional<SourceApplication> RunningAppsFrontApplication::current() const {
    // An application whose last window closed is not in front any more, even
    // where the window manager still names that window as the active one.
    const QString active = apps_.activeApp();
    return apps_.isRunning(active) ? application(active) : std::nullopt;
}

std::optional<SourceApplication> RunningAppsFrontApplication::application(const QString& id) const {
    if (id.isEmpty())
        return std::nullopt;
    const auto name = names_.constFind(id);
    if (name != names_.constEnd())
        return SourceApplication{id, *name};
    if (!asked_.contains(id)) {
        asked_.insert(id);
        nameOf_(id, const_cast<RunningAppsFrontApplication*>(this),
                [this, id](const QString& found) { names_.insert(id, found); });
    }
    return SourceApplication{id, QString()};
}

} // namespace vellaro
