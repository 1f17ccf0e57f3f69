/*
 * Builds the panel shown while no section is selected and keeps it in step with the settings
 * store. The constructor seeds every control from the host's current settings, stacks them in one
 * column of headed groups, wires each control's edits to the store, and then calls
 * settingsChanged() so every row matches the stored values before the first paint. Data runs one
 * way. Edits are written to the store, and rows are only refreshed from the settings when
 * settingsChanged() is called. Launch at login is the exception: it is read from the login item,
 * not the store, and is re-read at construction, on every show and after every toggle.
 */
#include "windows/settings/panel/DialWidePanel.h"

#include "model/EffectiveSections.h"
#include "model/SettingsStore.h"
#include "platform/session/LoginItem.h"
#include "ui/KitPaint.h"
#include "ui/VelAdvanced.h"
#include "ui/VelDivider.h"
#include "ui/VelRowView.h"
#include "ui/VelSeg.h"
#include "ui/VelSliderRow.h"
#include "ui/VelToggleRow.h"
#include "windows/settings/kit/ContextPanelIconTile.h"
#include "windows/settings/kit/ContextPanelTitleBlock.h"
#include "windows/settings/kit/PanelText.h"
#include "windows/settings/kit/PermissionRow.h"
#include "windows/settings/library/LibrarySection.h"
#include "windows/settings/model/ContextPanelHost.h"
#include "windows/settings/panel/ColorWell.h"
#include "windows/settings/panel/DialWideText.h"
#include "windows/settings/panel/HapticsStatusRow.h"
#include "windows/settings/panel/UpdatesGroup.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace vellaro {

namespace {

// Saves a slider's value only when the step differs from what is stored.
void saveIfChanged(SettingsStore& store, double VellaroSettings::*field, double value,
                   double stored) {
    // Exact comparison on purpose: the caller passes the value as it is stored now, so a slider
    // reporting that same step writes nothing, and only a real move reaches the store.
    if (value == stored)
        return;
    store.update([field, value](VellaroSettings& settings) { settings.*field = value; });
}

// Toggles are written through unconditionally; unlike the sliders there is no comparison with the
// stored flag.
void saveFlag(SettingsStore& store, bool VellaroSettings::*field, bool on) {
    store.update([field, on](VellaroSettings& settings) { settings.*field = on; });
}

} // namespace

// `services_` is a reference member bound to `services`, so the Services object passed in must
// outlive this panel; every lambda in connectEdits() reaches the store through it.
DialWidePanel::DialWidePanel(const Pal& pal, ContextPanelHost& host,
                             const ContextPanelHost::Services& services,
                             MXHapticsState hapticsState, QWidget* parent)
    : KitWidget(pal, parent), host_(host), services_(services) {
    // Only seeds the widgets; the settingsChanged() call at the end of the constructor sets the
    // same values again and also sets the custom-colour rows' visibility.
    const VellaroSettings& settings = host.settings();
    library_ = new LibrarySection(pal, host, this);
    material_ = new VelSeg(pal, DialWideText::materialLabels(),
                           DialWideText::materialLabel(settings.material), this);
    theme_ = new VelSeg(pal, DialWideText::themeLabels(), DialWideText::themeLabel(settings.theme),
                        this);
    surfaceWell_ = new ColorWell(pal, settings.customBase.toColor(), this);
    accentWell_ = new ColorWell(pal, settings.customAccent.toColor(), this);
    // The wells sit inside labelled rows so settingsChanged() can hide a whole row, label
    // included, when the theme is not Custom.
    surfaceRow_ = new VelRowView(pal, QStringLiteral("Surface"), std::nullopt, surfaceWell_, this);
    accentRow_ = new VelRowView(pal, QStringLiteral("Accent"), std::nullopt, accentWell_, this);
    // Slider from 0 to 100 in steps of 5, seeded with the clamped brightness, so an out-of-range
    // stored value never reaches the control.
    brightness_ =
        new VelSliderRow(pal, QStringLiteral("Brightness"), settings.clampedDialBrightness(),
                         {0, 100, 5}, QStringLiteral("%"), this);
    size_ = new VelSeg(pal, DialWideText::scaleLabels(), DialWideText::scaleLabel(settings.scale),
                       this);
    labels_ =
        new VelToggleRow(pal, QStringLiteral("Labels"), QStringLiteral("Icon-only dial when off"),
                         settings.showLabels, std::nullopt, this);
    haptics_ = new VelToggleRow(pal, QStringLiteral("Haptics"),
                                QStringLiteral("Tick when crossing sections"),
                                settings.hapticsEnabled, std::nullopt, this);
    hapticsRow_ = new HapticsStatusRow(pal, hapticsState, services.haptics, services.notifications,
                                       services.showHapticsSetup, this);
    // Starts off; reloadLaunchAtLogin() at the end of the constructor sets the state the login
    // item reports.
    launch_ = new VelToggleRow(pal, QStringLiteral("Launch at login"), std::nullopt, false,
                               std::nullopt, this);
    // buildAdvancedContent() runs here, inside the constructor, because it creates hoverIntent_,
    // gestureHold_, submenus_, opaque_ and accessibility_. connectEdits() and settingsChanged()
    // dereference those members, so the advanced group must exist before either is called. The
    // group starts closed.
    advanced_ = new VelAdvanced(pal, false, DialWideText::advancedSummary(settings),
                                buildAdvancedContent(services), std::nullopt, this);
    updates_ = new UpdatesGroup(pal, services.updates, this);
    footer_ = new PanelText(pal, DialWideText::footer(DialWideText::applicationVersion()),
                            KitPaint::font(10), &Pal::muted, this);
    footer_->setWrapping(true);

    // Single column with 16 points between blocks; inside a group the rows are 9 points apart.
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    column->addWidget(buildHeader());
    column->addWidget(library_);
    column->addWidget(new VelDivider(pal, this));
    column->addWidget(group(QStringLiteral("MATERIAL"), {material_}));
    column->addWidget(
        group(QStringLiteral("COLORING"), {theme_, surfaceRow_, accentRow_, brightness_}));
    column->addWidget(group(QStringLiteral("SIZE"), {size_}));
    column->addWidget(new VelDivider(pal, this));
    column->addWidget(labels_);
    column->addWidget(haptics_);
    column->addWidget(hapticsRow_);
    column->addWidget(launch_);
    column->addWidget(advanced_);
    column->addWidget(updates_);
    column->addSpacing(4);
    // The stretch takes any spare height, so the footer sits at the bottom when the panel is
    // taller than its rows.
    column->addStretch(1);
    column->addWidget(footer_);

    // Order matters: the controls and the advanced content must all exist before they are
    // connected, and settingsChanged() comes last so the first paint already shows the stored
    // values.
    connectEdits();
    reloadLaunchAtLogin();
    settingsChanged();
}

