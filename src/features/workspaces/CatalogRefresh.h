#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

namespace vellaro {

class AppCatalogLookups;
class SweepCatalog;

// Brings what window access knows of the installed applications up to date
// before a capture or a restore reads the windows, and calls `ready` later
// on the main thread with the applications folders that did not answer in
// time (the sweep goes ahead with what is known). Tests pass one that
// answers when they say.
using CatalogRefresh =
    std::function<void(std::function<void(const QStringList& notAnswering)> ready)>;

// A refresh of `catalog` through `lookups` that tells the person, through
// `tell`, which folders did not answer. Answers only while `context` lives.
CatalogRefresh sweepCatalogRefresh(SweepCatalog& catalog, AppCatalogLookups& lookups,
                                   QObject* context, std::function<void(const QString&)> tell);

} // namespace vellaro
