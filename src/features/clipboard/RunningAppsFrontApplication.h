#pragma once

#include "features/clipboard/FrontApplication.h"

#include <QHash>
#include <QSet>
#include <functional>

namespace vellaro {

class RunningApps;

// The application in front as the running-applications service knows it:
// its identity, and the Name of its desktop entry (none without an entry,
// and none until the entry has been read). Only while it still has a window.
class RunningAppsFrontApplication final : public FrontApplication {
public:
    // Looks up the Name of the desktop entry of an application identity and
    // hands it (empty when none) to `answer` later, while `context` lives:
    // the entry may sit on a mount that stopped answering.
    using NameLookup = std::function<void(const QString& id, QObject* context,
                                          std::function<void(const QString&)> answer)>;

    RunningAppsFrontApplication(RunningApps& apps, NameLookup nameOf, QObject* parent = nullptr);

    std::optional<SourceApplication> current() const override;

private:
    std::optional<SourceApplication> application(const QString& id) const;

    RunningApps& apps_;
    NameLookup nameOf_;
    mutable QHash<QString, QString> names_; // desktop entries are read once
    mutable QSet<QString> asked_;
};

} // namespace vellaro
