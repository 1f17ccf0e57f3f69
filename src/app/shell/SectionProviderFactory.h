#pragma once

#include "model/SectionKind.h"
#include "model/SectionProvider.h"

#include <memory>

namespace vellaro {

class AppServices;

// Makes the provider of each dial section over the program's services, and
// keeps what the providers share for as long as it lives (the pasteboard,
// the launcher, the restore engine, the name prompt): it must outlive every
// provider it made. A section whose provider is not part of this build gets
// an empty one. Main thread.
class SectionProviderFactory {
public:
    explicit SectionProviderFactory(AppServices& app);
    ~SectionProviderFactory();
    SectionProviderFactory(const SectionProviderFactory&) = delete;
    SectionProviderFactory& operator=(const SectionProviderFactory&) = delete;

    std::unique_ptr<SectionProvider> make(SectionKind kind);

private:
    std::unique_ptr<SectionProvider> makeApps();
    std::unique_ptr<SectionProvider> makeWorkspaces();
    std::unique_ptr<SectionProvider> makeClipboard();
    std::unique_ptr<SectionProvider> makeActions();

    struct Parts;
    AppServices& app_;
    std::unique_ptr<Parts> parts_;
};

} // namespace vellaro
