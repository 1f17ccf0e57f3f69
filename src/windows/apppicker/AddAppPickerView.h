#pragma once

#include "model/InstalledApp.h"
#include "model/Pal.h"
#include "windows/apppicker/AppPickerIcons.h"
#include "windows/apppicker/AppPickerModel.h"

#include <QIcon>
#include <QWidget>
#include <functional>
#include <vector>

class QLabel;
class QListView;
class QStackedWidget;

namespace vellaro {

class AppIcons;
class AppPickerListModel;
class KitAccentButton;
class KitTextWell;

// Searches the installed applications and picks any number of them. Knows
// nothing of what the picked apps are for: it is given the IDs to mark as
// present, where the list comes from, and what add and cancel do. Built
// from the control kit in the palette it is handed; Return adds, Escape
// cancels. The search field, list and buttons are named "search", "apps",
// "cancelButton" and "addButton".
class AddAppPickerView final : public QWidget {
    Q_OBJECT
public:
    using Receiver = std::function<void(const std::vector<InstalledApp>&)>;
    // Asked once, when the view is first shown; answers through the receiver.
    using LoadApps = std::function<void(Receiver)>;
    using IconLoader = AppPickerIcons;

    // The size it opens at when its text needs no more.
    static constexpr int width = 440;
    static constexpr int height = 500;

    AddAppPickerView(const Pal& pal, QSet<QString> alreadyPresent, LoadApps loadApps,
                     std::function<void(const std::vector<InstalledApp>&)> onAdd,
                     std::function<void()> onCancel, IconLoader icons, QWidget* parent = nullptr);
    ~AddAppPickerView() override;

    // The icon named by the app's desktop file, looked up off the main thread.
    static IconLoader desktopEntryIcon(AppIcons& icons);

    void setPal(const Pal& pal);
    QSize sizeHint() const override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    friend struct AddAppPickerViewTestAccess;

    void receive(const std::vector<InstalledApp>& apps);
    void queryChanged(const QString& query);
    void selectionChanged();
    void reselect();
    void updateFooter();
    void add();

    AppPickerModel model_;
    LoadApps loadApps_;
    std::function<void(const std::vector<InstalledApp>&)> onAdd_;
    std::function<void()> onCancel_;
    bool asked_ = false;
    bool reselecting_ = false;

    KitTextWell* search_ = nullptr;
    QStackedWidget* pages_ = nullptr;
    QListView* list_ = nullptr;
    AppPickerListModel* rows_ = nullptr;
    QLabel* count_ = nullptr;
    KitAccentButton* cancel_ = nullptr;
    KitAccentButton* addButton_ = nullptr;
};

} // namespace vellaro
