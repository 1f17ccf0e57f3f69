/*
 * Turns the updater's user-driver callbacks into model updates and window calls. Each callback
 * that receives a reply or action parks it in the model before changing the phase, so the reply is
 * already in place when setPhase emits changed. Callbacks that need the user show the window,
 * progress callbacks only update figures, and dismissal hides it.
 */
#include "windows/updates/VellaroUserDriver.h"

#include "windows/updates/UpdateViewModel.h"
#include "windows/updates/UpdateWindowPresenter.h"

#include <limits>

namespace vellaro {

VellaroUserDriver::VellaroUserDriver(UpdateViewModel& model, UpdateWindowPresenter& window)
    : model_(model), window_(window) {}

void VellaroUserDriver::showUserInitiatedUpdateCheck(Action cancel) {
    model_.parkCancelAction(std::move(cancel));
    model_.setPhase(UpdatePhase::checking);
    window_.show();
}

void VellaroUserDriver::showUpdateFound(const AppcastItem& item, UpdateStage stage, Reply reply) {
    model_.parkUpdateReply(std::move(reply));
    model_.setFoundVersion(item.displayVersion);
    // Any stage other than notDownloaded counts as already staged.
    model_.setFoundAlreadyStaged(stage != UpdateStage::notDownloaded);
    // A negative feed length is clamped before the unsigned conversion: -1 becomes 0, not the top
    // of the quint64 range.
    model_.setExpectedLength(quint64(std::max<qint64>(0, item.length)));
    // No newer item was collected from the feed: show this one's notes.
    if (model_.notes().isEmpty())
        model_.setNotes({ReleaseNotes::parse(item.description, item.displayVersion)});
    model_.setPhase(UpdatePhase::found);
    window_.show();
}

void VellaroUserDriver::showUpdateNotFound(Action acknowledge) {
    model_.parkAcknowledge(std::move(acknowledge));
    model_.setPhase(UpdatePhase::upToDate);
    window_.show();
}

void VellaroUserDriver::showUpdaterError(const QString& message, Action acknowledge) {
    model_.parkAcknowledge(std::move(acknowledge));
    model_.setErrorMessage(message);
    model_.setPhase(UpdatePhase::error);
    window_.show();
}

void VellaroUserDriver::showDownloadInitiated(Action cancel) {
    model_.parkCancelAction(std::move(cancel));
    // Each download starts counting from zero, so an earlier attempt's bytes don't carry over.
    model_.setReceivedLength(0);
    model_.setPhase(UpdatePhase::downloading);
}

void VellaroUserDriver::showDownloadDidReceiveExpectedContentLength(quint64 length) {
    model_.setExpectedLength(length);
    // A new expected length restarts the received count too.
    model_.setReceivedLength(0);
}

void VellaroUserDriver::showDownloadDidReceiveDataOfLength(quint64 length) {
    // Saturates rather than wrapping past the top of the range.
    const quint64 received = model_.receivedLength();
    // With received at 10 and length at max minus 5, length exceeds max minus 10, so the count
    // becomes max.
    model_.setReceivedLength(length > std::numeric_limits<quint64>::max() - received
                                 ? std::numeric_limits<quint64>::max()
                                 : received + length);
}

void VellaroUserDriver::showDownloadDidStartExtractingUpdate() {
    model_.setExtractProgress(0);
    model_.setPhase(UpdatePhase::extracting);
}

void VellaroUserDriver::showExtractionReceivedProgress(double progress) {
    model_.setExtractProgress(progress);
}

void VellaroUserDriver::showReadyToInstallAndRelaunch(Reply reply) {
    model_.parkInstallReply(std::move(reply));
    model_.setPhase(UpdatePhase::readyToInstall);
    window_.show();
}

void VellaroUserDriver::showInstallingUpdate() {
    model_.setPhase(UpdatePhase::installing);
}

void VellaroUserDriver::showUpdateInstalledAndRelaunched(bool, Action acknowledge) {
    // The installed flag is ignored and no window is shown; the acknowledgement runs at once when
    // present.
    if (acknowledge)
        acknowledge();
}

void VellaroUserDriver::showUpdateInFocus() {
    window_.show();
}

// Only hides the window; parked replies stay in the model until taken or replaced.
void VellaroUserDriver::dismissUpdateInstallation() {
    window_.orderOut();
}

} // namespace vellaro
