/*
 * Defines the two logging categories the clipboard code writes to.
 */
#include "features/clipboard/Logging.h"

namespace vellaro {

Q_LOGGING_CATEGORY(lcClipboard, "vellaro.clipboard")
Q_LOGGING_CATEGORY(lcClipboardStore, "vellaro.clipboard-store")

} // namespace vellaro
