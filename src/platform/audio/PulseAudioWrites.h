#pragma once

#include "platform/audio/AudioSystem.h"

#include <QByteArray>
#include <pulse/context.h>
#include <pulse/introspect.h>
#include <pulse/operation.h>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace vellaro {

class PulseAudioMirror;
class Scheduler;

// The writes in flight to the sound server. A write's completion runs once
// the mirror has read back what it changed, so a caller reading the mirror
// then sees the new state; a write the server or libpulse refused completes
// with its error, and one made while no server is there fails later, never
// inside the call.
class PulseAudioWrites {
public:
    // What the mirror reads back once the server took the write.
    enum class Reread { server, sink, source };
    // What libpulse hands back to done(): the write it belongs to.
    struct Cookie {
        PulseAudioWrites* writes;
        std::uint64_t id;
    };

    PulseAudioWrites(Scheduler& scheduler, PulseAudioMirror& mirror)
        : scheduler_(scheduler), mirror_(mirror) {}

    // Registers a write on `context`, the server's while it answers, and
    // returns the cookie to pass to libpulse with done(); null without a
    // context (`done` then hears so, later).
    Cookie* begin(pa_context* context, AudioSystem::Completion& done, Reread reread,
                  const QString& name);
    // The operation libpulse made for a write; null when it refused it.
    void issued(pa_context* context, Cookie* cookie, pa_operation* operation);
    // Runs `done` later with `error`, as a write that reached the server would.
    void failLater(AudioSystem::Completion done, int error);
    // Forgets every write in flight, its operations gone with the context, and
    // returns their completions.
    std::vector<AudioSystem::Completion> takeAll();

    // libpulse's answer to a write.
    static void done(pa_context* context, int success, void* cookie);

private:
    struct Write {
        AudioSystem::Completion done;
        Reread reread;
        QByteArray name;
        std::unique_ptr<Cookie> cookie;
    };

    void written(pa_context* context, std::uint64_t id, bool success);
    void finish(std::uint64_t id, int error);
    static void serverReread(pa_context* context, const pa_server_info* info, void* cookie);
    static void sinkReread(pa_context* context, const pa_sink_info* info, int eol, void* cookie);
    static void sourceReread(pa_context* context, const pa_source_info* info, int eol,
                             void* cookie);

    Scheduler& scheduler_;
    PulseAudioMirror& mirror_;
    std::map<std::uint64_t, Write> writes_;
    std::uint64_t nextId_ = 1;
};

} // namespace vellaro
