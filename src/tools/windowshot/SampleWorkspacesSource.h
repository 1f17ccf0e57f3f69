#pragma once

#include "model/SectionProvider.h"
#include "model/WorkspacesPaneSource.h"

#include <QUuid>

namespace vellaro::windowshot {

// A still pane source for pictures: it shows what it was given and ignores
// every edit.
class SampleWorkspacesSource final : public SectionProvider, public WorkspacesPaneSource {
public:
    std::vector<MenuItem> items() override { return {}; }
    std::vector<Summary> workspaceSummaries() const override {
        return {{QUuid::fromString(QStringLiteral("{00000000-0000-0000-0000-000000000001}")),
                 QStringLiteral("Writing"), 4},
                {QUuid::fromString(QStringLiteral("{00000000-0000-0000-0000-000000000002}")),
                 QStringLiteral("<b>Review</b> & calls"), 0}};
    }
    void rename(const QUuid&, const QString&) override {}
    void restore(const QUuid&) override {}
    void deleteWorkspace(const QUuid&) override {}
};

} // namespace vellaro::windowshot
