#pragma once
// The sound server's sources and cards as the recorder sees them: devices and inputs.
#include "platform/audio/Bass.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

namespace audio {

constexpr std::uint32_t kNoCard = 0xFFFFFFFFu;

struct ServerPort {
    QByteArray name;
    QString description;
    InputType type = itUndefined;
};

struct ServerSource {
    std::uint32_t index = 0;
    QByteArray name;
    QString description;
    std::uint32_t card = kNoCard;
    bool monitor = false;
    std::vector<ServerPort> ports;
    QByteArray activePort;
    DWORD volume = 100;  // the server's percent
    std::uint8_t channels = 2;
    DWORD latencyMs = 0;
};

struct ServerCard {
    std::uint32_t index = 0;
    QByteArray name;
    QString description;
};

struct ServerSnapshot {
    QByteArray defaultSource;
    QByteArray defaultSink;
    std::vector<ServerCard> cards;
    std::vector<ServerSource> sources;
};

struct InputEntry {
    QString name;
    QByteArray source;
    QByteArray port;  // empty: the source itself
    InputType type = itUndefined;
};

struct DeviceEntry {
    QByteArray key;  // the card's name; empty for the sources without a card
    QString description;
    std::vector<InputEntry> inputs;
};

// One device per card that owns a source, the card of the default source first, then one
// device "Virtual inputs" for sources without a card. Inputs: each source's ports (or the
// source itself when it has none), then the monitor sources.
std::vector<DeviceEntry> devicesOf(const ServerSnapshot& snap);

} // namespace audio
