#pragma once

#include "platform/audio/MicrophoneAuthorization.h"

namespace vellaro {

// PulseAudio has no per-application grant: the microphone is always
// authorised, and a request is answered on a later turn of the event loop,
// as a real prompt would be.
class PulseAudioMicrophoneAuthorization final : public MicrophoneAuthorization {
public:
    int status() const override { return authorized; }
    void requestAccess(std::function<void(bool)> done) override;
};

} // namespace vellaro
