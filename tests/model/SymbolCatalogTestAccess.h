#pragma once

// Every symbol the catalog knows, which tests check names against, and a
// wait for the icon theme's; the catalog names this its friend.

#include "model/SymbolCatalog.h"

#include "support/WaitUntil.h"

namespace vellaro {

struct SymbolCatalogTestAccess {
    static QStringList knownSymbols() { return SymbolCatalog::knownSymbols(); }
    // Asks for every symbol and waits until those of the icon theme are in.
    static bool waitForThemeIcons() {
        for (const QString& symbol : knownSymbols())
            SymbolCatalog::icon(symbol);
        return test::waitUntil([] { return SymbolCatalog::themeIconsIn(); });
    }
};

} // namespace vellaro
