#pragma once

#include "platform/audio/AudioEvent.h"
#include "platform/audio/AudioSink.h"
#include "platform/audio/AudioSource.h"

#include <pulse/context.h>
#include <pulse/introspect.h>
#include <pulse/volume.h>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace vellaro {

// The sound server's sinks, sources and defaults as its answers describe
// them: bookkeeping only, no connection. Each change it takes is told once
// through `changed`; an answer that changes nothing is told not at all. The
// server's placeholder "auto_null" is never kept.
class PulseAudioMirror {
public:
    using Changed = std::function<void(const AudioEvent&)>;

    explicit PulseAudioMirror(Changed changed) : changed_(std::move(changed)) {}

    // A sink or source the server described, new or changed.
    void updateSink(const pa_sink_info& info);
    void updateSource(const pa_source_info& info);
    // Unknown indexes are ignored.
    void removeSink(std::uint32_t index);
    void removeSource(std::uint32_t index);
    void updateServer(const pa_server_info& info);
    // Forgets everything without telling: the server is gone.
    void clear();

    std::vector<AudioSink> sinks() const;
    std::vector<AudioSource> sources() const;
    const QString& defaultSinkName() const { return defaultSink_; }
    const QString& defaultSourceName() const { return defaultSource_; }

    // The channels of the named sink scaled so the loudest is `volume`
    // (1 = 100 %), the balance kept and the server's maximum never passed;
    // none for a sink the mirror does not hold.
    std::optional<pa_cvolume> scaledChannels(const QString& sinkName, double volume) const;

    // libpulse's answers, `mirror` being the PulseAudioMirror they go to.
    static void sinkInfo(pa_context*, const pa_sink_info* info, int eol, void* mirror);
    static void sourceInfo(pa_context*, const pa_source_info* info, int eol, void* mirror);
    static void serverInfo(pa_context*, const pa_server_info* info, void* mirror);

private:
    struct SinkEntry {
        AudioSink sink;
        pa_cvolume channels; // as the server has them, for scaling
    };

    Changed changed_;
    std::map<std::uint32_t, SinkEntry> sinks_;
    std::map<std::uint32_t, AudioSource> sources_;
    QString defaultSink_;
    QString defaultSource_;
};

} // namespace vellaro
