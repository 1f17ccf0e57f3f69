/*
 * Grants every microphone request, answering through Qt's event loop after the call returns, never
 * inside it.
 */
#include "platform/audio/PulseAudioMicrophoneAuthorization.h"

#include <QCoreApplication>
#include <QTimer>

namespace vellaro {

void PulseAudioMicrophoneAuthorization::requestAccess(std::function<void(bool)> done) {
    QTimer::singleShot(0, QCoreApplication::instance(), [done = std::move(done)] { done(true); });
}

} // namespace vellaro
