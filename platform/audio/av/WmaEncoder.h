#pragma once
// WMA (wmav2 in ASF) files from 16-bit PCM, through FFmpeg.
#include "platform/audio/Bass.h"

#include <QString>

#include <map>
#include <memory>
#include <mutex>
#include <vector>

class QIODevice;

namespace audio::av {

class WmaEncoder {
public:
    // Bit rates offered for a rate and channel count, highest first; empty when none
    // (always for VBR: there is no VBR encoder).
    static std::vector<DWORD> rates(DWORD freq, DWORD chans, bool vbr);
    // FFmpeg has the wmav2 encoder and the asf muxer.
    static bool runtimeAvailable();

    static std::unique_ptr<WmaEncoder> open(DWORD freq, DWORD chans, DWORD bitrate, const QString& path,
                                            QString* error);
    // The same, writing into a seekable device the caller owns and keeps open.
    static std::unique_ptr<WmaEncoder> open(DWORD freq, DWORD chans, DWORD bitrate, QIODevice* device,
                                            QString* error);
    ~WmaEncoder();

    // Stores a tag; a null tag ends the list and writes the header.
    bool setTag(const QString& tag, const QString& text);
    // Interleaved 16-bit PCM of the channel count given at open.
    bool write(const void* buffer, std::size_t bytes);
    // Writes what is left and the index, and closes the file.
    bool close();
    QString errorString() const;

private:
    struct Private;
    // Encoder and muxer; the caller then gives the muxer its output.
    static std::unique_ptr<Private> prepare(DWORD freq, DWORD chans, DWORD bitrate, QString* error);
    explicit WmaEncoder(std::unique_ptr<Private> d);
    std::unique_ptr<Private> d;
};

// Encoders by handle. Open and close on the GUI thread; write on the capture thread.
class WmaEncoders {
public:
    HWMENCODE open(DWORD freq, DWORD chans, DWORD flags, DWORD bitrate, const QString& path);
    bool setTag(HWMENCODE handle, const QString& tag, const QString& text);
    bool write(HWMENCODE handle, const void* buffer, DWORD length);
    bool close(HWMENCODE handle);

private:
    struct Entry {
        std::mutex lock;
        std::unique_ptr<WmaEncoder> encoder;
    };
    std::shared_ptr<Entry> find(HWMENCODE handle);
    std::mutex FLock;
    std::map<HWMENCODE, std::shared_ptr<Entry>> FEncoders;
    HWMENCODE FNext = 1;
};

WmaEncoders& wmaEncoders();

} // namespace audio::av
