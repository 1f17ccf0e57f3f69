/*
 * Builds the heading, the search field and one LibraryTile per section kind, all sharing the host.
 * Typing reruns the filter, which hides the tiles the query does not match. showDial gives each
 * tile the badge for its place on the dial, or none.
 */
#include "windows/settings/library/LibrarySection.h"

#include "windows/settings/kit/PanelText.h"
#include "windows/settings/library/LibraryFilter.h"
#include "windows/settings/library/LibrarySearchField.h"
#include "windows/settings/library/LibraryTile.h"

#include <QVBoxLayout>
#include <algorithm>

namespace vellaro {

LibrarySection::LibrarySection(const Pal& pal, ContextPanelHost& host, QWidget* parent)
    : KitWidget(pal, parent), field_(new LibrarySearchField(pal, this)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(9);
    column->addWidget(PanelText::heading(pal, QStringLiteral("LIBRARY"), this));
    column->addWidget(field_);
    // Tiles are added in allSectionKinds order, the same order filtered() returns.
    for (SectionKind kind : allSectionKinds) {
        auto* tile = new LibraryTile(pal, kind, host, this);
        tiles_.push_back(tile);
        column->addWidget(tile);
    }
    connect(field_, &LibrarySearchField::textChanged, this, &LibrarySection::applyFilter);
}

QString LibrarySection::query() const {
    return field_->text();
}

void LibrarySection::showDial(const std::vector<SectionKind>& sections) {
    for (LibraryTile* tile : tiles_)
        tile->setBadge(LibraryFilter::badge(tile->kind(), sections));
}

void LibrarySection::applyFilter() {
    // Each change in the field refilters every tile from scratch; an empty query shows all of
    // them.
    const std::vector<SectionKind> shown = LibraryFilter::filtered(query());
    for (LibraryTile* tile : tiles_)
        tile->setVisible(std::find(shown.begin(), shown.end(), tile->kind()) != shown.end());
}

} // namespace vellaro
