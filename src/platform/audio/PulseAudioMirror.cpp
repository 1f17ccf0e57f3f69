/*
 * Turns libpulse's records of sinks, sources and the server into AudioSink and AudioSource values,
 * kept in maps keyed by the server's index. It reports each difference through `changed_`. The
 * static callbacks receive libpulse answers, with the mirror as user data, and pass each record to
 * the matching update method; removals come in separately by index. Each sink entry also keeps the
 * server's per-channel volume, so scaledChannels can build a volume write that keeps the balance.
 * clear() empties the maps and defaults without reporting anything.
 */
#include "platform/audio/PulseAudioMirror.h"

#include <pulse/proplist.h>

#include <algorithm>
#include <cmath>

namespace vellaro {

namespace {

// The server's placeholder while it has no real output.
bool isPlaceholder(const char* name) {
    // The name may be null. Both the null sink and its monitor source match, so neither map nor
    // either default ever holds them.
    return name && (qstrcmp(name, "auto_null") == 0 || qstrcmp(name, "auto_null.monitor") == 0);
}

// The loudest channel as a fraction of the norm: channels 32768 and 65536 with a norm of 65536
// give 1.0.
double relativeVolume(const pa_cvolume& volume) {
    return double(pa_cvolume_max(&volume)) / PA_VOLUME_NORM;
}

// No active port, or a type not listed here, gives an empty name.
QString portTypeName(const pa_sink_port_info* port) {
    if (!port)
        return {};
    switch (port->type) {
    case PA_DEVICE_PORT_TYPE_HDMI:
        return QStringLiteral("hdmi");
    case PA_DEVICE_PORT_TYPE_TV:
        return QStringLiteral("tv");
    case PA_DEVICE_PORT_TYPE_HEADPHONES:
        return QStringLiteral("headphones");
    case PA_DEVICE_PORT_TYPE_HEADSET:
        return QStringLiteral("headset");
    case PA_DEVICE_PORT_TYPE_SPEAKER:
        return QStringLiteral("speaker");
    default:
        return {};
    }
}

AudioSink sinkFrom(const pa_sink_info& info) {
    AudioSink sink;
    sink.index = info.index;
    sink.name = QString::fromUtf8(info.name);
    sink.description = QString::fromUtf8(info.description);
    sink.volume = relativeVolume(info.volume);
    sink.muted = info.mute != 0;
    if (info.proplist)
        sink.formFactor =
            QString::fromUtf8(pa_proplist_gets(info.proplist, PA_PROP_DEVICE_FORM_FACTOR));
    if (info.active_port) {
        sink.activePort = QString::fromUtf8(info.active_port->name);
        sink.activePortType = portTypeName(info.active_port);
    }
    return sink;
}

AudioSource sourceFrom(const pa_source_info& info) {
    AudioSource source;
    source.index = info.index;
    source.name = QString::fromUtf8(info.name);
    source.description = QString::fromUtf8(info.description);
    source.muted = info.mute != 0;
    // Only monitor sources carry a sink index; PA_INVALID_INDEX marks a real input, whose
    // monitorOfSink stays unset.
    if (info.monitor_of_sink != PA_INVALID_INDEX)
        source.monitorOfSink = info.monitor_of_sink;
    return source;
}

QString unlessPlaceholder(const char* name) {
    return isPlaceholder(name) ? QString() : QString::fromUtf8(name);
}

} // namespace

void PulseAudioMirror::updateSink(const pa_sink_info& info) {
    if (isPlaceholder(info.name))
        return;
    AudioSink sink = sinkFrom(info);
    auto found = sinks_.find(info.index);
    if (found == sinks_.end()) {
        // The name is copied before the sink is moved into the map, because the event is sent
        // after the move.
        const QString name = sink.name;
        sinks_.emplace(info.index, SinkEntry{std::move(sink), info.volume});
        changed_({AudioEvent::Kind::sinkAdded, name});
        return;
    }
    // The channels are refreshed before the comparison. AudioSink holds only the loudest channel,
    // so a change of balance alone is stored without sending any event.
    found->second.channels = info.volume;
    if (found->second.sink == sink)
        return;
    found->second.sink = std::move(sink);
    changed_({AudioEvent::Kind::sinkChanged, found->second.sink.name});
}

// An index never stored is ignored, such as the removal of the placeholder sink that updateSink
// skipped.
void PulseAudioMirror::removeSink(std::uint32_t index) {
    auto found = sinks_.find(index);
    if (found == sinks_.end())
        return;
    const QString name = found->second.sink.name;
    sinks_.erase(found);
    changed_({AudioEvent::Kind::sinkRemoved, name});
}

void PulseAudioMirror::updateSource(const pa_source_info& info) {
    if (isPlaceholder(info.name))
        return;
    AudioSource source = sourceFrom(info);
    auto found = sources_.find(info.index);
    if (found == sources_.end()) {
        const QString name = source.name;
        sources_.emplace(info.index, std::move(source));
        changed_({AudioEvent::Kind::sourceAdded, name});
        return;
    }
    if (found->second == source)
        return;
    found->second = std::move(source);
    changed_({AudioEvent::Kind::sourceChanged, found->second.name});
}

void PulseAudioMirror::removeSource(std::uint32_t index) {
    auto found = sources_.find(index);
    if (found == sources_.end())
        return;
    const QString name = found->second.name;
    sources_.erase(found);
    changed_({AudioEvent::Kind::sourceRemoved, name});
}

// Each default is compared on its own, so a change to one sends only its event. A placeholder
// default becomes the empty name and is reported as a change to "".
void PulseAudioMirror::updateServer(const pa_server_info& info) {
    const QString sink = unlessPlaceholder(info.default_sink_name);
    const QString source = unlessPlaceholder(info.default_source_name);
    if (sink != defaultSink_) {
        defaultSink_ = sink;
        changed_({AudioEvent::Kind::defaultSinkChanged, sink});
    }
    if (source != defaultSource_) {
        defaultSource_ = source;
        changed_({AudioEvent::Kind::defaultSourceChanged, source});
    }
}

// No event is sent here; the owner reports a reset after calling this.
void PulseAudioMirror::clear() {
    sinks_.clear();
    sources_.clear();
    defaultSink_.clear();
    defaultSource_.clear();
}

// The result is ordered by server index, since the map is ordered by it.
std::vector<AudioSink> PulseAudioMirror::sinks() const {
    std::vector<AudioSink> list;
    list.reserve(sinks_.size());
    for (const auto& [index, entry] : sinks_)
        list.push_back(entry.sink);
    return list;
}

std::vector<AudioSource> PulseAudioMirror::sources() const {
    std::vector<AudioSource> list;
    list.reserve(sources_.size());
    for (const auto& [index, source] : sources_)
        list.push_back(source);
    return list;
}

// The sink is found by a linear search over names. The volume is clamped between 0 and the
// server's maximum relative to the norm, then pa_cvolume_scale sets the loudest channel to it and
// keeps the ratios. For example, channels {32768, 65536} with volume 0.5 give a target of 32768
// and become {16384, 32768}.
std::optional<pa_cvolume> PulseAudioMirror::scaledChannels(const QString& sinkName,
                                                           double volume) const {
    const auto entry = std::find_if(sinks_.begin(), sinks_.end(),
                                    [&](const auto& e) { return e.second.sink.name == sinkName; });
    if (entry == sinks_.end())
        return std::nullopt;
    pa_cvolume channels = entry->second.channels;
    const double clamped = std::clamp(volume, 0.0, double(PA_VOLUME_MAX) / PA_VOLUME_NORM);
    // Rounds to the nearest step: 0.3 × 65536 = 19660.8 becomes 19661.
    pa_cvolume_scale(&channels, pa_volume_t(std::lround(clamped * PA_VOLUME_NORM)));
    return channels;
}

// libpulse calls once per record with eol 0, then once more with null info and a nonzero eol,
// which is negative on failure. Only the real records reach the mirror.
void PulseAudioMirror::sinkInfo(pa_context*, const pa_sink_info* info, int eol, void* mirror) {
    if (info && eol == 0)
        static_cast<PulseAudioMirror*>(mirror)->updateSink(*info);
}

void PulseAudioMirror::sourceInfo(pa_context*, const pa_source_info* info, int eol, void* mirror) {
    if (info && eol == 0)
        static_cast<PulseAudioMirror*>(mirror)->updateSource(*info);
}

// A failed query brings null info and is ignored.
void PulseAudioMirror::serverInfo(pa_context*, const pa_server_info* info, void* mirror) {
    if (info)
        static_cast<PulseAudioMirror*>(mirror)->updateServer(*info);
}

} // namespace vellaro
