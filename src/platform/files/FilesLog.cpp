/*
 * Defines the vellaro.files logging category declared in FilesLog.h.
 */
#include "platform/files/FilesLog.h"

namespace vellaro {

Q_LOGGING_CATEGORY(lcFiles, "vellaro.files")

} // namespace vellaro
