/*
 * Opens the tray manager selection and, only when that succeeds, takes it if no other client holds
 * it.
 */
#include "support/FakeTrayManager.h"

namespace vellaro::test {

FakeTrayManager::FakeTrayManager() {
    if (selection_.open(QString(), QByteArrayLiteral("_NET_SYSTEM_TRAY_S"),
                        QByteArrayLiteral("fake tray manager")))
        selection_.takeIfFree(selection_.serverTime());
}

} // namespace vellaro::test
