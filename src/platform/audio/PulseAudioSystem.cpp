/*
 * Connects the mirror, the writes in flight and the connection inside Parts, which the public
 * class owns. When the connection comes up, Parts subscribes to sink, source and server events and
 * requests full listings. Each event then removes an object from the mirror or reads it again. On
 * loss, Parts empties the mirror, announces a reset and fails the pending writes. The getters read
 * the mirror. Every setter goes through writes.begin, the libpulse call, and writes.issued, and
 * its completion runs only after the changed object has been read back.
 */
#include "platform/audio/PulseAudioSystem.h"

#include "platform/audio/PulseAudioConnection.h"
#include "platform/audio/PulseAudioMirror.h"
#include "platform/audio/PulseAudioWrites.h"

#include <pulse/def.h>
#include <pulse/introspect.h>
#include <pulse/subscribe.h>

namespace vellaro {

namespace {

// libpulse returns null when it cannot queue a request, and then there is nothing to release.
// Results arrive through the callbacks, so the handle itself is not needed.
void unref(pa_operation* operation) {
    if (operation)
        pa_operation_unref(operation);
}

} // namespace

// The server's events go to the mirror; its loss empties the mirror and fails
// the writes in flight.
struct PulseAudioSystem::Parts {
    Parts(PulseAudioSystem& owner, Scheduler& scheduler);

    void connected(pa_context* context);
    void lost();
    // The context while the server answers; null otherwise.
    pa_context* readyContext() const;
    static void serverEvent(pa_context* context, pa_subscription_event_type_t type,
                            std::uint32_t index, void* parts);

