// The sound section against the session's PulseAudio (null sinks "Speakers"
// and "Headphones", null source "Microphone"). Each test puts back what it
// changed: the server is shared by the whole run.
#include "features/sound/SoundProvider.h"
#include "platform/audio/AudioSystemTestAccess.h"
#include "platform/audio/PulseAudioSystem.h"
#include "platform/time/QtScheduler.h"
#include "support/ItemLabels.h"
#include "support/WaitUntil.h"

#include <QProcess>
#include <QScopeGuard>
#include <gtest/gtest.h>

namespace vellaro {
namespace {

using test::waitUntil;

// Runs pactl, waits up to 10 s, and returns its trimmed standard output, so a failed command
// usually yields an empty string.
QString pactl(const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral("pactl"), arguments);
    process.waitForFinished(10000);
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// Returns a pointer into the given vector, valid only while that vector is alive.
const MenuItem* find(const std::vector<MenuItem>& items, const QString& label) {
    for (const MenuItem& item : items) {
        if (item.label() == label)
            return &item;
    }
    return nullptr;
}

class SoundSessionTest : public ::testing::Test {
protected:
    // Puts the shared server into a known state, then waits until the new mirror has seen it:
    // speakers as default at 0.5 and at least two outputs.
    void SetUp() override {
        pactl({"set-default-sink", "speakers"});
        pactl({"set-sink-volume", "speakers", "50%"});
        pactl({"set-sink-mute", "speakers", "0"});
        audio = std::make_unique<PulseAudioSystem>(scheduler);
        ASSERT_TRUE(waitUntil([&] {
            return audio->defaultSinkName() == "speakers" && audio->sinks().size() >= 2 &&
                   inside(*audio).defaultSink()->volume == 0.5;
        }));
        sound = std::make_unique<SoundProvider>(*audio);
        sound->setOnChange([this] { ++changes; });
    }
    // The server is shared by the whole run, so the default, mute and volume are put back even
    // when a test fails.
    void TearDown() override {
        pactl({"set-default-sink", "speakers"});
        pactl({"set-sink-mute", "speakers", "0"});
        pactl({"set-sink-volume", "speakers", "50%"});
    }