// Header row: an icon tile with an empty name, then the title block. The block gets stretch factor
// 1, so it takes the rest of the width.
QWidget* DialWidePanel::buildHeader() {
    auto* header = new QWidget(this);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    row->addWidget(new ContextPanelIconTile(pal(), QString(), header), 0, Qt::AlignVCenter);
    row->addWidget(new ContextPanelTitleBlock(pal(), QStringLiteral("Dial"),
                                              QStringLiteral("Applies to the whole wheel"), header),
                   1, Qt::AlignVCenter);
    return header;
}

// Puts a heading above the given rows. The qobject_cast test below tells segmented controls apart
// from all other rows.
QWidget* DialWidePanel::group(const QString& heading, const QList<QWidget*>& rows) {
    auto* box = new QWidget(this);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(9);
    column->addWidget(PanelText::heading(pal(), heading, box));
    // Segmented controls keep their own width; labelled rows span the group.
    for (QWidget* row : rows)
        column->addWidget(row, 0, qobject_cast<VelSeg*>(row) ? Qt::AlignLeft : Qt::Alignment());
    return box;
}

// Builds the body of the ADVANCED group as a widget with no parent and hands it to the VelAdvanced
// created in the constructor. The hover-intent slider runs from 50 to 300 ms in steps of 10 and
// the gesture-hold slider from 150 to 600 ms in steps of 25. Both are seeded with the clamped
// timing truncated to int. The window-access row starts as not granted until
// setAccessibilityTrusted() is called.
QWidget* DialWidePanel::buildAdvancedContent(const ContextPanelHost::Services& services) {
    const VellaroSettings& settings = host_.settings();
    auto* content = new QWidget;
    hoverIntent_ =
        new VelSliderRow(pal(), QStringLiteral("Hover intent"), int(settings.clampedHoverDelayMS()),
                         {50, 300, 10}, QStringLiteral("ms"), content);
    gestureHold_ = new VelSliderRow(pal(), QStringLiteral("Gesture hold"),
                                    int(settings.clampedGestureHoldMS()), {150, 600, 25},
                                    QStringLiteral("ms"), content);
    submenus_ = new VelSeg(pal(), DialWideText::submenuLabels(),
                           DialWideText::submenuLabel(settings), content);
    opaque_ =
        new VelToggleRow(pal(), QStringLiteral("Always opaque"),
                         QStringLiteral("Forces Matte; Reduce Transparency also enforces this"),
                         settings.forceOpaque, std::nullopt, content);
    accessibility_ = new PermissionRow(pal(), QStringLiteral("Window access"), false,
                                       services.showAccessibilityExplainer, content);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(9);
    column->addWidget(hoverIntent_);
    column->addWidget(gestureHold_);
    column->addWidget(
        new VelRowView(pal(), QStringLiteral("Submenus open"), std::nullopt, submenus_, content));
    column->addWidget(opaque_);
    column->addWidget(accessibility_);
    return content;
}

