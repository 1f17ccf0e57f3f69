#pragma once

#include "model/InstalledApp.h"
#include "model/Pal.h"
#include "model/SectionKind.h"
#include "model/VellaroSettings.h"

#include <QPointF>
#include <QSet>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

class QWidget;

namespace vellaro {

class LoginItem;
class MenuDataSource;
class MouseHapticsClient;
class Notifications;
class Scheduler;
class SettingsStore;
class UpdateControls;
class WindowAccessTrust;

// What the console offers the context panel on its right: the palette, the
// settings copy, the selected section, the toast and the library gestures.
// Library points are in coordinateRoot()'s coordinates; a panel ends every
// tile drag with a drop.
class ContextPanelHost {
public:
    // What the context panel works with besides its host, assembled by the
    // shell. Everything must outlive the panel.
    struct Services {
        SettingsStore& store;
        MenuDataSource* dataSource = nullptr;
        WindowAccessTrust& windowAccess;
        LoginItem& loginItem;
        MouseHapticsClient& haptics;
        Notifications& notifications;
        Scheduler& scheduler;
        UpdateControls& updates;
        // Empty until the setup assistants exist; their buttons are then disabled.
        std::function<void()> showAccessibilityExplainer = {};
        std::function<void()> showHapticsSetup = {};
        // Whether the haptics plug-in's mouse or folder is there: the row's first state.
        std::function<bool()> hapticsHardwarePresent = {};
        // Offers the installed apps over `parent`, those in `alreadyTaken` marked
        // as present, and hands the picked ones to `onAdd`. Empty while the
        // build has no picker: "Add Apps…" is then disabled.
        using AppsReceiver = std::function<void(const std::vector<InstalledApp>&)>;
        std::function<void(QWidget* parent, const QSet<QString>& alreadyTaken, AppsReceiver onAdd)>
            pickApps = {};
    };

    virtual ~ContextPanelHost() = default;

    virtual const Pal& pal() const = 0;
    virtual const VellaroSettings& settings() const = 0;
    virtual std::optional<SectionKind> selection() const = 0;
    virtual void setSelection(std::optional<SectionKind> section) = 0;
    virtual void showToast(const QString& message, std::function<void()> undo) = 0;
    virtual void handleLibraryDrag(SectionKind section, QPointF location) = 0;
    virtual void handleLibraryDrop(SectionKind section) = 0;
    virtual void handleLibraryAppend(SectionKind section) = 0;
    // The widget whose coordinates are the console's ("vellaroConsole").
    virtual QWidget* coordinateRoot() = 0;
};

} // namespace vellaro
