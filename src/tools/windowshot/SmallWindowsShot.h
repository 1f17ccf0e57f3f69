#pragma once

#include <QString>

namespace vellaro::windowshot {

// Pictures of the small windows, in pearl on a light desktop and eclipse on
// a dark one: the capture prompt, the add-apps picker with two apps chosen,
// and the restore report, complete and partial, opaque and translucent.
// Returns how many images were written.
int writeSmallWindowsSet(const QString& folder);

} // namespace vellaro::windowshot
