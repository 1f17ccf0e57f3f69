#pragma once

#include "platform/audio/AudioSystem.h"

#include <memory>

namespace vellaro {

class Scheduler;

// AudioSystem over libpulse on GLib's default main loop, which is Qt's event
// loop, so every callback runs on the main thread. Works on PipeWire's
// PulseAudio server too. When the server goes away the mirror is emptied,
// the writes in flight fail, and the connection tries again.
class PulseAudioSystem final : public AudioSystem {
public:
    explicit PulseAudioSystem(Scheduler& scheduler);
    ~PulseAudioSystem() override;
    PulseAudioSystem(const PulseAudioSystem&) = delete;
    PulseAudioSystem& operator=(const PulseAudioSystem&) = delete;

    std::vector<AudioSink> sinks() const override;
    std::vector<AudioSource> sources() const override;
    QString defaultSinkName() const override;
    QString defaultSourceName() const override;

    void setDefaultSink(const QString& name, Completion done) override;
    void setSinkVolume(const QString& name, double volume, Completion done) override;
    void setSinkMute(const QString& name, bool muted, Completion done) override;
    void setSourceMute(const QString& name, bool muted, Completion done) override;

private:
    friend struct PulseAudioSystemTestAccess;

    // Whether the server answered and the mirror is being kept.
    bool isConnected() const;

    // The mirror, the writes in flight and the connection, kept out of this
    // header so its readers need no libpulse.
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

} // namespace vellaro
