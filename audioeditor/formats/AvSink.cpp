#include "audioeditor/formats/AvSink.h"

#include <QIODevice>

namespace audioeditor {

void AvSink::begin(QIODevice& out)
{
    QString error;
    FOut = &out;
    FEncoder = audio::av::AudioEncoder::open(FSettings, &out, &error);
    if (!FEncoder)
        fail(encoderFailed(FOut, error));
}

void AvSink::write(const float* frames, std::size_t count)
{
    bool ok;
    if (FEncoder->wantsS16()) {
        FQuantizer.toInt16(frames, count * std::size_t(channels), FShorts);
        ok = FEncoder->writeS16(FShorts.data(), count);
    } else {
        ok = FEncoder->writeFloat(frames, count);
    }
    if (!ok)
        fail(encoderFailed(FOut, FEncoder->errorString()));
}

void AvSink::finish()
{
    if (!FEncoder->close())
        fail(encoderFailed(FOut, FEncoder->errorString()));
}

} // namespace audioeditor
