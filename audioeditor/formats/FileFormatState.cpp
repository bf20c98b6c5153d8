#include "audioeditor/formats/FileFormatState.h"

#include "platform/gui/core/Result.h"

#include <QFile>
#include <QFileInfo>

#include <sndfile.h>

#include <memory>

namespace audioeditor {

void FileFormatState::SetRaw(std::int32_t codec, std::int32_t rate, std::int32_t channels, std::int32_t bits)
{
    use(SaveFormat::Raw(codec, rate, channels, bits));
    FImport.rawCodec = codec;
    FImport.rawRate = rate;
    FImport.rawChannels = channels;
    FImport.rawBits = bits;
}

void FileFormatState::SetVox(std::int32_t rate)
{
    use(SaveFormat::Vox(rate));
    FImport.voxRate = rate;
}

bool FileFormatState::CheckMp2(std::int32_t rate, std::int32_t kbps, std::int32_t mode)
{
    QString why;
    if (SaveFormat::Mp2Accepted(rate, kbps, mode, &why))
        return true;
    use(SaveFormat::Unusable(why));
    return false;
}

bool FileFormatState::CheckOgg(std::int32_t rate, std::int32_t channels, std::int32_t nominal, std::int32_t minimum,
                               std::int32_t maximum)
{
    QString why;
    if (SaveFormat::OggAccepted(rate, channels, nominal, minimum, maximum, &why))
        return true;
    use(SaveFormat::Unusable(why));
    return false;
}

bool isHeaderlessName(const QString& path)
{
    const QString ext = QFileInfo(path).suffix().toLower();
    return ext == QLatin1String("vox") || ext == QLatin1String("raw") || ext == QLatin1String("pcm") ||
           ext == QLatin1String("gsm");
}

DecodedAudio readHeaderless(const QString& path, const ImportSettings& s)
{
    const QString ext = QFileInfo(path).suffix().toLower();
    SF_INFO info{};
    if (ext == QLatin1String("vox")) {
        info.format = SF_FORMAT_RAW | SF_FORMAT_VOX_ADPCM;
        info.samplerate = s.voxRate;
        info.channels = 1;
    } else if (ext == QLatin1String("gsm")) {
        info.format = SF_FORMAT_RAW | SF_FORMAT_GSM610;
        info.samplerate = 8000;
        info.channels = 1;
    } else {
        info.samplerate = s.rawRate;
        info.channels = s.rawChannels;
        switch (s.rawCodec) {
        case rcPcm:
            info.format = SF_FORMAT_RAW | SF_ENDIAN_LITTLE |
                          (s.rawBits == 8 ? SF_FORMAT_PCM_U8 : s.rawBits == 24 ? SF_FORMAT_PCM_24
                                                             : s.rawBits == 32 ? SF_FORMAT_PCM_32
                                                                               : SF_FORMAT_PCM_16);
            break;
        case rcALaw: info.format = SF_FORMAT_RAW | SF_FORMAT_ALAW; break;
        case rcULaw: info.format = SF_FORMAT_RAW | SF_FORMAT_ULAW; break;
        case rcGsm: info.format = SF_FORMAT_RAW | SF_FORMAT_GSM610; break;
        default:
            throw gui::Exception(QStringLiteral("Headerless ADPCM cannot be opened: choose 16-bit PCM, A-law or u-law"));
        }
    }
    const QByteArray name = QFile::encodeName(path);
    std::unique_ptr<SNDFILE, int (*)(SNDFILE*)> file(sf_open(name.constData(), SFM_READ, &info), &sf_close);
    if (!file)
        throw gui::Exception(QStringLiteral("Cannot open %1: %2").arg(path, QString::fromUtf8(sf_strerror(nullptr))));
    DecodedAudio audio;
    audio.rate = info.samplerate;
    audio.channels = info.channels;
    std::vector<float> block(std::size_t(65536) * std::size_t(info.channels));
    for (;;) {
        const sf_count_t got = sf_readf_float(file.get(), block.data(), 65536);
        if (got <= 0)
            break;
        audio.frames.insert(audio.frames.end(), block.begin(), block.begin() + got * info.channels);
    }
    if (sf_error(file.get()) != SF_ERR_NO_ERROR)
        throw gui::Exception(QStringLiteral("Cannot read %1: %2").arg(path, QString::fromUtf8(sf_strerror(file.get()))));
    return audio;
}

} // namespace audioeditor
