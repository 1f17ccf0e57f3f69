/*
 * Checks atom interning against a live X server. A batch intern gives one atom per name, in input
 * order. Each atom reads back as its name from the server and equals a single-name intern. A name
 * that nobody has interned yet gives 0 under the only-if-exists flag.
 */
#include "platform/x11/X11Atom.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11Reply.h"

#include <gtest/gtest.h>

#include <string>
#include <xcb/xcb.h>

namespace vellaro {
namespace {

// Reads an atom's name back from the server. With no reply it returns an empty string, so a bad
// atom fails the comparison instead of crashing.
std::string atomName(xcb_connection_t* connection, std::uint32_t atom) {
    const auto reply =
        x11Reply(xcb_get_atom_name_reply, connection, xcb_get_atom_name(connection, atom));
    if (!reply)
        return {};
    return std::string(xcb_get_atom_name_name(reply.get()),
                       std::size_t(xcb_get_atom_name_name_length(reply.get())));
}

TEST(X11Atom, BatchGivesEachNameItsOwnAtomInOrder) {
    const X11Connection connection = X11Connection::open();
    ASSERT_TRUE(connection.isValid());
    // The first name appears again last, so the batch must give a repeated name the same atom
    // rather than a fresh one.
    const std::vector<std::string_view> names = {"_VELLARO_TEST_ONE", "CLIPBOARD",
                                                 "_VELLARO_TEST_LONGER_NAME", "_VELLARO_TEST_ONE"};
    const auto atoms = X11Atom::intern(connection.get(), names);
    ASSERT_EQ(atoms.size(), names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        EXPECT_NE(atoms[i], 0u) << names[i];
        EXPECT_EQ(atomName(connection.get(), atoms[i]), names[i]);
        EXPECT_EQ(X11Atom::intern(connection.get(), names[i]), atoms[i]) << names[i];
    }
    EXPECT_EQ(atoms[0], atoms[3]);
}

TEST(X11Atom, OnlyIfExistsLeavesAnUnknownNameUninterned) {
    const X11Connection connection = X11Connection::open();
    ASSERT_TRUE(connection.isValid());
    // The order matters: the only-if-exists ask has to come before any plain intern of this name,
    // or the server would already know it.
    EXPECT_EQ(X11Atom::intern(connection.get(), "_VELLARO_TEST_NEVER_INTERNED", true), 0u);
    EXPECT_NE(X11Atom::intern(connection.get(), "_VELLARO_TEST_NEVER_INTERNED"), 0u);
    EXPECT_NE(X11Atom::intern(connection.get(), "_VELLARO_TEST_NEVER_INTERNED", true), 0u);
}

} // namespace
} // namespace vellaro
