/*
 * Drives the actions provider's mic item against the session's PulseAudio through pactl. The tests
 * check that tapping it mutes and unmutes the default source, that a mute set from outside is read
 * when the provider refreshes, and that an output's monitor is left untouched. The fixture builds
 * the store, the PulseAudio mirror, the mute control and the provider in member order, and counts
 * every change the provider announces. On teardown it restores the default source and unmutes it,
 * so each test starts from the same server state.
 */
#include "FakeActionServices.h"
#include "features/actions/ActionsProvider.h"
#include "features/actions/ActionsProviderTestAccess.h"
#include "model/SettingsStore.h"
#include "platform/audio/AudioInputMute.h"
#include "platform/audio/PulseAudioSystem.h"
#include "platform/session/Notifications.h"
#include "platform/time/QtScheduler.h"
#include "support/ToolOutput.h"
#include "support/WaitUntil.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vellaro {
namespace {

using test::waitUntil;

// Returns whatever the shared tool-output helper gives for this pactl call; tests compare it with
// lines such as "Mute: yes".
QString pactl(const QStringList& arguments) {
    return test::toolOutput(QStringLiteral("pactl"), arguments);
}

// The session's PulseAudio: a null source "microphone" is the default input.
class MicMuteSession : public ::testing::Test {
protected:
    // The members are built in declaration order: the store needs folder and notifications, audio
    // needs scheduler, input needs audio, and the provider needs all of them, so reordering the
    // fields below would hand over unbuilt objects.
    MicMuteSession()
        : store(folder.path(), notifications), audio(scheduler), input(audio),
          provider(store, authorization, input, keepAwake, {}) {
        provider.setOnChange([this] { ++changes; });
    }
    // The server is shared across tests, and a test may have switched the default to the monitor
    // or left the microphone muted, while the next test waits for "microphone" to be the default.
    ~MicMuteSession() override {
        pactl({"set-default-source", "microphone"});
        pactl({"set-source-mute", "microphone", "0"});
    }

    // Matching "Mic" covers both "Mute Mic" and "Unmute Mic"; with no match an empty item comes
    // back, so the assertions fail rather than dereference nothing.
    MenuItem mic() {
        for (MenuItem& item : provider.items()) {
            if (item.label().contains(QLatin1String("Mic")))
                return item;
        }
        return MenuItem(QString(), MenuItem::Icon::symbol(QString()));
    }
    // The mirror holds the default source and its state.
    bool defaultSourceIs(const char* name) {
        const std::optional<AudioSource> source = audio.defaultSource();
        return source && source->name == QLatin1String(name);
    }

    QTemporaryDir folder;
    Notifications notifications;
    SettingsStore store;
    test::FakeAuthorization authorization;
    test::FakeKeepAwake keepAwake;
    QtScheduler scheduler;
    PulseAudioSystem audio;
    AudioInputMute input;
    ActionsProvider provider;
    int changes = 0;
};

TEST_F(MicMuteSession, TappingMutesAndUnmutesTheDefaultSource) {
    // The PulseAudio mirror fills in asynchronously, so the tap waits until it knows the default
    // source.
    ASSERT_TRUE(waitUntil([&] { return defaultSourceIs("microphone"); }));
    mic().action();
    ASSERT_TRUE(waitUntil([&] { return changes == 1; }));
    EXPECT_EQ(pactl({"get-source-mute", "microphone"}), QStringLiteral("Mute: yes"));
    EXPECT_EQ(mic().label(), QStringLiteral("Unmute Mic"));
    EXPECT_TRUE(mic().showsRunningDot);

    mic().action();
    ASSERT_TRUE(waitUntil([&] { return changes == 2; }));
    EXPECT_EQ(pactl({"get-source-mute", "microphone"}), QStringLiteral("Mute: no"));
    EXPECT_EQ(mic().label(), QStringLiteral("Mute Mic"));
    EXPECT_FALSE(mic().showsRunningDot);
}

TEST_F(MicMuteSession, AMutedMicrophoneIsReadWhenTheDialOpens) {
    pactl({"set-source-mute", "microphone", "1"});
    ASSERT_TRUE(waitUntil([&] {
        // Refreshing on every poll rereads the mute, since the outside change reaches the mirror
        // only some time after pactl returns.
        provider.refresh();
        return inside(provider).micMuted();
    }));
    EXPECT_EQ(mic().label(), QStringLiteral("Unmute Mic"));
}

TEST_F(MicMuteSession, AnOutputsMonitorIsNoMicrophone) {
    pactl({"set-default-source", "speakers.monitor"});
    ASSERT_TRUE(waitUntil([&] { return defaultSourceIs("speakers.monitor"); }));
    mic().action(); // nothing to mute: no write is even sent
    EXPECT_EQ(pactl({"get-source-mute", "speakers.monitor"}), QStringLiteral("Mute: no"));
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(mic().label(), QStringLiteral("Mute Mic"));
}

} // namespace
} // namespace vellaro
