#include "platform/audio/PulseAudioConnection.h"

#include <QFileInfo>
#include <QLoggingCategory>
#include <pulse/error.h>
#include <pulse/proplist.h>
#include <pulse/subscribe.h>

#include <algorithm>
#include <chrono>

namespace vellaro {

namespace {

Q_LOGGING_CATEGORY(soundLog, "vellaro.sound")

using namespace std::chrono_literals;

constexpr Scheduler::Duration firstRetry = 1s;
constexpr Scheduler::Duration longestRetry = 30s;
// libpulse waits, without failing, for a server it expects to be announced on
// the session bus; one that comes back unannounced would never be reached.
constexpr Scheduler::Duration connectBound = 5s;

// The local socket a server address names, or empty for any other kind
// ("tcp:host", a bare host name, a list of addresses).
QString socketPathOf(const char* server) {
    QString address = QString::fromUtf8(server);
    if (address.startsWith(QLatin1String("unix:")))
        address.remove(0, 5);
    return address.startsWith(QLatin1Char('/')) && !address.contains(QLatin1Char(' ')) ? address
                                                                                       : QString();
}

// The socket libpulse tries first: the one PULSE_SERVER names, else the
// user's own server's. Empty when that is no local socket.
QString defaultSocketPath() {
    const QByteArray server = qgetenv("PULSE_SERVER");
    if (!server.isEmpty())
        return socketPathOf(server.constData());
    const QString runtime = qEnvironmentVariable("PULSE_RUNTIME_PATH");
    if (!runtime.isEmpty())
        return runtime + QStringLiteral("/native");
    const QString userRuntime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!userRuntime.isEmpty())
        return userRuntime + QStringLiteral("/pulse/native");
    return {};
}

} // namespace

PulseAudioConnection::PulseAudioConnection(Scheduler& scheduler, Ready ready, Lost lost)
    : scheduler_(scheduler), onReady_(std::move(ready)), onLost_(std::move(lost)),
      loop_(pa_glib_mainloop_new(nullptr)), retryDelay_(firstRetry),
      socketPath_(defaultSocketPath()) {
    QObject::connect(&socketWatch_, &QFileSystemWatcher::directoryChanged,
                     [this] { socketFolderChanged(); });
    connect();
}

PulseAudioConnection::~PulseAudioConnection() {
    if (retryTask_)
        scheduler_.cancel(retryTask_);
    dropContext();
    pa_glib_mainloop_free(loop_);
}

void PulseAudioConnection::connect() {
    pa_proplist* properties = pa_proplist_new();
    pa_proplist_sets(properties, PA_PROP_APPLICATION_NAME, "Vellaro");
    pa_proplist_sets(properties, PA_PROP_APPLICATION_ID, "org.vellaro.Vellaro");
    context_ = pa_context_new_with_proplist(pa_glib_mainloop_get_api(loop_), "Vellaro", properties);
    pa_proplist_free(properties);
    if (!context_) {
        scheduleReconnect();
        return;
    }
    pa_context_set_state_callback(context_, &PulseAudioConnection::stateChanged, this);
    // Wait for a server that is not there yet; never start one ourselves.
    const auto flags = pa_context_flags_t(PA_CONTEXT_NOFAIL | PA_CONTEXT_NOAUTOSPAWN);
    // A connection refused at once fails the context inside this call,
    // and lost() has then dropped it and planned the next attempt.
    if (pa_context_connect(context_, nullptr, flags, nullptr) < 0 && context_) {
        qCWarning(soundLog) << "Cannot connect to the sound server:"
                            << pa_strerror(pa_context_errno(context_));
        dropContext();
        scheduleReconnect();
    }
    if (context_ && !ready_)
        connectDeadline_ = scheduler_.schedule(connectBound, [this] {
            connectDeadline_ = 0;
            if (ready_)
                return;
            qCWarning(soundLog) << "The sound server did not answer; trying again later";
            dropContext();
            scheduleReconnect();
        });
}

void PulseAudioConnection::dropContext() {
    if (connectDeadline_)
        scheduler_.cancel(connectDeadline_);
    connectDeadline_ = 0;
    if (!context_)
        return;
    pa_context_set_state_callback(context_, nullptr, nullptr);
    pa_context_set_subscribe_callback(context_, nullptr, nullptr);
    // Cancels every operation in flight: none of their callbacks runs.
    pa_context_disconnect(context_);
    pa_context_unref(context_);
    context_ = nullptr;
    ready_ = false;
}

void PulseAudioConnection::scheduleReconnect() {
    if (retryTask_)
        return;
    retryTask_ = scheduler_.schedule(retryDelay_, [this] {
        retryTask_ = 0;
        connect();
    });
    retryDelay_ = std::min(retryDelay_ * 2, longestRetry);
}

void PulseAudioConnection::becameReady() {
    ready_ = true;
    if (connectDeadline_)
        scheduler_.cancel(connectDeadline_);
    connectDeadline_ = 0;
    retryDelay_ = firstRetry;
    if (const QString used = socketPathOf(pa_context_get_server(context_)); !used.isEmpty())
        socketPath_ = used;
    onReady_(context_);
}

void PulseAudioConnection::lost() {
    qCWarning(soundLog) << "Lost the sound server:" << pa_strerror(pa_context_errno(context_));
    dropContext();
    scheduleReconnect();
    watchSocket();
    onLost_();
}

// The socket's folder, and the one above it for a server that makes its
// folder anew.
void PulseAudioConnection::watchSocket() {
    if (socketPath_.isEmpty())
        return;
    const QFileInfo folder(QFileInfo(socketPath_).path());
    for (const QString& path : {folder.filePath(), folder.path()}) {
        if (QFileInfo(path).isDir() && !socketWatch_.directories().contains(path))
            socketWatch_.addPath(path);
    }
}

// Something came or went beside the socket: a server that made its socket
// anew is tried now, and from the first pause again should it not answer yet.
void PulseAudioConnection::socketFolderChanged() {
    watchSocket();
    if (ready_ || !QFileInfo::exists(socketPath_))
        return;
    if (retryTask_)
        scheduler_.cancel(retryTask_);
    retryTask_ = 0;
    retryDelay_ = firstRetry;
    dropContext();
    connect();
}

void PulseAudioConnection::stateChanged(pa_context* context, void* connection) {
    auto* self = static_cast<PulseAudioConnection*>(connection);
    switch (pa_context_get_state(context)) {
    case PA_CONTEXT_READY:
        self->becameReady();
        break;
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED:
        self->lost();
        break;
    default:
        break;
    }
}

} // namespace vellaro
