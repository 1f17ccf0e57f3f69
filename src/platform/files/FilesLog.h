#pragma once

#include <QLoggingCategory>

namespace vellaro {

// A person's files: the recent-files history and the lanes work on paths runs on.
Q_DECLARE_LOGGING_CATEGORY(lcFiles)

} // namespace vellaro
