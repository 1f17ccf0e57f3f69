#pragma once

// The built-in preset the console keeps beside the user's, which tests
// follow; the model names this its friend. `inside(*model).builtinContext()`.

#include "windows/settings/model/ConsoleModel.h"

namespace vellaro {

struct ConsoleModelTestAccess {
    const ConsoleModel& model;

    const std::optional<DialPreset>& builtinContext() const { return model.builtinContext(); }
};

inline ConsoleModelTestAccess inside(const ConsoleModel& model) {
    return {model};
}

} // namespace vellaro
