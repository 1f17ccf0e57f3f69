/*
 * Fills the view's Services from the process-wide shared instances, for hosts that pass none of
 * their own.
 */
#include "features/dial/RadialMenuView.h"

#include "features/dial/MouseHapticsFeedback.h"
#include "model/MenuDataSource.h"
#include "model/SettingsStore.h"
#include "platform/haptics/MouseHapticsClient.h"
#include "platform/session/Appearance.h"
#include "platform/time/QtScheduler.h"

namespace vellaro {

RadialMenuView::Services RadialMenuView::Services::shared() {
    // Built once on the first call; every later Services points at this same object.
    static MouseHapticsFeedback haptics(MouseHapticsClient::shared());
    return {SettingsStore::shared(),
            MenuDataSource::shared(),
            QtScheduler::shared(),
            Appearance::shared(),
            &haptics,
            MaterialBackdrop::compositingManagerPresent()};
}

} // namespace vellaro
