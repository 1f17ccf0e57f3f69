/*
 * Builds the clipboard provider from the X11 desktop's parts. The pasteboard, key sender and
 * front-application lookup are function statics, so they are made once and every later call shares
 * them. They go to the provider by reference, with the shared settings, scheduler and
 * window-access trust, and the provider also gets a store made in its default place.
 */
#include "features/clipboard/DesktopClipboardProvider.h"

#include "features/clipboard/ClipboardStore.h"
#include "features/clipboard/RunningAppsFrontApplication.h"
#include "model/SettingsStore.h"
#include "platform/apps/AppCatalog.h"
#include "platform/apps/X11RunningApps.h"
#include "platform/clipboard/X11Pasteboard.h"
#include "platform/input/XTestKeySender.h"
#include "platform/time/QtScheduler.h"
#include "platform/windows/X11WindowAccessTrust.h"
#include "platform/x11/X11InputGrab.h"

namespace vellaro {

std::unique_ptr<ClipboardProvider> makeDesktopClipboardProvider(std::function<void()> showHistory) {
    // Kept for the whole process, like the provider that uses them.
    static auto* pasteboard = new X11Pasteboard(QtScheduler::shared());
    static auto* keySender = new XTestKeySender;
    static auto* frontApplication = new RunningAppsFrontApplication(
        X11RunningApps::shared(), [catalog = AppCatalog()](const QString& id) {
            // Names an application by its catalog entry; an id the catalog does not find gets an
            // empty name.
            const auto entry = catalog.find(id);
            return entry ? entry->name : QString();
        });
    ClipboardProvider::Services services{
        *pasteboard,           *frontApplication, SettingsStore::shared(),
        QtScheduler::shared(), *keySender,        X11WindowAccessTrust::shared(),
        std::move(showHistory)};
    services.keyboardGrabbed = &X11InputGrab::held;
    // The store uses the same shared scheduler as the pasteboard and the services.
    return std::make_unique<ClipboardProvider>(std::move(services),
                                               ClipboardStore::makeDefault(QtScheduler::shared()));
}

} // namespace vellaro
