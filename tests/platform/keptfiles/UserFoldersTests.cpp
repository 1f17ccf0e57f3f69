/*
 * Checks that dataFolder() and configFolder() are derived from HOME and the two XDG variables by
 * running a table of environment setups. Each case swaps all three variables in through ScopedEnv
 * guards, which put the old values back at the end of that loop pass, so no case leaks into the
 * next one or into later tests.
 */
#include "platform/keptfiles/UserFolders.h"

#include <QByteArray>
#include <gtest/gtest.h>

using namespace vellaro;

namespace {
// Sets an environment variable for one scope.
class ScopedEnv {
public:
    // The old state is read before anything changes, so the destructor can restore it. A null
    // value means "unset", not "set to empty".
    ScopedEnv(const char* name, const QByteArray& value)
        : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name)) {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    ~ScopedEnv() {
        if (had_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }

private:
    const char* name_;
    bool had_;
    QByteArray old_;
};
} // namespace

// From the table: an absolute XDG path wins over HOME. A relative one is ignored, so "rel" gives
// /home/u/.local/share/Vellaro. With neither an absolute HOME nor an XDG path, both folders come
// back empty.
TEST(UserFolders, FollowTheXdgVariablesAndNeverGoRelative) {
    struct Case {
        const char* name;
        QByteArray home;
        QByteArray xdg; // set for both XDG variables
        QString data;
        QString config;
    };
    const Case cases[] = {
        {"XDG variables", "/home/u", "/xdg", "/xdg/Vellaro", "/xdg/Vellaro"},
        {"HOME only", "/home/u", QByteArray(), "/home/u/.local/share/Vellaro",
         "/home/u/.config/Vellaro"},
        {"relative XDG variables", "/home/u", "rel", "/home/u/.local/share/Vellaro",
         "/home/u/.config/Vellaro"},
        {"no HOME", QByteArray(), QByteArray(), {}, {}},
        {"relative HOME", "home", QByteArray(), {}, {}},
        {"no HOME but XDG variables", QByteArray(), "/xdg", "/xdg/Vellaro", "/xdg/Vellaro"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedEnv home("HOME", c.home);
        ScopedEnv data("XDG_DATA_HOME", c.xdg);
        ScopedEnv config("XDG_CONFIG_HOME", c.xdg);
        EXPECT_EQ(dataFolder(), c.data);
        EXPECT_EQ(configFolder(), c.config);
    }
}
