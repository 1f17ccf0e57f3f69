// The mirror of the sound server's sinks and sources, fed the server's
// answers by hand: no server runs.
#include "platform/audio/PulseAudioMirror.h"

#include <QStringList>
#include <pulse/proplist.h>

#include <gtest/gtest.h>

#include <variant>

namespace vellaro {
namespace {

// A sink answer as the test writes it. Channel levels are fractions of PA_VOLUME_NORM; the default
// is two channels at 100 %.
struct Sink {
    std::uint32_t index;
    const char* name;
    std::vector<double> channels = {1.0, 1.0}; // relative to 100 %
    bool muted = false;
};
struct Source {
    std::uint32_t index;
    const char* name;
    bool muted = false;
    // The index of the sink this source monitors; PA_INVALID_INDEX marks a source that is no
    // monitor.
    std::uint32_t monitorOf = PA_INVALID_INDEX;
};
// Removals carry only an index, as the server reports them.
struct SinkGone {
    std::uint32_t index;
};
struct SourceGone {
    std::uint32_t index;
};
// Default names as the server info carries them; either may be null, as some cases below use.
struct Defaults {
    const char* sink;
    const char* source;
};
using Answer = std::variant<Sink, Source, SinkGone, SourceGone, Defaults>;

// Turns fractions into a pa_cvolume. With PA_VOLUME_NORM at 65536, 0.5 becomes 32768; the cast
// truncates any fraction left over.
pa_cvolume channelsOf(const std::vector<double>& levels) {
    pa_cvolume volume{};
    volume.channels = std::uint8_t(levels.size());
    for (std::size_t i = 0; i < levels.size(); ++i)
        volume.values[i] = pa_volume_t(levels[i] * PA_VOLUME_NORM);
    return volume;
}

// The reverse of channelsOf, used to compare written volumes as fractions.
std::vector<double> levelsOf(const pa_cvolume& volume) {
    std::vector<double> levels;
    for (int i = 0; i < volume.channels; ++i)
        levels.push_back(double(volume.values[i]) / PA_VOLUME_NORM);
    return levels;
}

// Feeds one answer as libpulse would hand it over.
void give(PulseAudioMirror& mirror, const Answer& answer) {
    if (const auto* sink = std::get_if<Sink>(&answer)) {
        // Zero-filled, so proplist and active_port stay null and the mirror sees a sink without
        // them.
        pa_sink_info info{};
        info.index = sink->index;
        info.name = sink->name;
        info.description = "Output";
        info.volume = channelsOf(sink->channels);
        info.mute = sink->muted;
        mirror.updateSink(info);
    } else if (const auto* source = std::get_if<Source>(&answer)) {
        pa_source_info info{};
        info.index = source->index;
        info.name = source->name;
        info.description = "Input";
        info.mute = source->muted;
        info.monitor_of_sink = source->monitorOf;
        mirror.updateSource(info);
    } else if (const auto* gone = std::get_if<SinkGone>(&answer)) {
        mirror.removeSink(gone->index);
    } else if (const auto* gone = std::get_if<SourceGone>(&answer)) {
        mirror.removeSource(gone->index);
    } else {
        // The only alternative the branches above leave is Defaults, so std::get cannot throw
        // here.
        const auto& defaults = std::get<Defaults>(answer);
        pa_server_info info{};
        info.default_sink_name = defaults.sink;
        info.default_source_name = defaults.source;
        mirror.updateServer(info);
    }
}

// The event text is "kind name". Kinds are looked up by int(event.kind), so the text is right only
// while this array follows the order of AudioEvent::Kind.
QString told(const AudioEvent& event) {
    static const char* const kinds[] = {"defaultSink",   "defaultSource", "sinkAdded",
                                        "sinkRemoved",   "sinkChanged",   "sourceAdded",
                                        "sourceRemoved", "sourceChanged", "reset"};
    return QString::fromLatin1(kinds[int(event.kind)]) + QLatin1Char(' ') + event.name;
}

// Names come in the mirror's own order, which the cases expect to be index order.
QStringList sinkNames(const PulseAudioMirror& mirror) {
    QStringList names;
    for (const AudioSink& sink : mirror.sinks())
        names << sink.name;
    return names;
}

QStringList sourceNames(const PulseAudioMirror& mirror) {
    QStringList names;
    for (const AudioSource& source : mirror.sources())
        names << source.name;
    return names;
}

// Each case feeds its answers in order to a fresh mirror, then compares every event told with the
// sinks, sources and defaults that are left. Fields a case leaves out stay empty.
TEST(PulseAudioMirrorTest, EachAnswerIsKeptAndEachChangeToldOnce) {
    struct Case {
        const char* name;
        std::vector<Answer> answers;
        QStringList events;
        QStringList sinks;
        QStringList sources;
        QString defaultSink;
        QString defaultSource;
    };
    // A sink's volume is its loudest channel: in the balance case both answers come to 1.0, so no
    // change is told. The placeholder auto_null is never kept, so naming it as default clears the
    // default and tells an empty name.
    const Case cases[] = {
        {"a new sink is added; the same answer again changes nothing",
         {Sink{1, "speakers"}, Sink{1, "speakers"}},
         {"sinkAdded speakers"},
         {"speakers"}},
        {"a sink muted, then its volume changed",
         {Sink{1, "speakers"}, Sink{1, "speakers", {1, 1}, true},
          Sink{1, "speakers", {0.5, 0.5}, true}},
         {"sinkAdded speakers", "sinkChanged speakers", "sinkChanged speakers"},
         {"speakers"}},
        {"a new balance at the same loudest channel is no change",
         {Sink{1, "speakers", {1, 1}}, Sink{1, "speakers", {1, 0.4}}},
         {"sinkAdded speakers"},
         {"speakers"}},
        {"sinks kept in index order, whatever order they come in",
         {Sink{7, "hdmi"}, Sink{2, "speakers"}},
         {"sinkAdded hdmi", "sinkAdded speakers"},
         {"speakers", "hdmi"}},
        {"a removed sink is told by its name",
         {Sink{1, "speakers"}, Sink{2, "hdmi"}, SinkGone{1}},
         {"sinkAdded speakers", "sinkAdded hdmi", "sinkRemoved speakers"},
         {"hdmi"}},
        {"sources are added, changed and removed alike",
         {Source{3, "mic"}, Source{4, "speakers.monitor", false, 1}, Source{3, "mic", true},
          SourceGone{4}},
         {"sourceAdded mic", "sourceAdded speakers.monitor", "sourceChanged mic",
          "sourceRemoved speakers.monitor"},
         {},
         {"mic"}},
        {"the defaults are told apart, and only when they change",
         {Defaults{"speakers", "mic"}, Defaults{"speakers", "mic"}, Defaults{"hdmi", "mic"}},
         {"defaultSink speakers", "defaultSource mic", "defaultSink hdmi"},
         {},
         {},
         "hdmi",
         "mic"},
        {"the server's placeholder is never kept, nor taken as a default",
         {Sink{0, "auto_null"}, Source{0, "auto_null.monitor", false, 0},
          Defaults{"auto_null", "auto_null.monitor"}},
         {},
         {}},
        {"a real output replacing the placeholder as default",
         {Defaults{"speakers", nullptr}, Defaults{"auto_null", nullptr}},
         {"defaultSink speakers", "defaultSink "},
         {}},
        // Out of order: what the server tells does not wait for what it
        // answers, nor the reverse.
        {"removals of what was never described are ignored",
         {SinkGone{5}, SourceGone{5}, Sink{5, "speakers"}},
         {"sinkAdded speakers"},
         {"speakers"}},
        {"a default named before its sink is described is kept",
         {Defaults{"speakers", nullptr}, Sink{1, "speakers"}},
         {"defaultSink speakers", "sinkAdded speakers"},
         {"speakers"},
         {},
         "speakers"},
        {"a sink removed while it is the default stays the default's name",
         {Sink{1, "speakers"}, Defaults{"speakers", nullptr}, SinkGone{1}},
         {"sinkAdded speakers", "defaultSink speakers", "sinkRemoved speakers"},
         {},
         {},
         "speakers"},
        {"an index the server gives again to another device is that device",
         {Sink{1, "speakers"}, SinkGone{1}, Sink{1, "headset"}, SinkGone{1}, SinkGone{1}},
         {"sinkAdded speakers", "sinkRemoved speakers", "sinkAdded headset", "sinkRemoved headset"},
         {}},
        {"a monitor described before the sink it monitors",
         {Source{4, "speakers.monitor", false, 1}, Sink{1, "speakers"}},
         {"sourceAdded speakers.monitor", "sinkAdded speakers"},
         {"speakers"},
         {"speakers.monitor"}},
    };
    // SCOPED_TRACE puts the case name on any failure inside this loop.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList events;
        // A new mirror and a new event list for every case, so nothing carries over between cases.
        PulseAudioMirror mirror([&](const AudioEvent& event) { events << told(event); });
        for (const Answer& answer : c.answers)
            give(mirror, answer);
        EXPECT_EQ(events, c.events);
        EXPECT_EQ(sinkNames(mirror), c.sinks);
        EXPECT_EQ(sourceNames(mirror), c.sources);
        EXPECT_EQ(mirror.defaultSinkName(), c.defaultSink);
        EXPECT_EQ(mirror.defaultSourceName(), c.defaultSource);
    }
}

// Fills every field the mirror reads, including properties and the active port.
TEST(PulseAudioMirrorTest, ASinkIsReadAsTheServerDescribesIt) {
    PulseAudioMirror mirror([](const AudioEvent&) {});
    pa_sink_port_info port{};
    // pa_sink_port_info holds a plain char* name, hence the cast from the literal.
    port.name = const_cast<char*>("analog-output-headphones");
    port.type = PA_DEVICE_PORT_TYPE_HEADPHONES;
    pa_proplist* properties = pa_proplist_new();
    pa_proplist_sets(properties, PA_PROP_DEVICE_FORM_FACTOR, "headphone");
    pa_sink_info info{};
    info.index = 3;
    info.name = "usb";
    info.description = "USB Headphones";
    // Above 100 %, as the server allows: read as it is, never clamped.
    info.volume = channelsOf({1.25, 1.5});
    info.mute = 1;
    info.proplist = properties;
    info.active_port = &port;
    mirror.updateSink(info);
    // The property list is freed before the checks, so the form factor checked below is what the
    // mirror read and kept during updateSink.
    pa_proplist_free(properties);

    ASSERT_EQ(mirror.sinks().size(), 1u);
    const AudioSink sink = mirror.sinks().front();
    EXPECT_EQ(sink.index, 3u);
    EXPECT_EQ(sink.description, "USB Headphones");
    // The loudest channel gives the volume: of 1.25 and 1.5, the volume is 1.5.
    EXPECT_DOUBLE_EQ(sink.volume, 1.5);
    EXPECT_TRUE(sink.muted);
    EXPECT_EQ(sink.formFactor, "headphone");
    EXPECT_EQ(sink.activePort, "analog-output-headphones");
    // The port type is checked as the text "headphones".
    EXPECT_EQ(sink.activePortType, "headphones");

    pa_source_info input{};
    input.index = 9;
    input.name = "mic";
    input.description = "Microphone";
    input.monitor_of_sink = PA_INVALID_INDEX;
    mirror.updateSource(input);
    ASSERT_EQ(mirror.sources().size(), 1u);
    // An invalid monitor index means the source monitors no sink.
    EXPECT_FALSE(mirror.sources().front().monitorOfSink);
}

// scaledChannels scales the named sink's last described channels so the loudest reaches the asked
// volume, keeping their ratios.
TEST(PulseAudioMirrorTest, AVolumeWriteScalesTheChannelsTheServerLastDescribed) {
    struct Case {
        const char* name;
        std::vector<double> channels;
        double volume;
        std::vector<double> written;
    };
    // The server's largest volume as a fraction of 100 %, the cap for the last case.
    const double most = double(PA_VOLUME_MAX) / PA_VOLUME_NORM;
    // Worked through: {1.0, 0.5} at 0.5 scales by 0.5 to {0.5, 0.25}. An asked volume of -1 gives
    // silence on every channel, and 1e9 is capped at the server's largest volume.
    const Case cases[] = {
        {"the balance is kept", {1.0, 0.5}, 0.5, {0.5, 0.25}},
        {"above 100 % as asked", {1.0, 1.0}, 1.5, {1.5, 1.5}},
        {"below nothing is silence", {1.0, 0.5}, -1, {0, 0}},
        {"past the server's maximum is its maximum", {1.0}, 1e9, {most}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PulseAudioMirror mirror([](const AudioEvent&) {});
        give(mirror, Sink{1, "speakers", c.channels});
        const std::optional<pa_cvolume> scaled = mirror.scaledChannels("speakers", c.volume);
        ASSERT_TRUE(scaled);
        const std::vector<double> levels = levelsOf(*scaled);
        ASSERT_EQ(levels.size(), c.written.size());
        // One step of pa_volume_t is 1/65536 of 100 %, far below the 1e-4 allowed here.
        for (std::size_t i = 0; i < levels.size(); ++i)
            EXPECT_NEAR(levels[i], c.written[i], 1e-4) << i;
        // A name the mirror does not know gives no channels.
        EXPECT_FALSE(mirror.scaledChannels("hdmi", c.volume));
    }
}

// clear drops every sink, source and default without telling anyone. What comes afterwards is then
// told as new, even when its index and name match what was there before.
TEST(PulseAudioMirrorTest, ClearingForgetsEverythingWithoutTellingAndTheNextAnswersCountAsNew) {
    QStringList events;
    PulseAudioMirror mirror([&](const AudioEvent& event) { events << told(event); });
    for (const Answer& answer :
         std::vector<Answer>{Sink{1, "speakers"}, Source{2, "mic"}, Defaults{"speakers", "mic"}})
        give(mirror, answer);
    // The events from the first fill are dropped, so only what clear and the later answers tell is
    // checked.
    events.clear();
    mirror.clear();
    EXPECT_TRUE(events.isEmpty());
    EXPECT_TRUE(mirror.sinks().empty());
    EXPECT_TRUE(mirror.sources().empty());
    EXPECT_TRUE(mirror.defaultSinkName().isEmpty());
    EXPECT_TRUE(mirror.defaultSourceName().isEmpty());
    // With the sink forgotten, no volume can be scaled for it.
    EXPECT_FALSE(mirror.scaledChannels("speakers", 1));

    give(mirror, Sink{1, "speakers"});
    give(mirror, Defaults{"speakers", "mic"});
    EXPECT_EQ(events,
              QStringList({"sinkAdded speakers", "defaultSink speakers", "defaultSource mic"}));
}

} // namespace
} // namespace vellaro
