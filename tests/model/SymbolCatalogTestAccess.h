#pragma once

// Every symbol the catalog knows, which tests check names against; the
// catalog names this its friend.

#include "model/SymbolCatalog.h"

namespace vellaro {

struct SymbolCatalogTestAccess {
    static QStringList knownSymbols() { return SymbolCatalog::knownSymbols(); }
};

} // namespace vellaro
