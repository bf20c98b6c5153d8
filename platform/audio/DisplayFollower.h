#pragma once
// Where a display that follows a capture at its own pace reads the audio. The audio comes a
// buffer at a time, unevenly; the display moves on with its own clock. Any thread, one at a
// time (the owner locks).
#include <cstddef>

namespace audio {

class DisplayFollower final {
public:
    // newest: frames come so far; nowSeconds: a steady clock; rate: frames a second; pace: the
    // capture's buffer in frames. Returns how many frames before the newest the display reads.
    // The display reads a buffer late, so what it draws until the next hand-over has come
    // already. A hand-over that comes late holds it where the audio ends, never stepping back
    // over what was shown, and the lag grows by that much; past half a buffer more, it skips
    // ahead.
    std::size_t behind(double newest, double nowSeconds, double rate, double pace);
    // The next read starts afresh, a buffer late (a display that comes back, new audio).
    void restart() { FShownFrame = -1; }

private:
    double FShownFrame = -1;
    double FShownAt = 0;
};

} // namespace audio
