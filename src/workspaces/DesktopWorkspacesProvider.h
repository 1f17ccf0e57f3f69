#pragma once

#include "workspaces/WorkspacesProvider.h"

#include <functional>
#include <memory>

namespace vellaro {

// The dial's workspaces section on the desktop: the data folder's
// workspaces.json, the X window access, the shared restore engine and report
// panel. `showExplainer` explains the missing window access;
// `showCapturePrompt` asks for a new workspace's name.
std::unique_ptr<WorkspacesProvider>
makeDesktopWorkspacesProvider(std::function<void()> showExplainer,
                              std::function<void()> showCapturePrompt);

} // namespace vellaro
