#pragma once
// PCM made in the test and what the oracles say about encoded files.
#include <QJsonObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace enctest {

// Interleaved 16-bit: a different tone per channel at about -6 dB, with a little noise
// so that VBR encoders have something to spend bits on.
std::vector<std::int16_t> makePcm(int rate, int channels, double seconds);

// Hands the PCM over in buffers of varying, whole-frame sizes, as a capture would.
bool feed(const std::vector<std::int16_t>& pcm, int channels,
          const std::function<bool(std::span<const std::byte>)>& write);

struct Probe {
    bool ok = false;
    QString codec;
    int rate = 0;
    int channels = 0;
    double duration = -1;
    qint64 bitRate = 0;       // the stream's, else the container's
    QJsonObject format;       // ffprobe's format object (tags included)
};
Probe probe(const QString& path);

} // namespace enctest