    // A real scheduler, since these tests run against a live server.
    QtScheduler scheduler;
    std::unique_ptr<PulseAudioSystem> audio;
    std::unique_ptr<SoundProvider> sound;
    int changes = 0;
};

TEST_F(SoundSessionTest, TheDefaultCarriesTheDotAndChoosingAnotherSwitches) {
    auto items = sound->items();
    ASSERT_TRUE(find(items, "Speakers"));
    ASSERT_TRUE(find(items, "Headphones"));
    EXPECT_TRUE(find(items, "Speakers")->showsRunningDot);
    EXPECT_FALSE(find(items, "Headphones")->showsRunningDot);

    // Choosing Headphones writes the default to the server, and the dot moves once the mirror
    // hears it back.
    find(items, "Headphones")->action();
    EXPECT_TRUE(waitUntil([&] { return pactl({"get-default-sink"}) == "headphones"; }));
    EXPECT_TRUE(waitUntil([&] {
        const auto now = sound->items();
        return find(now, "Headphones")->showsRunningDot && !find(now, "Speakers")->showsRunningDot;
    }));
    EXPECT_GE(changes, 1);
}

TEST_F(SoundSessionTest, VolumeStepsStartFromTheLevelShown) {
    struct Row {
        const char* level; // set with pactl before the step
        const char* shown;
        std::size_t item; // 0 Volume Up, 1 Volume Down
        const char* written;
        const char* shownAfter;
    };
    // A step is 0.0625: 50 % up asks for 0.5625, shown as 56 %; 100 % down gives 0.9375, or 94 %;
    // 150 % down gives 1.4375, or 144 %.
    const Row rows[] = {
        {"50%", "50 %", 0, "56%", "56 %"},
        {"100%", "100 %", 1, "94%", "94 %"},
        // The server goes above 100 %: shown as it is, and one step down
        // from there rather than from 100 %.
        {"150%", "150 %", 1, "144%", "144 %"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.level);
        pactl({"set-sink-volume", "speakers", row.level});
        // The level set by pactl reaches the fan only once the mirror has heard the server's
        // event.
        ASSERT_TRUE(waitUntil([&] { return sound->items()[0].sublabel == row.shown; }));
        EXPECT_EQ(sound->items()[1].sublabel, row.shown);
        sound->items()[row.item].action();
        EXPECT_TRUE(waitUntil([&] {
            return pactl({"get-sink-volume", "speakers"}).contains(QLatin1String(row.written));
        }));
        EXPECT_TRUE(waitUntil([&] { return sound->items()[0].sublabel == row.shownAfter; }));
    }
}

TEST_F(SoundSessionTest, MuteReachesTheServer) {
    sound->items()[2].action(); // Mute
    EXPECT_TRUE(waitUntil([&] { return pactl({"get-sink-mute", "speakers"}) == "Mute: yes"; }));
    EXPECT_TRUE(waitUntil([&] { return sound->items()[2].label() == "Unmute"; }));
}

TEST_F(SoundSessionTest, ChangesMadeElsewhereOnTheDefaultOutputAreFollowed) {
    sound->refresh();
    const int before = changes;
    // The other sink first: events arrive in order, so once the default
    // output's change is heard, the other one would have been heard too.
    pactl({"set-sink-volume", "headphones", "20%"});
    pactl({"set-sink-volume", "speakers", "30%"});
    ASSERT_TRUE(waitUntil([&] { return changes > before; }));
    // Only the default output's change is counted, so exactly one announcement arrives.
    EXPECT_EQ(changes, before + 1);
    EXPECT_EQ(sound->items()[0].sublabel, "30 %");
    // TearDown resets only speakers, so the headphones volume is put back here.
    pactl({"set-sink-volume", "headphones", "100%"});
}

TEST_F(SoundSessionTest, AnAddedOutputGetsARowUntilItIsRemoved) {
    // load-module prints the new module's index, which is needed to unload it; an empty answer
    // means loading failed.
    const QString module = pactl({"load-module", "module-null-sink", "sink_name=extra",
                                  "sink_properties=device.description=Extra"});
    ASSERT_FALSE(module.isEmpty());
    EXPECT_TRUE(waitUntil([&] { return test::itemLabels(sound->items()).contains("Extra"); }));
    pactl({"unload-module", module});
    EXPECT_TRUE(waitUntil([&] { return !test::itemLabels(sound->items()).contains("Extra"); }));
}

// Thirty outputs, the twentieth the default: the fan shows it with the dot
// the volume items act on and says how many it leaves out; an output made
// the default elsewhere joins it, and the one used before stays.
TEST_F(SoundSessionTest, ThirtyOutputsKeepTheDefaultAndTheRecentOnTheFan) {
    QStringList modules;
    // The guard unloads every loaded module even when an assertion ends the test early.
    const auto unload = qScopeGuard([&] {
        for (const QString& module : modules)
            pactl({"unload-module", module});
    });
    // Sinks out3 to out30 add 28 outputs to the two existing ones, making 30.
    for (int i = 3; i <= 30; ++i)
        modules << pactl({"load-module", "module-null-sink",
                          QStringLiteral("sink_name=out%1").arg(i),
                          QStringLiteral("sink_properties=device.description=Output%1").arg(i)});
    ASSERT_TRUE(waitUntil([&] { return audio->sinks().size() >= 30; }));
    const auto dotted = [&](const QString& label) {
        return waitUntil([&] {
            const auto items = sound->items();
            const MenuItem* row = find(items, label);
            return row && row->showsRunningDot;
        });
    };
    pactl({"set-default-sink", "out20"});
    ASSERT_TRUE(dotted("Output20"));
    auto items = sound->items();
    // Eight rows: three controls, four outputs and the count row, which counts every output beyond
    // the four shown.
    ASSERT_EQ(items.size(), 8u);
    EXPECT_EQ(items.back().label(),
              QStringLiteral("%1 More Outputs").arg(audio->sinks().size() - 4));

    pactl({"set-default-sink", "out27"});
    ASSERT_TRUE(dotted("Output27"));
    items = sound->items();
    // Output20, the earlier default, keeps its row after out27 becomes the default.
    EXPECT_TRUE(find(items, "Output20")) << test::itemLabels(items).join(", ").toStdString();
}

TEST_F(SoundSessionTest, TheDefaultSourcesMuteIsSetAndReadBack) {
    ASSERT_TRUE(waitUntil([&] { return audio->defaultSource().has_value(); }));
    const QString microphone = audio->defaultSourceName();
    EXPECT_EQ(microphone, "microphone");
    EXPECT_FALSE(audio->defaultSource()->monitorOfSink);
    std::optional<int> result;
    // The completion receives the server's error code, 0 on success.
    audio->setSourceMute(microphone, true, [&](int error) { result = error; });
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
    EXPECT_EQ(*result, 0);
    // The completion comes once the mirror holds the write.
    EXPECT_TRUE(audio->defaultSource()->muted);
    EXPECT_EQ(pactl({"get-source-mute", microphone}), "Mute: yes");
    result.reset();
    audio->setSourceMute(microphone, false, [&](int error) { result = error; });
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
    EXPECT_FALSE(audio->defaultSource()->muted);
}

TEST_F(SoundSessionTest, AWriteToAMissingDeviceReportsTheServersError) {
    std::optional<int> result;
    audio->setDefaultSink("no-such-sink", [&](int error) { result = error; });
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
    // A missing device yields a nonzero error, and the mirrored default does not change.
    EXPECT_NE(*result, 0);
    EXPECT_EQ(audio->defaultSinkName(), "speakers");
}

} // namespace
} // namespace vellaro
