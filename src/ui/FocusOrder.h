#pragma once

#include <vector>

class QWidget;

namespace vellaro {

// Tab order in reading order. Qt's focus chain follows the order widgets
// were made, so rows built again later land at its end; this walks the
// layouts instead: a column top to bottom, a row left to right, widgets
// placed outside layouts after their parent's laid-out ones.
namespace FocusOrder {

// The shown widgets under `root` (itself included) that Tab reaches, in
// reading order.
std::vector<QWidget*> reading(QWidget& root);

// Chains them so: Tab goes down that list, Backtab up.
void apply(QWidget& root);

} // namespace FocusOrder

} // namespace vellaro
