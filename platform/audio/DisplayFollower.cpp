#include "platform/audio/DisplayFollower.h"

#include <algorithm>

namespace audio {

std::size_t DisplayFollower::behind(double newest, double nowSeconds, double rate, double pace)
{
    if (FShownFrame < 0)
        FShownFrame = newest - pace;
    else
        FShownFrame += (nowSeconds - FShownAt) * rate;
    FShownAt = nowSeconds;
    FShownFrame = std::clamp(FShownFrame, newest - 1.5 * pace, newest);
    return std::size_t(newest - FShownFrame);
}

} // namespace audio
