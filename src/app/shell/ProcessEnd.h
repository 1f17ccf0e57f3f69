#pragma once

namespace vellaro {

// Ends the process with `code` once the program has shut down in order,
// without the static destructors an ordinary exit runs: a thread left
// behind on purpose (a save past its quit bound, work on a mount that stopped
// answering) must not run on into globals torn down under it. In a build
// with LeakSanitizer, the leak check runs first, as it would at exit.
[[noreturn]] void endProcess(int code);

} // namespace vellaro
