/*
 * Builds the workspace-name prompt on demand and reuses it until Capture or Cancel drops it. The
 * default name is the saved count plus one.
 */
#include "windows/capturename/CaptureNamePrompt.h"

#include "core/SpaceTrimming.h"
#include "features/workspaces/PointerScreen.h"
#include "windows/capturename/CaptureNameView.h"

namespace vellaro {

CaptureNamePrompt::CaptureNamePrompt(ConsoleWindowFrame::Services frame, SavedCount savedCount,
                                     Capture capture)
    : frame_(frame), savedCount_(std::move(savedCount)), capture_(std::move(capture)) {}

CaptureNamePrompt::~CaptureNamePrompt() = default;

void CaptureNamePrompt::show() {
    // A kept window is only raised, so its typed name and default are not recounted.
    if (!window_) {
        const QString name = QStringLiteral("Workspace %1").arg(savedCount_() + 1);
        window_.set(new CaptureNameView(
            frame_, name,
            [this](const QString& typed) {
                window_.drop();
                capture_(trimSpacesAndTabs(typed));
            },
            [this] { window_.drop(); }));
        const QRect screen = pointerScreenVisibleFrame();
        // Centres the prompt on the pointer's screen. An empty frame leaves the position where the
        // window system puts it.
        if (!screen.isEmpty())
            window_->move(screen.center() - window_->rect().center());
    }
    window_.present();
}

} // namespace vellaro
