#pragma once

#include "ui/KitWidget.h"
#include "windows/settings/model/ContextPanelHost.h"
#include "windows/settings/panel/MXHapticsState.h"

namespace vellaro {

class ColorWell;
class HapticsStatusRow;
class LibrarySection;
class PanelText;
class PermissionRow;
class UpdatesGroup;
class VelAdvanced;
class VelRowView;
class VelSeg;
class VelSliderRow;
class VelToggleRow;

// The panel shown while no section is selected: the library, the dial's
// look, its behaviour switches, launch at login, the advanced timings and
// the updates. Built once; settingsChanged() brings every row in line with
// the host's settings, and every edit goes through the store.
class DialWidePanel : public KitWidget {
    Q_OBJECT
public:
    DialWidePanel(const Pal& pal, ContextPanelHost& host,
                  const ContextPanelHost::Services& services, MXHapticsState hapticsState,
                  QWidget* parent = nullptr);

    void settingsChanged();
    void setAccessibilityTrusted(bool trusted);
    // Reads whether the login item is on, as the desktop will see it.
    void reloadLaunchAtLogin();

    HapticsStatusRow& hapticsRow() const { return *hapticsRow_; }
    VelAdvanced& advanced() const { return *advanced_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    friend struct DialWidePanelTestAccess;

    QWidget* buildHeader();
    QWidget* group(const QString& heading, const QList<QWidget*>& rows);
    QWidget* buildAdvancedContent(const ContextPanelHost::Services& services);
    void connectEdits();
    void setLaunchAtLogin(bool on);

    ContextPanelHost& host_;
    const ContextPanelHost::Services& services_;
    bool launchAtLogin_ = false;
    LibrarySection* library_;
    VelSeg* material_;
    VelSeg* theme_;
    ColorWell* surfaceWell_;
    ColorWell* accentWell_;
    VelRowView* surfaceRow_;
    VelRowView* accentRow_;
    VelSliderRow* brightness_;
    VelSeg* size_;
    VelToggleRow* labels_;
    VelToggleRow* haptics_;
    HapticsStatusRow* hapticsRow_;
    VelToggleRow* launch_;
    VelSliderRow* hoverIntent_;
    VelSliderRow* gestureHold_;
    VelSeg* submenus_;
    VelToggleRow* opaque_;
    PermissionRow* accessibility_;
    VelAdvanced* advanced_;
    UpdatesGroup* updates_;
    PanelText* footer_;
};

} // namespace vellaro
