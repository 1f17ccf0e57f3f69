#include "platform/x11/X11Atom.h"
#include "platform/x11/X11AtomTable.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11ManagerSelection.h"
#include "platform/x11/X11ManagerSelectionTestAccess.h"
#include "platform/x11/X11Reply.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>
#include <xcb/xcb.h>

namespace vellaro {
namespace {

const QByteArray prefix = QByteArrayLiteral("_VELLARO_TEST_MANAGER_S");

// Another client on the display: watches the root for MANAGER messages and
// asks the selection's owner for conversions.
class Onlooker {
public:
    Onlooker() : connection_(X11Connection::open()) {
        const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(c(), connection_.root(), XCB_CW_EVENT_MASK, &mask);
        window_ = xcb_generate_id(c());
        const std::uint32_t own = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(c(), XCB_COPY_FROM_PARENT, window_, connection_.root(), 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK,
                          &own);
        sync();
    }

    xcb_connection_t* c() const { return connection_.get(); }
    std::uint32_t root() const { return connection_.root(); }
    std::uint32_t window() const { return window_; }

    // The next MANAGER message on the root: time, selection, owner window.
    std::optional<std::array<std::uint32_t, 3>> nextManagerMessage(std::uint32_t manager) {
        std::optional<std::array<std::uint32_t, 3>> found;
        test::waitUntil([&] {
            while (X11Reply<xcb_generic_event_t> event{xcb_poll_for_event(c())}) {
                if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
                    continue;
                const auto* message =
                    reinterpret_cast<const xcb_client_message_event_t*>(event.get());
                if (message->type == manager && message->window == root())
                    found = {{message->data.data32[0], message->data.data32[1],
                              message->data.data32[2]}};
            }
            return found.has_value();
        });
        return found;
    }

    // The conversion of `selection` to `target` as asked at `time`: empty
    // when refused.
    std::optional<std::vector<std::uint32_t>> convert(std::uint32_t selection, std::uint32_t target,
                                                      std::uint32_t time = XCB_CURRENT_TIME) {
        const std::uint32_t property = connection_.atoms().atom("_VELLARO_TEST_CONVERTED");
        xcb_convert_selection(c(), window_, selection, target, property, time);
        xcb_flush(c());
        std::optional<std::uint32_t> answered;
        test::waitUntil([&] {
            while (X11Reply<xcb_generic_event_t> event{xcb_poll_for_event(c())})
                if ((event->response_type & 0x7f) == XCB_SELECTION_NOTIFY) {
                    answered = reinterpret_cast<const xcb_selection_notify_event_t*>(event.get())
                                   ->property;
                    // The event is 24 bytes; the 8 after it on the wire come from the
                    // owner and must carry nothing of its memory.
                    const auto* wire = reinterpret_cast<const std::uint8_t*>(event.get());
                    tailAfterNotify.assign(wire + sizeof(xcb_selection_notify_event_t), wire + 32);
                }
            return answered.has_value();
        });
        if (!answered || *answered == XCB_ATOM_NONE)
            return std::nullopt;
        const auto reply =
            x11Reply(xcb_get_property_reply, c(),
                     xcb_get_property(c(), 1, window_, property, XCB_ATOM_ANY, 0, 64));
        if (!reply || reply->format != 32)
            return std::vector<std::uint32_t>{};
        const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
        return std::vector<std::uint32_t>(values, values + reply->value_len);
    }

    // A round trip: the server handled everything sent so far.
    void sync() {
        X11Reply<xcb_get_input_focus_reply_t>(
            xcb_get_input_focus_reply(c(), xcb_get_input_focus(c()), nullptr));
    }

