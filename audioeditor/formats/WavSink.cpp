#include "audioeditor/formats/WavSink.h"

#include "audioeditor/formats/WavMarkers.h"
#include "platform/gui/core/FileIO.h"

#include <QByteArray>
#include <QIODevice>

namespace audioeditor {

namespace {
constexpr std::int64_t kMostBytes = 0xFFFFFFF0LL;
} // namespace

void WavSink::checkSize(std::int64_t dataBytes)
{
    if (dataBytes > kMostBytes)
        fail(cannotWrite(QStringLiteral("a WAV file holds at most 4 GB")));
}

void WavSink::begin(QIODevice& out)
{
    FOut = &out;
    FHeader.emplace(format());
    put(out, FHeader->bytes());
}

void WavSink::putSamples(const char* bytes, std::int64_t size)
{
    if (!gui::writeAll(*FOut, bytes, size))
        fail(writeFailed(*FOut));
    FDataBytes += size;
}

void WavSink::finish()
{
    checkSize(FDataBytes);
    const QByteArray after = trailer(FDataBytes);
    put(*FOut, after);
    FHeader->setSizes(FDataBytes, after.size());
    if (!FHeader->patch(*FOut))
        fail(writeFailed(*FOut));
}

QByteArray WavSink::header(std::int64_t dataBytes) const
{
    checkSize(dataBytes);
    riff::WaveHeader bytes(format());
    bytes.setSizes(dataBytes, trailer(dataBytes).size());
    return bytes.bytes();
}

QByteArray WavSink::trailer(std::int64_t dataBytes) const
{
    QByteArray bytes;
    if (dataBytes % 2)
        bytes.append('\0');
    if (!markers.empty()) {
        bytes.append(cueChunk(markers));
        bytes.append(adtlListChunk(markers));
    }
    return bytes;
}

} // namespace audioeditor
