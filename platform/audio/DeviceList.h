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

// A volume as the server holds it, for a sink, a source or a stream.
struct ServerLevel {
    double volume = 1.0;   // 1.0 = the server's 100 %
    double balance = 0.0;  // -1 all left .. +1 all right
    bool muted = false;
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
    ServerLevel level;
    QString driver;        // the server module that serves it
    QString sampleFormat;  // e.g. "s16le 44100 Hz"
};

struct ServerSink {
    std::uint32_t index = 0;
    QByteArray name;
    QString description;
    std::uint32_t card = kNoCard;
    std::vector<ServerPort> ports;
    QByteArray activePort;
    QByteArray monitorSource;
    std::uint8_t channels = 2;
    ServerLevel level;
};

// A playback stream of any program on a sink.
struct ServerSinkInput {
    std::uint32_t index = 0;
    QString name;         // the program's name and the stream's
    std::uint32_t sink = 0;
    DWORD ownStream = 0;  // our HSTREAM when the stream is one of ours, else 0
    ServerLevel level;
};

struct ServerCard {
    std::uint32_t index = 0;
    QByteArray name;
    QString description;
};

struct ServerSnapshot {
    QString server;  // name and version
    QByteArray defaultSource;
    QByteArray defaultSink;
    std::vector<ServerCard> cards;
    std::vector<ServerSource> sources;
    std::vector<ServerSink> sinks;
    std::vector<ServerSinkInput> sinkInputs;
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
