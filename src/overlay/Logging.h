#pragma once

#include <QLoggingCategory>

namespace vellaro {

Q_DECLARE_LOGGING_CATEGORY(lcHaptics)
// The dial view ("vellaro.radial").
Q_DECLARE_LOGGING_CATEGORY(lcRadial)

} // namespace vellaro
