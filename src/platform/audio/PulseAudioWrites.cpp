/*
 * Tracks writes sent to the sound server, keyed by a growing id. Each write owns a heap Cookie,
 * which libpulse carries back to the static callbacks. A write moves from begin, through issued,
 * to done and written, where the changed object's reread is requested. The reread callbacks feed
 * the record into the mirror and then finish the write, which erases it and runs its completion.
 * takeAll empties the map at once when the connection is lost.
 */
#include "platform/audio/PulseAudioWrites.h"

#include "platform/audio/PulseAudioMirror.h"
#include "platform/time/Scheduler.h"

#include <pulse/def.h>

namespace vellaro {

// Ids start at 1 and are never reused within this object. The Cookie sits behind a unique_ptr in
// the write, so its address stays valid until the write is erased.
PulseAudioWrites::Cookie* PulseAudioWrites::begin(pa_context* context,
                                                  AudioSystem::Completion& done, Reread reread,
                                                  const QString& name) {
    if (!context) {
        failLater(std::move(done), PA_ERR_CONNECTIONREFUSED);
        return nullptr;
    }
    const std::uint64_t id = nextId_++;
    auto cookie = std::make_unique<Cookie>(Cookie{this, id});
    Cookie* handle = cookie.get();
    writes_.emplace(id, Write{std::move(done), reread, name.toUtf8(), std::move(cookie)});
    return handle;
}

// When libpulse refused the request, the reason is read from the context, and the completion runs
// now, during the caller's call.
void PulseAudioWrites::issued(pa_context* context, Cookie* cookie, pa_operation* operation) {
    if (operation) {
        pa_operation_unref(operation);
        return;
    }
    finish(cookie->id, pa_context_errno(context));
}

// A null completion is dropped. Otherwise it runs with zero delay, on a later turn of the
// scheduler.
void PulseAudioWrites::failLater(AudioSystem::Completion done, int error) {
    if (done)
        scheduler_.schedule(Scheduler::Duration::zero(), [done, error] { done(error); });
}

// The completions are moved out before the map is cleared, so the caller can run them against an
// empty map. The cookies are destroyed here along with the writes.
std::vector<AudioSystem::Completion> PulseAudioWrites::takeAll() {
    std::vector<AudioSystem::Completion> completions;
    for (auto& [id, write] : writes_) {
        if (write.done)
            completions.push_back(std::move(write.done));
    }
    writes_.clear();
    return completions;
}

// An id already finished or taken is ignored. The write is erased before its completion runs, so
// the completion sees the map without it.
void PulseAudioWrites::finish(std::uint64_t id, int error) {
    auto found = writes_.find(id);
    if (found == writes_.end())
        return;
    AudioSystem::Completion done = std::move(found->second.done);
    writes_.erase(found);
    if (done)
        done(error);
}

// If the reread cannot even be requested, the write still completes with 0, because the server
// already accepted it.
void PulseAudioWrites::written(pa_context* context, std::uint64_t id, bool success) {
    auto found = writes_.find(id);
    if (found == writes_.end())
        return;
    if (!success) {
        finish(id, pa_context_errno(context));
        return;
    }
    Write& write = found->second;
    Cookie* cookie = write.cookie.get();
    pa_operation* reread = nullptr;
    switch (write.reread) {
    case Reread::server:
        reread = pa_context_get_server_info(context, &PulseAudioWrites::serverReread, cookie);
        break;
    case Reread::sink:
        reread = pa_context_get_sink_info_by_name(context, write.name.constData(),
                                                  &PulseAudioWrites::sinkReread, cookie);
        break;
    case Reread::source:
        reread = pa_context_get_source_info_by_name(context, write.name.constData(),
                                                    &PulseAudioWrites::sourceReread, cookie);
        break;
    }
    if (reread)
        pa_operation_unref(reread);
    else
        finish(id, 0);
}

void PulseAudioWrites::done(pa_context* context, int success, void* cookie) {
    auto* write = static_cast<Cookie*>(cookie);
    write->writes->written(context, write->id, success != 0);
}

// Server info arrives in a single call, so the write finishes right after the mirror takes it.
void PulseAudioWrites::serverReread(pa_context* context, const pa_server_info* info, void* cookie) {
    auto* write = static_cast<Cookie*>(cookie);
    PulseAudioMirror::serverInfo(context, info, &write->writes->mirror_);
    write->writes->finish(write->id, 0);
}

// Records with eol 0 update the mirror. The final call finishes the write with 0; that includes a
// negative eol from a failed read, since the write itself was accepted.
void PulseAudioWrites::sinkReread(pa_context* context, const pa_sink_info* info, int eol,
                                  void* cookie) {
    auto* write = static_cast<Cookie*>(cookie);
    PulseAudioMirror::sinkInfo(context, info, eol, &write->writes->mirror_);
    if (eol != 0)
        write->writes->finish(write->id, 0);
}

// Same as for sinks: the last call, with eol nonzero, completes the write after the mirror has
// taken the source.
void PulseAudioWrites::sourceReread(pa_context* context, const pa_source_info* info, int eol,
                                    void* cookie) {
    auto* write = static_cast<Cookie*>(cookie);
    PulseAudioMirror::sourceInfo(context, info, eol, &write->writes->mirror_);
    if (eol != 0)
        write->writes->finish(write->id, 0);
}

} // namespace vellaro
