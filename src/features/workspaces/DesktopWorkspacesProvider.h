#pragma once

#include "features/workspaces/WorkspacesProvider.h"

#include <functional>
#include <memory>

namespace vellaro {

// The dial's workspaces section on the desktop: the data folder's
// workspaces.json, the X window access and the restore engine.
// `showExplainer` explains the missing window access; `showCapturePrompt`
// asks for a new workspace's name; `report` shows how a restore or a capture
// went.
std::unique_ptr<WorkspacesProvider>
makeDesktopWorkspacesProvider(std::function<void()> showExplainer,
                              std::function<void()> showCapturePrompt,
                              RestoreServices::Report report);

} // namespace vellaro
