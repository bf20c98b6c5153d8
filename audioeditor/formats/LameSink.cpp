#include "audioeditor/formats/LameSink.h"

#include "audioeditor/formats/EncoderSetup.h"

#include <QByteArray>
#include <QIODevice>

#include <algorithm>

namespace audioeditor {

LameSink::LameSink(const IAudioEditor2LameEnc& settings) : FFlags(lame_init(), &lame_close)
{
    if (!FFlags || !setup::configureLame(FFlags.get(), settings))
        fail(QStringLiteral("MP3: LAME refuses these settings"));
    FVbrHeader = settings.WriteVbrHeader();
}

void LameSink::begin(QIODevice& out)
{
    FOut = &out;
    FStart = out.pos();
}

void LameSink::write(const float* frames, std::size_t count)
{
    constexpr std::size_t kStep = 8192;
    for (std::size_t at = 0; at < count; at += kStep) {
        const int n = int(std::min(kStep, count - at));
        FBytes.resize(std::size_t(n) * 5 / 4 + 7200);
        const float* p = frames + at * std::size_t(channels);
        if (channels == 2) {
            encoded(lame_encode_buffer_interleaved_ieee_float(FFlags.get(), p, n, FBytes.data(), int(FBytes.size())));
        } else {
            encoded(lame_encode_buffer_ieee_float(FFlags.get(), p, p, n, FBytes.data(), int(FBytes.size())));
        }
    }
}

void LameSink::finish()
{
    FBytes.resize(7200 * 2);
    encoded(lame_encode_flush(FFlags.get(), FBytes.data(), int(FBytes.size())));
    if (!FVbrHeader)
        return;
    // The header frame LAME left room for at the start now gets its final counts.
    std::vector<unsigned char> tag(8192);
    const std::size_t n = lame_get_lametag_frame(FFlags.get(), tag.data(), tag.size());
    if (n == 0 || n > tag.size())
        return;
    const std::int64_t end = FOut->pos();
    seekTo(*FOut, FStart);
    put(*FOut, QByteArray(reinterpret_cast<const char*>(tag.data()), qsizetype(n)));
    seekTo(*FOut, end);
}

void LameSink::encoded(int n)
{
    if (n < 0)
        fail(cannotWrite(QStringLiteral("the MP3 encoder failed (%1)").arg(n)));
    put(*FOut, QByteArray(reinterpret_cast<const char*>(FBytes.data()), n));
}

} // namespace audioeditor