    // The bytes past the last SelectionNotify's own fields, as received.
    std::vector<std::uint8_t> tailAfterNotify;

private:
    X11Connection connection_;
    std::uint32_t window_ = 0;
};

TEST(X11ManagerSelection, TakesAnnouncesAnswersAndNoticesItsLoss) {
    Onlooker onlooker;
    ASSERT_TRUE(onlooker.c() && !xcb_connection_has_error(onlooker.c()));
    const std::uint32_t manager = X11Atom::intern(onlooker.c(), "MANAGER");
    const auto [targets, timestamp, utf8] = std::tuple{
        X11Atom::intern(onlooker.c(), "TARGETS"), X11Atom::intern(onlooker.c(), "TIMESTAMP"),
        X11Atom::intern(onlooker.c(), "UTF8_STRING")};

    X11ManagerSelection first;
    ASSERT_TRUE(first.open(QString(), prefix, "first")) << first.errorString().toStdString();
    EXPECT_EQ(first.name(), QString::fromLatin1(prefix) + "0");
    const std::uint32_t selection = X11Atom::intern(onlooker.c(), first.name().toStdString());
    EXPECT_EQ(first.selection(), selection);
    first.listen({});
    int lost = 0;
    QObject::connect(&first, &X11ManagerSelection::lost, [&lost] { ++lost; });

    const std::uint32_t time = first.serverTime();
    EXPECT_NE(time, 0u);
    EXPECT_EQ(first.takeIfFree(time), first.window());
    EXPECT_TRUE(inside(first).isOwner());
    const auto announced = onlooker.nextManagerMessage(manager);
    ASSERT_TRUE(announced);
    EXPECT_EQ(*announced, (std::array<std::uint32_t, 3>{time, selection, first.window()}));

    // A manager converts to its targets and the time it took the selection.
    EXPECT_EQ(onlooker.convert(selection, targets),
              (std::vector<std::uint32_t>{targets, timestamp}));
    EXPECT_EQ(onlooker.convert(selection, timestamp), (std::vector<std::uint32_t>{time}));
    EXPECT_EQ(onlooker.convert(selection, utf8), std::nullopt);
    EXPECT_EQ(onlooker.tailAfterNotify, std::vector<std::uint8_t>(8, 0));
    // A request stamped before the take asks a selection this owner did not hold.
    // Server times wrap: half the clock's range or more ahead is before.
    EXPECT_EQ(onlooker.convert(selection, timestamp, time), (std::vector<std::uint32_t>{time}));
    EXPECT_EQ(onlooker.convert(selection, targets, time - 1), std::nullopt);
    EXPECT_EQ(onlooker.convert(selection, targets, time + 0x80000000u), std::nullopt);
    EXPECT_EQ(onlooker.convert(selection, timestamp, time + 0x7fffffffu),
              (std::vector<std::uint32_t>{time}));

    // A second taker sees it held and leaves it.
    X11ManagerSelection second;
    ASSERT_TRUE(second.open(QString(), prefix, "second"));
    EXPECT_EQ(second.takeIfFree(second.serverTime()), first.window());
    EXPECT_FALSE(inside(second).isOwner());

    // Another client takes it over: the first owner hears so once.
    // Stamped with server times as a taker would; CurrentTime can run ahead of
    // the times events carry.
    xcb_set_selection_owner(onlooker.c(), onlooker.window(), selection, time);
    xcb_flush(onlooker.c());
    ASSERT_TRUE(test::waitUntil([&] { return lost > 0; }));
    EXPECT_FALSE(inside(first).isOwner());
    EXPECT_EQ(lost, 1);

    // Once that client gives it up, the second taker gets it and says so.
    xcb_set_selection_owner(onlooker.c(), XCB_WINDOW_NONE, selection, time);
    onlooker.sync(); // done before the second taker looks
    const std::uint32_t later = second.serverTime();
    EXPECT_EQ(second.takeIfFree(later), second.window());
    const auto again = onlooker.nextManagerMessage(manager);
    ASSERT_TRUE(again);
    EXPECT_EQ(*again, (std::array<std::uint32_t, 3>{later, selection, second.window()}));
}

} // namespace
} // namespace vellaro
