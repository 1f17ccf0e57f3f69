#pragma once

#include "model/ProviderAs.h"
#include "model/SectionKind.h"
#include "windows/settings/model/ContextPanelHost.h"

namespace vellaro {

// The section's provider seen as what a pane edits; null when the section's
// provider offers no such thing (a section not built yet).
template <class Source>
Source* paneSource(const ContextPanelHost::Services& services, SectionKind kind) {
    return services.dataSource ? providerAs<Source>(*services.dataSource, kind) : nullptr;
}

} // namespace vellaro
