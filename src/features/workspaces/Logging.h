/*
 * Declares the lcWorkspaces logging category so any workspace source can log through it.
 */
#pragma once

#include <QLoggingCategory>

namespace vellaro {

Q_DECLARE_LOGGING_CATEGORY(lcWorkspaces)

} // namespace vellaro
