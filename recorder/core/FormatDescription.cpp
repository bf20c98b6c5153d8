#include "recorder/core/FormatDescription.h"

namespace recorder {

QString FormatDescription(int format, const TOptionSettings& o, const TWmaSettings& w)
{
    using namespace lists;
    switch (format) {
    case rfWav:
        return QStringLiteral("WAV, ") + item(wavBits(), o.wavbit) + QStringLiteral("bit ") +
               item(wavRates(), o.wavhz) + QStringLiteral("Hz ") + item(wavModes(), o.wavchannel);
    case rfMp3: {
        const QString rate = item(mp3Rates(), o.mp3rate);
        switch (o.encodemode) {
        case 0:
            return QStringLiteral("MP3 CBR:") + item(mp3Bits(), o.mp3bit) + QLatin1Char(' ') + rate;
        case 1:
            return QStringLiteral("MP3 ABR:") + item(mp3Bits(), o.mp3bit) + QLatin1Char(' ') + rate;
        case 2:
            return QStringLiteral("MP3 VBR:Quality:") + QString::number(o.mp3vbrquality) + QLatin1Char(' ') + rate;
        case 3:
            return QStringLiteral("MP3 Preset:") + item(presetNames(), o.mp3preset) + QLatin1Char(' ') + rate;
        default:
            break;
        }
        break;
    }
    case rfWma:
        if (w.vbr)
            return QStringLiteral("WMA VBR,") + QString::number(WmaRate(w)) + QStringLiteral("Hz") +
                   QLatin1Char(' ') + QStringLiteral("Quality:") + QString::number(w.quality);
        return QStringLiteral("WMA,") + QString::number(w.bit / 1000) + QStringLiteral("kbit/s ") +
               QString::number(WmaRate(w)) + QStringLiteral("Hz") + QLatin1Char(' ') +
               item(wmaChannels(), w.channel);
    case rfOgg:
        return QStringLiteral("OGG,") + item(oggBits(), o.oggbit) + QStringLiteral("kbit/s ") +
               item(oggRates(), o.oggrate) + QStringLiteral("Hz") + QLatin1Char(' ') + item(oggModes(), o.oggchannel);
    default:
        break;
    }
    return QStringLiteral("MP3,128kbit/s 44100Hz Stereo");
}

} // namespace recorder
