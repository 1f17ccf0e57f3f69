#pragma once

#include "platform/time/Scheduler.h"

#include <QFileSystemWatcher>
#include <QString>
#include <pulse/context.h>
#include <pulse/glib-mainloop.h>

#include <functional>

namespace vellaro {

// The life of one libpulse context on GLib's default main loop (Qt's): it
// connects at once and never starts a server itself. When the server goes
// away the context is dropped and a new one tried after 1 s, waiting twice as
// long each time up to 30 s; a server on a local socket is also tried again
// as soon as its socket is made anew. An attempt the server does not answer
// within 5 s is given up and planned again.
class PulseAudioConnection {
public:
    using Ready = std::function<void(pa_context*)>;
    using Lost = std::function<void()>;

    // `lost` may run before the constructor returns, when the server
    // refuses at once.
    PulseAudioConnection(Scheduler& scheduler, Ready ready, Lost lost);
    ~PulseAudioConnection();
    PulseAudioConnection(const PulseAudioConnection&) = delete;
    PulseAudioConnection& operator=(const PulseAudioConnection&) = delete;

    bool isReady() const { return ready_; }
    // The context while connecting or ready; null between attempts.
    pa_context* context() const { return context_; }

private:
    void connect();
    void dropContext();
    void scheduleReconnect();
    void becameReady();
    void lost();
    void watchSocket();
    void socketFolderChanged();
    static void stateChanged(pa_context* context, void* connection);

    Scheduler& scheduler_;
    Ready onReady_;
    Lost onLost_;
    pa_glib_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
    bool ready_ = false;
    Scheduler::Duration retryDelay_;
    Scheduler::TaskId retryTask_ = 0;
    Scheduler::TaskId connectDeadline_ = 0;
    // The socket of the server we had (else the one expected), watched while
    // no server answers so one that comes is reached at once rather than at
    // the next attempt.
    QString socketPath_;
    QFileSystemWatcher socketWatch_;
};

} // namespace vellaro
