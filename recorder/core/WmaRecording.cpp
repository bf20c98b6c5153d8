#include "recorder/core/WmaRecording.h"

#include <QCoreApplication>

namespace recorder {

namespace {

QString tr(const char* text) { return QCoreApplication::translate("recorder::TWmaRecordWriter", text); }

// The same address the about box links to.
const QString kMakerAddress = QStringLiteral("https://mureld.example.org/");

} // namespace

const std::vector<std::pair<QString, QString>>& WmaAttributes()
{
    static const QString name = QStringLiteral("Miravel Recorder XP");
    static const std::vector<std::pair<QString, QString>> attributes = {
        {QStringLiteral("Title"), name},
        {QStringLiteral("Author"), name},
        {QStringLiteral("Description"), QStringLiteral("Made by Miravel Recorder XP")},
        {QStringLiteral("Copyright"), name},
        {QStringLiteral("WM/AlbumTitle"), name},
        {QStringLiteral("WM/PromotionURL"), kMakerAddress},
        {QStringLiteral("WM/AlbumCoverURL"), kMakerAddress},
        {QStringLiteral("WM/Genre"), QStringLiteral("pop")},
        {QStringLiteral("WM/Year"), QStringLiteral("2003")},
    };
    return attributes;
}

audio::DWORD WmaEncoderRate(const TWmaSettings& wma) { return audio::DWORD(wma.bit); }

TWmaRecordWriter::~TWmaRecordWriter()
{
    if (FWmaEncoder)
        audio::BASS_WMA_EncodeClose(FWmaEncoder);
}

bool TWmaRecordWriter::Open(const QString& path)
{
    FWmaEncoder = audio::BASS_WMA_EncodeOpenFile(audio::DWORD(WmaRate(FWma)), audio::DWORD(WmaChannels(FWma)),
                                                 audio::kWmaEncodeTags, WmaEncoderRate(FWma), path);
    // Checked before any attribute goes to it.
    if (!FWmaEncoder) {
        FError = tr("Couldn't open the WMA encoder for this file and these settings.");
        const QString reason = audio::lastErrorText();
        if (!reason.isEmpty())
            FError += u'\n' + reason;
        return false;
    }
    SetWmaTags();
    return true;
}

void TWmaRecordWriter::SetWmaTags()
{
    for (const auto& [tag, text] : WmaAttributes())
        audio::BASS_WMA_EncodeSetTag(FWmaEncoder, tag, text);
    audio::BASS_WMA_EncodeSetTag(FWmaEncoder, QString(), QString());
}

TPcmFormat TWmaRecordWriter::Target() const { return PcmFormat(16, WmaRate(FWma), WmaChannels(FWma)); }

bool TWmaRecordWriter::Write(const std::uint8_t* data, std::int64_t length) noexcept
{
    if (FFailed || !FWmaEncoder)
        return false;
    if (audio::BASS_WMA_EncodeWrite(FWmaEncoder, data, audio::DWORD(length)))
        return true;
    FFailed = true;
    FError = tr("Couldn't write the recording: %1").arg(audio::lastErrorText());
    return false;
}

bool TWmaRecordWriter::Close()
{
    if (!FWmaEncoder)
        return !FFailed;
    const bool closed = audio::BASS_WMA_EncodeClose(FWmaEncoder);
    FWmaEncoder = 0;
    if (!closed && !FFailed) {
        FFailed = true;
        FError = tr("Couldn't write the recording: %1").arg(audio::lastErrorText());
    }
    return !FFailed;
}

TWmaDialogState WmaDialogLoad(const TWmaSettings& stored, const QStringList& qualityItems)
{
    TWmaDialogState d;
    d.vbr = stored.vbr;
    d.qualityEnabled = stored.vbr;
    d.rateIndex = stored.rate;
    d.channelIndex = stored.channel;
    d.bitItems = {QString::number(stored.bit / 1000)};
    d.bitIndex = 0;
    d.qualityItems = qualityItems;
    d.qualityIndex = -1;
    for (int i = 0; i < qualityItems.size(); ++i)
        if (qualityItems[i].toInt() == stored.quality) {
            d.qualityIndex = i;
            break;
        }
    return d;
}

void WmaTakeOver(TWmaSettings& inForce, const TWmaDialogState& d, bool listValid, bool apply)
{
    if (!listValid)
        return;
    // A list without a selection leaves its own figure as it is.
    const auto selected = [](const QStringList& items, int index) { return index >= 0 && index < items.size(); };
    if (d.rateIndex >= 0)
        inForce.rate = d.rateIndex;
    if (selected(d.bitItems, d.bitIndex))
        inForce.bit = d.bitItems[d.bitIndex].toInt() * 1000;
    if (d.channelIndex >= 0)
        inForce.channel = d.channelIndex;
    inForce.vbr = d.vbr;
    if ((!apply || d.vbr) && selected(d.qualityItems, d.qualityIndex))
        inForce.quality = d.qualityItems[d.qualityIndex].toInt();
}

std::optional<QStringList> WmaOfferedItems(int rateIndex, int channelIndex, bool vbr)
{
    const int rate = lists::number(lists::wmaRates(), rateIndex);
    const std::vector<audio::DWORD> offered = audio::BASS_WMA_EncodeGetRates(
        audio::DWORD(rate), audio::DWORD(channelIndex + 1), vbr ? audio::kWmaRatesVbr : 0);
    if (offered.empty())
        return std::nullopt;
    QStringList items;
    for (audio::DWORD v : offered) {
        if (v == 0)
            break;
        items << QString::number(vbr ? v : v / 1000);
    }
    return items;
}

} // namespace recorder
