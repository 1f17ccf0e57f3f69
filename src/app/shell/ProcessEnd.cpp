/*
 * Runs the leak check first in an AddressSanitizer or LeakSanitizer build, then ends the process.
 */
#include "app/shell/ProcessEnd.h"

#include <cstdio>
#include <cstdlib>

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(leak_sanitizer)
#define VELLARO_LEAK_CHECK 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define VELLARO_LEAK_CHECK 1
#endif

#if defined(VELLARO_LEAK_CHECK)
#include <sanitizer/lsan_interface.h>
#endif

namespace vellaro {

void endProcess(int code) {
#if defined(VELLARO_LEAK_CHECK)
    __lsan_do_leak_check();
#endif
    // _Exit does not flush stdio buffers, so output still waiting in any C stream would be lost
    // without this.
    std::fflush(nullptr);
    std::_Exit(code);
}

} // namespace vellaro
