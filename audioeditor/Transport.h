#pragma once
// Play, record and the sound devices: the engine hands these calls on to a transport, which
// the play/record side of the editor provides. Without one they raise.
#include "audioeditor/IAudioEditor2.h"

namespace audioeditor {

class Transport {
public:
    virtual ~Transport() = default;
    virtual void Play(int mode) = 0;
    virtual void Record(int mode) = 0;
    // Ends play and record; a recording keeps what was captured.
    virtual void Stop() = 0;
    virtual void Pause() = 0;
    virtual void Resume() = 0;
    virtual IAudioEditor2Device& InputDevice() = 0;
    virtual IAudioEditor2Device& OutputDevice() = 0;
    virtual IAudioEditor2Recorder& Recorder() = 0;
    // Playing or recording.
    virtual bool Busy() const = 0;
    // Recording, running or paused: what it captured joins the document at Stop.
    virtual bool Recording() const = 0;
};

} // namespace audioeditor
