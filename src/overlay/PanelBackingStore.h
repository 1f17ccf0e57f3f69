#pragma once

class QWidget;

namespace vellaro {

// Makes the picture a window's first paint would make (its backing store's
// buffer, on X11 a shared-memory segment the server attaches) while the
// window is still unmapped, so its first showing does not wait for it.
// Does nothing once the window is shown.
void readyBackingStore(QWidget& window);

} // namespace vellaro