// Each segmented control turns its label back into an enumeration value through DialWideText. A
// label that matches no entry gives an empty optional and nothing is saved. The submenu label goes
// to the store as it stands.
void DialWidePanel::connectEdits() {
    SettingsStore& store = services_.store;
    connect(material_, &VelSeg::chosen, this, [&store](const QString& label) {
        if (const auto material = DialWideText::materialForLabel(label))
            store.setMaterial(*material);
    });
    connect(theme_, &VelSeg::chosen, this, [&store](const QString& label) {
        if (const auto theme = DialWideText::themeForLabel(label))
            store.setTheme(*theme);
    });
    connect(size_, &VelSeg::chosen, this, [&store](const QString& label) {
        if (const auto scale = DialWideText::scaleForLabel(label))
            store.setScale(*scale);
    });
    connect(submenus_, &VelSeg::chosen, this,
            [&store](const QString& label) { store.setSubmenuOpen(label); });
    // Both wells go through one store call; the member pointer picks which stored colour, base or
    // accent, is replaced.
    connect(surfaceWell_, &ColorWell::picked, this, [&store](const QColor& color) {
        store.setCustomColor(color, &VellaroSettings::customBase);
    });
    connect(accentWell_, &ColorWell::picked, this, [&store](const QColor& color) {
        store.setCustomColor(color, &VellaroSettings::customAccent);
    });
    // Brightness is compared with the clamped value, the same value the slider was seeded with.
    // The two timing sliders below are compared with the raw stored fields.
    connect(brightness_, &VelSliderRow::valueChanged, this, [this, &store](double value) {
        saveIfChanged(store, &VellaroSettings::dialBrightness, value,
                      host_.settings().clampedDialBrightness());
    });
    connect(hoverIntent_, &VelSliderRow::valueChanged, this, [this, &store](double value) {
        saveIfChanged(store, &VellaroSettings::hoverDelayMS, value, host_.settings().hoverDelayMS);
    });
    connect(gestureHold_, &VelSliderRow::valueChanged, this, [this, &store](double value) {
        saveIfChanged(store, &VellaroSettings::gestureHoldMS, value,
                      host_.settings().gestureHoldMS);
    });
    connect(labels_, &VelToggleRow::toggled, this,
            [&store](bool on) { saveFlag(store, &VellaroSettings::showLabels, on); });
    connect(haptics_, &VelToggleRow::toggled, this,
            [&store](bool on) { saveFlag(store, &VellaroSettings::hapticsEnabled, on); });
    connect(opaque_, &VelToggleRow::toggled, this,
            [&store](bool on) { saveFlag(store, &VellaroSettings::forceOpaque, on); });
    // Launch at login bypasses the store: the toggle goes straight to the login item through
    // setLaunchAtLogin().
    connect(launch_, &VelToggleRow::toggled, this, &DialWidePanel::setLaunchAtLogin);
    // Open and closed is kept only in the widget itself: the group's own toggled signal opens or
    // closes it, and nothing is written to the store.
    connect(advanced_, &VelAdvanced::toggled, advanced_, &VelAdvanced::setOpen);
}

// Pushes every stored value back into its row. The summary of the ADVANCED group is rebuilt as
// well, so it matches the sliders even while the group is closed.
void DialWidePanel::settingsChanged() {
    const VellaroSettings& settings = host_.settings();
    library_->showDial(effectiveSections(settings));
    material_->setSelected(DialWideText::materialLabel(settings.material));
    theme_->setSelected(DialWideText::themeLabel(settings.theme));
    // For example, choosing Dark hides both colour rows while keeping the wells' colours current,
    // so switching back to Custom shows the saved colours at once.
    const bool custom = settings.theme == ThemeChoice::custom;
    surfaceRow_->setVisible(custom);
    accentRow_->setVisible(custom);
    surfaceWell_->setColor(settings.customBase.toColor());
    accentWell_->setColor(settings.customAccent.toColor());
    brightness_->setValue(settings.clampedDialBrightness());
    size_->setSelected(DialWideText::scaleLabel(settings.scale));
    labels_->setOn(settings.showLabels);
    haptics_->setOn(settings.hapticsEnabled);
    // What the dial uses, truncated, as the summary shows it.
    hoverIntent_->setValue(int(settings.clampedHoverDelayMS()));
    gestureHold_->setValue(int(settings.clampedGestureHoldMS()));
    submenus_->setSelected(DialWideText::submenuLabel(settings));
    opaque_->setOn(settings.forceOpaque);
    advanced_->setSummary(DialWideText::advancedSummary(settings));
}

// Only the permission row inside the advanced content reflects window access; nothing is saved.
void DialWidePanel::setAccessibilityTrusted(bool trusted) {
    accessibility_->setGranted(trusted);
}

void DialWidePanel::reloadLaunchAtLogin() {
    // Only Status::enabled counts as on; every other status the login item reports shows the
    // switch off.
    launchAtLogin_ = services_.loginItem.status() == LoginItem::Status::enabled;
    launch_->setOn(launchAtLogin_);
}

void DialWidePanel::setLaunchAtLogin(bool on) {
    LoginItem& item = services_.loginItem;
    // Whatever happened, the switch shows what the desktop will do; the
    // login item has logged any failure.
    if (on)
        item.registerItem();
    else
        item.unregisterItem();
    reloadLaunchAtLogin();
}

// Re-reads the login item on every show, not only at construction, so a change made between
// showings is picked up.
void DialWidePanel::showEvent(QShowEvent* event) {
    KitWidget::showEvent(event);
    reloadLaunchAtLogin();
}

} // namespace vellaro
