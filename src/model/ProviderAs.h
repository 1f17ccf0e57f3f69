#pragma once

#include "model/MenuDataSource.h"
#include "model/SectionKind.h"

namespace vellaro {

// A section's provider seen as one of the interfaces providers offer (what a
// window, a pane or the data source asks of a section); null when the
// section's provider offers no such thing.
template <class Interface>
Interface* providerAs(const MenuDataSource& dataSource, SectionKind kind) {
    return dynamic_cast<Interface*>(&dataSource.provider(kind));
}

} // namespace vellaro
