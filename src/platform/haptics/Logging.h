#pragma once

#include <QLoggingCategory>

namespace vellaro {

// The mouse vendor's haptics plug-in ("vellaro.haptics").
Q_DECLARE_LOGGING_CATEGORY(lcHaptics)

} // namespace vellaro
