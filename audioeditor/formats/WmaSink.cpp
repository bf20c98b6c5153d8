#include "audioeditor/formats/WmaSink.h"

#include <QIODevice>

namespace audioeditor {

void WmaSink::begin(QIODevice& out)
{
    QString error;
    FOut = &out;
    FEncoder = audio::av::WmaEncoder::open(audio::DWORD(rate), audio::DWORD(channels), audio::DWORD(FKbps) * 1000, &out,
                                           &error);
    if (!FEncoder || !FEncoder->setTag(QString(), QString()))
        fail(encoderFailed(FOut, FEncoder ? FEncoder->errorString() : error));
}

void WmaSink::write(const float* frames, std::size_t count)
{
    FQuantizer.toInt16(frames, count * std::size_t(channels), FShorts);
    if (!FEncoder->write(FShorts.data(), FShorts.size() * sizeof(std::int16_t)))
        fail(encoderFailed(FOut, FEncoder->errorString()));
}

void WmaSink::finish()
{
    if (!FEncoder->close())
        fail(encoderFailed(FOut, FEncoder->errorString()));
}

} // namespace audioeditor