    PulseAudioSystem& owner;
    // Before the connection: its operations point at them until it is dropped.
    PulseAudioMirror mirror;
    PulseAudioWrites writes;
    PulseAudioConnection connection;
};

// Members are built in declaration order: writes takes a reference to the mirror, which is built
// first. The connection's callbacks capture `this` and reach both. The owner is only stored here
// and is notified later.
PulseAudioSystem::Parts::Parts(PulseAudioSystem& owner, Scheduler& scheduler)
    : owner(owner), mirror([&owner](const AudioEvent& event) { owner.notify(event); }),
      writes(scheduler, mirror),
      connection(
          scheduler, [this](pa_context* context) { connected(context); }, [this] { lost(); }) {}

// The event callback is set before subscribing, and the subscription comes before the full
// listings. A change made while the listings are being answered therefore still produces an event
// and a fresh read.
void PulseAudioSystem::Parts::connected(pa_context* context) {
    pa_context_set_subscribe_callback(context, &Parts::serverEvent, this);
    const auto mask = pa_subscription_mask_t(
        PA_SUBSCRIPTION_MASK_SINK | PA_SUBSCRIPTION_MASK_SOURCE | PA_SUBSCRIPTION_MASK_SERVER);
    unref(pa_context_subscribe(context, mask, nullptr, nullptr));
    unref(pa_context_get_server_info(context, &PulseAudioMirror::serverInfo, &mirror));
    unref(pa_context_get_sink_info_list(context, &PulseAudioMirror::sinkInfo, &mirror));
    unref(pa_context_get_source_info_list(context, &PulseAudioMirror::sourceInfo, &mirror));
}

// The mirror is emptied and the writes are taken before the reset is announced, so listeners see
// an empty mirror. The completions run last, with PA_ERR_CONNECTIONTERMINATED. A write begun from
// one of them is not among those failed.
void PulseAudioSystem::Parts::lost() {
    mirror.clear();
    const std::vector<Completion> failed = writes.takeAll();
    owner.notify({AudioEvent::Kind::reset, {}});
    for (const Completion& done : failed)
        done(PA_ERR_CONNECTIONTERMINATED);
}

pa_context* PulseAudioSystem::Parts::readyContext() const {
    return connection.isReady() ? connection.context() : nullptr;
}

// The event type packs the facility and the kind together. A removal is applied from the index
// alone, since the server can no longer describe the object. A new object and a changed one are
// both read again by index, and updateSink or updateSource decides between added and changed. A
// server event rereads the defaults.
void PulseAudioSystem::Parts::serverEvent(pa_context* context, pa_subscription_event_type_t type,
                                          std::uint32_t index, void* parts) {
    PulseAudioMirror& mirror = static_cast<Parts*>(parts)->mirror;
    const bool removed = (type & PA_SUBSCRIPTION_EVENT_TYPE_MASK) == PA_SUBSCRIPTION_EVENT_REMOVE;
    switch (type & PA_SUBSCRIPTION_EVENT_FACILITY_MASK) {
    case PA_SUBSCRIPTION_EVENT_SINK:
        if (removed)
            mirror.removeSink(index);
        else
            unref(pa_context_get_sink_info_by_index(context, index, &PulseAudioMirror::sinkInfo,
                                                    &mirror));
        break;
    case PA_SUBSCRIPTION_EVENT_SOURCE:
        if (removed)
            mirror.removeSource(index);
        else
            unref(pa_context_get_source_info_by_index(context, index, &PulseAudioMirror::sourceInfo,
                                                      &mirror));
        break;
    case PA_SUBSCRIPTION_EVENT_SERVER:
        unref(pa_context_get_server_info(context, &PulseAudioMirror::serverInfo, &mirror));
        break;
    default:
        break;
    }
}

// Parts receives a reference to an object still being built, but it only stores that reference.
PulseAudioSystem::PulseAudioSystem(Scheduler& scheduler)
    : parts_(std::make_unique<Parts>(*this, scheduler)) {}

PulseAudioSystem::~PulseAudioSystem() = default;

bool PulseAudioSystem::isConnected() const {
    return parts_->connection.isReady();
}

std::vector<AudioSink> PulseAudioSystem::sinks() const {
    return parts_->mirror.sinks();
}

std::vector<AudioSource> PulseAudioSystem::sources() const {
    return parts_->mirror.sources();
}

QString PulseAudioSystem::defaultSinkName() const {
    return parts_->mirror.defaultSinkName();
}

QString PulseAudioSystem::defaultSourceName() const {
    return parts_->mirror.defaultSourceName();
}

// begin takes `done` by reference and moves it either into the new write or, when no context
// exists, into a later failure; in that case no cookie is returned and libpulse is not called. The
// UTF-8 name lives only for this call, and the write keeps its own copy for the reread.
void PulseAudioSystem::setDefaultSink(const QString& name, Completion done) {
    pa_context* context = parts_->readyContext();
    if (auto* cookie = parts_->writes.begin(context, done, PulseAudioWrites::Reread::server, name))
        parts_->writes.issued(context, cookie,
                              pa_context_set_default_sink(context, name.toUtf8().constData(),
                                                          &PulseAudioWrites::done, cookie));
}

// With a context but a sink the mirror does not hold, the request fails later with PA_ERR_NOENTITY
// and no write is registered. Without a context, begin fails first, so `*channels` is only read
// when both the context and the channels exist.
void PulseAudioSystem::setSinkVolume(const QString& name, double volume, Completion done) {
    pa_context* context = parts_->readyContext();
    const std::optional<pa_cvolume> channels = parts_->mirror.scaledChannels(name, volume);
    if (context && !channels) {
        parts_->writes.failLater(std::move(done), PA_ERR_NOENTITY);
        return;
    }
    if (auto* cookie = parts_->writes.begin(context, done, PulseAudioWrites::Reread::sink, name))
        parts_->writes.issued(context, cookie,
                              pa_context_set_sink_volume_by_name(context, name.toUtf8().constData(),
                                                                 &*channels,
                                                                 &PulseAudioWrites::done, cookie));
}

// The write rereads the sink, so its muted flag is in the mirror before `done` runs.
void PulseAudioSystem::setSinkMute(const QString& name, bool muted, Completion done) {
    pa_context* context = parts_->readyContext();
    if (auto* cookie = parts_->writes.begin(context, done, PulseAudioWrites::Reread::sink, name))
        parts_->writes.issued(context, cookie,
                              pa_context_set_sink_mute_by_name(context, name.toUtf8().constData(),
                                                               muted, &PulseAudioWrites::done,
                                                               cookie));
}

// The write rereads the source by name, so its muted flag is updated before `done` runs.
void PulseAudioSystem::setSourceMute(const QString& name, bool muted, Completion done) {
    pa_context* context = parts_->readyContext();
    if (auto* cookie = parts_->writes.begin(context, done, PulseAudioWrites::Reread::source, name))
        parts_->writes.issued(context, cookie,
                              pa_context_set_source_mute_by_name(context, name.toUtf8().constData(),
                                                                 muted, &PulseAudioWrites::done,
                                                                 cookie));
}

} // namespace vellaro
