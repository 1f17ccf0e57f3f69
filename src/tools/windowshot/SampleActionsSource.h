#pragma once

#include "model/ActionsPaneSource.h"
#include "model/SectionProvider.h"

#include <QString>
#include <utility>
#include <vector>

namespace vellaro::windowshot {

// A still pane source for pictures: it shows what it was given and ignores
// every edit.
class SampleActionsSource final : public SectionProvider, public ActionsPaneSource {
public:
    std::vector<MenuItem> items() override { return {}; }
    std::vector<std::pair<QString, QString>> hiddenActionList() override {
        return {{QStringLiteral("screenshot"), QStringLiteral("Screenshot")},
                {QStringLiteral("keep-awake"), QStringLiteral("Keep Awake")}};
    }
};

} // namespace vellaro::windowshot
