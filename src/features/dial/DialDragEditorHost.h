#pragma once

#include "core/MenuEvent.h"
#include "core/MenuState.h"
#include "core/RadialHit.h"
#include "core/RadialLayout.h"
#include "features/dial/RadialSurface.h"
#include "model/MenuAction.h"
#include "model/MenuItem.h"
#include "model/SectionKind.h"

#include <QColor>
#include <QPointF>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class QWidget;

namespace vellaro {

class Layer;
class ShapeLayer;

// What DialDragEditor sees of the dial it edits: its geometry, the menu
// machine's state, the layers a drag restyles, the arrangement it shows and
// the console's hooks. Wedge slots count a gap as a slot; sections do not.
class DialDragEditorHost {
public:
    using Index = std::int64_t;

    // Geometry, in the view's coordinates.
    virtual QPointF center() const = 0;
    virtual double scale() const = 0;
    virtual const RadialLayout& layout() const = 0;
    virtual RadialHit hit(QPointF point) const = 0;

    // The menu machine.
    virtual const MenuState& state() const = 0;
    virtual void send(const MenuEvent& event) = 0;
    virtual std::uint64_t fanOpenings() const = 0;
    // The open fan's items as drawn.
    virtual const std::vector<MenuItem>& currentFanItems() const = 0;
    // A section's items changed: the open fan is shown again.
    virtual void contentDidChange() = 0;
    // The preview card goes and the dial's timers stop; the state stays.
    virtual void dropPreviewCard() = 0;
    virtual void runMenuAction(const MenuAction& action) = 0;

    // The arrangement shown: `sections` with a gap at slot `gap` (none:
    // no gap). A changed count drops the interaction.
    virtual const std::vector<SectionKind>& sections() const = 0;
    virtual std::optional<int> gap() const = 0;
    virtual void showArrangement(const std::vector<SectionKind>& sections,
                                 std::optional<int> gap) = 0;
    // The console's selection mark goes without a restyle.
    virtual void forgetSelection() = 0;

    // Layers a drag restyles, and the looks it restyles them with.
    virtual ShapeLayer* wedgeShape(int slot) const = 0;
    virtual Layer* wedgeIcon(int slot) const = 0;
    virtual void styleWedge(int slot, bool active) = 0;
    virtual std::optional<int> activeSlot() const = 0;
    virtual ShapeLayer* fanShape(Index item) const = 0;
    virtual void highlightFanItem(std::optional<Index> item) = 0;
    // Draws the open fan with `items` in place, `hover` highlighted.
    virtual void redrawFan(Index section, const std::vector<MenuItem>& items,
                           std::optional<Index> hover) = 0;
    virtual RadialSurface surface() const = 0;
    virtual QColor accent() const = 0;
    virtual bool isDark() const = 0;
    virtual void requestRepaint() = 0;

    // The console's hooks.
    virtual void previewTapped(std::optional<SectionKind> section) = 0;
    virtual void arrangementEdited(const QString& message, std::function<void()> undo) = 0;
    virtual void firstDragEnded() = 0;

    // The widget a context menu pops up from.
    virtual QWidget& widget() = 0;

protected:
    ~DialDragEditorHost() = default;
};

} // namespace vellaro
