#include "recorder/core/RecordingInfo.h"

#include "audiotags/MPEGaudio.h"
#include "audiotags/OggVorbis.h"
#include "audiotags/WMAfile.h"
#include "recorder/core/RecorderSettings.h"
#include "recorder/core/RuleName.h"
#include "recorder/core/WavHeaderReader.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace recorder {

namespace {
// About 31700 years.
constexpr double kLongestDuration = 1e12;

QString describe(int rate, const QString& middle, const QString& channels)
{
    return QString::number(rate) + QStringLiteral(" Hz") + QLatin1Char(' ') + middle + QLatin1Char(' ') + channels;
}
} // namespace

int FormatOfExtension(const QString& path)
{
    const QString ext = ExtensionOf(path).toLower().left(4);
    return int(lists::formatExtensions().indexOf(ext));
}

TRecordingInfo ReadRecordingInfo(const QString& path)
{
    TRecordingInfo r;
    r.format = FormatOfExtension(path);
    r.type = lists::item(lists::formatNames(), r.format);
    r.size = QFileInfo(path).size();
    switch (r.format) {
    case rfWav: {
        TWAVfile wav;
        r.valid = wav.LoadWavFile(path) && wav.Valid;
        r.duration = wav.Duration();
        r.info = describe(wav.SampleRate, QString::number(wav.BitsPerSample) + QStringLiteral(" bit"),
                          wav.ChannelModeName());
        break;
    }
    case rfMp3: {
        audiotags::TMPEGaudio mpeg(audiotags::rpRecorder);
        r.valid = mpeg.LoadStreamFile(path) && mpeg.IsValidStream();
        r.duration = mpeg.Duration();
        r.info = describe(mpeg.SampleRate(), QString::number(mpeg.BitRate()) + QStringLiteral(" kbps"),
                          mpeg.ChannelModeName());
        break;
    }
    case rfWma: {
        audiotags::TWMAfile wma(audiotags::rpRecorder);
        r.valid = wma.LoadStreamFile(path) && wma.Valid();
        r.duration = wma.Duration();
        r.info = describe(wma.SampleRate(), QString::number(wma.BitRate()) + QStringLiteral(" kbps"),
                          wma.ChannelModeName());
        break;
    }
    case rfOgg: {
        audiotags::TOggVorbis ogg(audiotags::rpRecorder);
        r.valid = ogg.LoadStreamFile(path) && ogg.IsValidStream();
        r.duration = ogg.Duration();
        r.info = describe(ogg.SampleRate(), QString::number(ogg.BitRate()) + QStringLiteral(" kbps"),
                          ogg.ChannelModeName());
        break;
    }
    default:
        break;
    }
    // A damaged or hostile header can claim any length; keep it where a clock in
    // milliseconds still holds it.
    if (!std::isfinite(r.duration) || r.duration < 0)
        r.duration = 0;
    r.duration = std::min(r.duration, kLongestDuration);
    return r;
}

QString FileSizeText(std::int64_t size)
{
    if (size < 1025)
        return QString::number(size) + QStringLiteral("Bytes");
    if (size <= 1048576)
        return QString::number(size / 1024) + QStringLiteral("kB");
    return QString::number(static_cast<double>(size) / 1048576.0, 'g', 15).left(4) + QStringLiteral("MB");
}

} // namespace recorder
