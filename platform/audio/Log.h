#pragma once
#include <QLoggingCategory>

namespace audio {
// mureld.audio: warnings on, debug only when QT_LOGGING_RULES asks.
Q_DECLARE_LOGGING_CATEGORY(lcAudio)
} // namespace audio
