/*
 * Tests on a live X session that XTestKeySender's strokes arrive with exactly the modifiers asked
 * for, even while a separate client holds Alt and Super as a user would. Each case sends a stroke
 * to a focused KeyRecorder, runs the event loop until the expected key is recorded, and then
 * compares its modifiers. The last test checks that a keysym with no key on the keyboard is
 * refused.
 */
#include "EventPump.h"
#include "support/XcbTestClient.h"

#include "platform/input/MacKeyCodes.h"
#include "platform/input/XTestKeySender.h"
#include "platform/x11/X11Connection.h"

#include <QKeyEvent>
#include <QWidget>
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <vector>

namespace vellaro {
namespace {

using test::pumpUntil;
using test::XcbTestClient;

class KeyRecorder : public QWidget {
public:
    struct Stroke {
        int key;
        Qt::KeyboardModifiers modifiers;
    };
    std::vector<Stroke> strokes;

protected:
    // Every press is recorded, so the modifier keys may appear too; the checks look up the
    // expected key rather than taking the first stroke.
    void keyPressEvent(QKeyEvent* event) override {
        strokes.push_back({event->key(), event->modifiers()});
    }
};

struct SendCase {
    const char* name;
    std::uint32_t keysym; // 0: the paste shortcut
    std::uint16_t modifiers;
    int expectedKey;
    Qt::KeyboardModifiers expectedModifiers;
};

class XTestKeySenderTest : public testing::TestWithParam<SendCase> {};

// The user still holds Alt and Super from the trigger; the stroke must arrive
// with exactly the modifiers asked for.
TEST_P(XTestKeySenderTest, HeldModifiersAreLetGoFirst) {
    ASSERT_NE(X11Connection::qt().get(), nullptr) << "needs the X session";
    const SendCase& c = GetParam();
    KeyRecorder recorder;
    // The window is shown and activated so the server delivers the sent keys to it.
    recorder.setGeometry(60, 500, 200, 100);
    recorder.show();
    recorder.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&recorder));

    // A second client presses the keys at the server, so the sender sees them held as a user's
    // would be.
    XcbTestClient user;
    user.key(XK_Alt_L, true);
    user.key(XK_Super_L, true);
    XTestKeySender sender;
    const bool sent = c.keysym == 0 ? sender.sendPaste() : sender.sendKey(c.keysym, c.modifiers);
    ASSERT_TRUE(sent);
    // pumpUntil makes a server round trip first, so the sent events are queued before the loop
    // runs.
    ASSERT_TRUE(pumpUntil([&] {
        return std::ranges::any_of(recorder.strokes,
                                   [&](const auto& s) { return s.key == c.expectedKey; });
    }));
    const auto stroke =
        std::ranges::find(recorder.strokes, c.expectedKey, &KeyRecorder::Stroke::key);
    EXPECT_EQ(stroke->modifiers, c.expectedModifiers);
    // The releases run only when every assertion above passed; a failed ASSERT returns before
    // them.
    user.key(XK_Super_L, false);
    user.key(XK_Alt_L, false);
}

INSTANTIATE_TEST_SUITE_P(
    Strokes, XTestKeySenderTest,
    testing::Values(SendCase{"Paste", 0, 0, Qt::Key_V, Qt::ControlModifier},
                    SendCase{"ShiftA", XK_a, MacKeyCodes::xShiftMask, Qt::Key_A, Qt::ShiftModifier},
                    SendCase{"PlainTab", XK_Tab, 0, Qt::Key_Tab, Qt::NoModifier}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(XTestKeySender, KeysymOnNoKeyIsNotSent) {
    ASSERT_NE(X11Connection::qt().get(), nullptr) << "needs the X session";
    XTestKeySender sender;
    // XK_Hangul_J_KiyeogSios is used as a keysym with no key to send, so sendKey returns false.
    EXPECT_FALSE(sender.sendKey(XK_Hangul_J_KiyeogSios, 0));
}

} // namespace
} // namespace vellaro
