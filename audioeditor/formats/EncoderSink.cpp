#include "audioeditor/formats/EncoderSink.h"

#include "platform/gui/core/FileIO.h"
#include "platform/gui/core/Result.h"

#include <QIODevice>

namespace audioeditor {

void EncoderSink::fail(const QString& text) { throw gui::Exception(text); }

QString EncoderSink::cannotWrite(const QString& reason) { return QStringLiteral("Cannot write the file: %1").arg(reason); }

QString EncoderSink::writeFailed(const QIODevice& out) { return cannotWrite(gui::writeFailure(out)); }

QString EncoderSink::encoderFailed(const QIODevice* out, const QString& reason)
{
    const QString full = out ? gui::diskFullText(*out) : QString();
    return cannotWrite(full.isEmpty() ? reason : full);
}

void EncoderSink::put(QIODevice& out, const QByteArray& bytes)
{
    if (!gui::writeAll(out, bytes))
        fail(writeFailed(out));
}

void EncoderSink::seekTo(QIODevice& out, std::int64_t pos)
{
    if (!out.seek(pos))
        fail(writeFailed(out));
}

} // namespace audioeditor
