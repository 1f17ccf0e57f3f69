/*
 * Checks what an X11Connection learns once and keeps, counted in requests sent. Its atom table
 * asks the server for each name once and has the common atoms from the moment it opens. Names
 * asked only-if-exists are asked again until they exist, and borrowers of Qt's connection share
 * one table. Extensions are recorded at open, and a connection with no server answers 0 without
 * asking. X11ManagerSelection caches its message atoms the same way. RequestCount reads sequence
 * numbers around each step.
 */
#include "platform/x11/X11Atom.h"
#include "platform/x11/X11AtomTable.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11Extensions.h"
#include "platform/x11/X11ManagerSelection.h"
#include "platform/x11/X11Reply.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

#include <cstring>
#include <string_view>
#include <xcb/xcb.h>

namespace vellaro {
namespace {

// Counts the requests a connection sends: each takes the next sequence
// number; the NoOperation marks between them cost the server nothing.
class RequestCount {
public:
    // The NoOperation sent here sets the starting mark, so requests sent before construction are
    // not counted.
    explicit RequestCount(xcb_connection_t* connection)
        : connection_(connection), mark_(xcb_no_operation(connection).sequence) {}
    // The requests sent since the last count (or since this was made).
    unsigned int take() {
        const unsigned int now = xcb_no_operation(connection_).sequence;
        // The NoOperation just sent took a number of its own. For example, mark 10, two requests
        // taking 11 and 12, and this one 13 gives 13 - 10 - 1 = 2.
        const unsigned int sent = now - mark_ - 1;
        mark_ = now;
        return sent;
    }

private:
    xcb_connection_t* connection_;
    unsigned int mark_;
};

TEST(X11Connection, InternsEachAtomOncePerConnection) {
    const X11Connection connection = X11Connection::open();
    ASSERT_TRUE(connection.isValid());
    RequestCount requests(connection.get());

    const std::uint32_t once = connection.atoms().atom("_VELLARO_TEST_ONCE");
    // An unknown name costs exactly one InternAtom request.
    EXPECT_EQ(requests.take(), 1u);
    EXPECT_EQ(connection.atoms().atom("_VELLARO_TEST_ONCE"), once);
    EXPECT_EQ(requests.take(), 0u) << "the second ask went to the server";
    // Only the name not yet known goes out.
    const auto both = connection.atoms().atoms({"_VELLARO_TEST_ONCE", "_VELLARO_TEST_NEW"});
    EXPECT_EQ(requests.take(), 1u);
    EXPECT_EQ(both[0], once);
    EXPECT_NE(both[1], 0u);
    // What the table says is what the server says.
    EXPECT_EQ(X11Atom::intern(connection.get(), "_VELLARO_TEST_NEW"), both[1]);
}

TEST(X11Connection, InternsTheCommonAtomsWhenItOpens) {
    const X11Connection connection = X11Connection::open();
    ASSERT_TRUE(connection.isValid());
    RequestCount requests(connection.get());
    const auto atoms =
        connection.atoms().atoms({"UTF8_STRING", "TARGETS", "TIMESTAMP", "MANAGER", "_NET_WM_PID"});
    // Zero requests shows these five names were already in the table when the connection opened.
    EXPECT_EQ(requests.take(), 0u) << "asked again after the connection opened";
    for (const std::uint32_t atom : atoms)
        EXPECT_NE(atom, 0u);
}

// existing() does not keep a 0 answer, so the name is asked for again. Once another connection
// interns it, the answer is found and kept, and the last ask sends nothing.
TEST(X11Connection, AnUnknownNameIsAskedAgainUntilSomeoneInternsIt) {
    const X11Connection connection = X11Connection::open();
    ASSERT_TRUE(connection.isValid());
    EXPECT_EQ(connection.atoms().existing("_VELLARO_TEST_INTERNED_LATER"), 0u);
    const X11Connection other = X11Connection::open();
    const std::uint32_t interned = other.atoms().atom("_VELLARO_TEST_INTERNED_LATER");
    EXPECT_EQ(connection.atoms().existing("_VELLARO_TEST_INTERNED_LATER"), interned);
    RequestCount requests(connection.get());
    EXPECT_EQ(connection.atoms().existing("_VELLARO_TEST_INTERNED_LATER"), interned);
    EXPECT_EQ(requests.take(), 0u);
}

// Two handles from qt() share one table: an atom learned through the first is answered by the
// second without a request.
TEST(X11Connection, EveryBorrowerOfQtsConnectionSharesItsAtoms) {
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        GTEST_SKIP() << "needs Qt on X";
    const std::uint32_t atom = X11Connection::qt().atoms().atom("_VELLARO_TEST_QT_SHARED");
    const X11Connection later = X11Connection::qt();
    RequestCount requests(later.get());
    EXPECT_EQ(later.atoms().atom("_VELLARO_TEST_QT_SHARED"), atom);
    EXPECT_EQ(requests.take(), 0u);
}

// Each extension as the server announces it by name, asked on a bare
// connection, against what the connection learned when it opened.
TEST(X11Connection, KnowsItsServersExtensionsFromOneAsk) {
    struct Case {
        X11Extensions::Name name;
        const char* announced;
    };
    const Case cases[] = {{X11Extensions::Name::xfixes, "XFIXES"},
                          {X11Extensions::Name::xinput, "XInputExtension"},
                          {X11Extensions::Name::xtest, "XTEST"},
                          {X11Extensions::Name::xkb, "XKEYBOARD"},
                          {X11Extensions::Name::screenSaver, "MIT-SCREEN-SAVER"},
                          {X11Extensions::Name::resource, "X-Resource"},
                          {X11Extensions::Name::randr, "RANDR"},
                          {X11Extensions::Name::xwayland, "XWAYLAND"}};
    const X11Connection connection = X11Connection::open();
    ASSERT_TRUE(connection.isValid());
    // Extensions are queried on a separate connection, so these requests never touch the counted
    // one.
    const X11Connection bare = X11Connection::open();
    xcb_connection_t* b = bare.get();
    RequestCount requests(connection.get());
    for (const Case& c : cases) {
        const auto reply =
            x11Reply(xcb_query_extension_reply, b,
                     xcb_query_extension(b, std::uint16_t(std::strlen(c.announced)), c.announced));
        ASSERT_TRUE(reply) << c.announced;
        // An absent extension must report 0 as its opcode and its first event, not stale values.
        EXPECT_EQ(connection.extensions().has(c.name), reply->present != 0) << c.announced;
        EXPECT_EQ(connection.extensions().majorOpcode(c.name),
                  reply->present ? reply->major_opcode : 0)
            << c.announced;
        EXPECT_EQ(connection.extensions().firstEvent(c.name),
                  reply->present ? reply->first_event : 0)
            << c.announced;
    }
    // The counted connection sent nothing while answering, so its extension answers come from what
    // it learned at open.
    EXPECT_EQ(requests.take(), 0u);
    // Xvfb has each but XWAYLAND: the table above compared something.
    EXPECT_TRUE(connection.extensions().has(X11Extensions::Name::xfixes));
    EXPECT_TRUE(connection.extensions().has(X11Extensions::Name::resource));
}

TEST(X11Connection, WithoutAServerKnowsNothingAndAsksNothing) {
    // Opening this display fails. The invalid connection must still answer: 0 for every atom and
    // no extensions.
    const X11Connection none = X11Connection::open(":-1");
    EXPECT_FALSE(none.isValid());
    EXPECT_EQ(none.atoms().atom("UTF8_STRING"), 0u);
    EXPECT_FALSE(none.extensions().has(X11Extensions::Name::xfixes));
    // A default-constructed connection gives one 0 per name asked, keeping the result the same
    // length as the input.
    const X11Connection empty;
    EXPECT_EQ(empty.atoms().atoms({"UTF8_STRING", "TARGETS"}), std::vector<std::uint32_t>(2, 0u));
}

TEST(X11ManagerSelection, AsksForEachMessageAtomOnce) {
    X11ManagerSelection selection;
    ASSERT_TRUE(selection.open(QString(), "_VELLARO_TEST_ATOMS_S", "atoms"));
    RequestCount requests(selection.connection());
    const std::uint32_t request = selection.atom("_VELLARO_TEST_REQUEST");
    EXPECT_EQ(selection.atom("_VELLARO_TEST_REQUEST"), request);
    EXPECT_EQ(selection.atom("_VELLARO_TEST_REQUEST"), request);
    // Three asks for one name cost one request: the selection keeps the atom after the first
    // answer.
    EXPECT_EQ(requests.take(), 1u);
    EXPECT_NE(request, 0u);
}

} // namespace
} // namespace vellaro
