#include "audiotags/WMAfile.h"

#include "platform/asf/AsfHeader.h"
#include "platform/gui/core/ByteView.h"
#include "platform/gui/core/FileIO.h"

#include <QFile>

namespace audiotags {

const std::array<const char*, 7> WMA_MODE = {"Unknown", "Mono", "Stereo", "3Ch", "4Ch", "5Ch", "5.1Ch"};

namespace {

// A length-prefixed text: at most 250 units are kept, the rest of the field is skipped.
QString fieldString(const gui::ByteView& v, std::int64_t offset, std::int64_t length)
{
    const std::int64_t units = std::min<std::int64_t>(length / 2, 250);
    const QByteArray bytes = v.clipped(offset, units * 2).toByteArray();
    QString out;
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
        out.append(QChar(static_cast<char16_t>(static_cast<std::uint8_t>(bytes[i]) |
                                               static_cast<std::uint8_t>(bytes[i + 1]) << 8)));
    return out;
}

// Numeric descriptors read as their decimal text.
QString numberText(const gui::ByteView& v, std::int64_t offset, int type, std::int64_t length)
{
    switch (type) {
    case 2: return v.u32le(offset).value_or(0) ? QStringLiteral("1") : QStringLiteral("0");
    case 3: return length >= 4 ? QString::number(v.u32le(offset).value_or(0)) : QString();
    case 4: return length >= 8 ? QString::number(v.u64le(offset).value_or(0)) : QString();
    case 5: return length >= 2 ? QString::number(v.u16le(offset).value_or(0)) : QString();
    default: return {};
    }
}

} // namespace

QString TWMAfile::ChannelModeName() const
{
    return FChannels < WMA_MODE.size() ? QString::fromLatin1(WMA_MODE[FChannels]) : QString();
}

bool TWMAfile::LoadStreamFile(const QString& fileName)
{
    *this = TWMAfile(FProfile);
    QFile file;
    if (!gui::openRegularFile(file, fileName))
        return false;
    const QByteArray guid = file.read(16);
    if (guid.size() < 16 || asf::Guid::fromBytes(guid) != asf::guids::Header)
        return true;
    file.close();
    std::int64_t fileSize = 0;
    const std::optional<asf::Header> header = asf::readHeader(fileName, &fileSize);
    if (!header)
        return false;

    std::int64_t channels = 0, sampleRate = 0;
    double playSeconds = 0;
    bool audioSeen = false;
    QString title, artist, album, track, year, genre, comment;
    for (const asf::Object& o : header->children) {
        const gui::ByteView v(o.bytes);
        if (o.guid == asf::guids::FileProperties) {
            FMaxBitRate = v.u32le(100).value_or(0);
            // Play duration (100 ns units) includes the preroll (ms); a broadcast file has none.
            const std::uint64_t play = v.u64le(64).value_or(0);
            const std::uint64_t preroll = v.u64le(80).value_or(0);
            const bool broadcast = (v.u32le(88).value_or(1) & 1) != 0;
            if (!broadcast && play > preroll * 10000)
                playSeconds = double(play - preroll * 10000) / 1e7;
        } else if (o.guid == asf::guids::StreamProperties && !audioSeen &&
                   asf::Guid::fromBytes(o.bytes, 24) == asf::guids::AudioMedia) {
            audioSeen = true;  // the first audio stream; video and later streams are not it
            channels = v.u16le(80).value_or(0);
            sampleRate = v.u32le(82).value_or(0);
            FByteRate = v.u32le(86).value_or(0);
        } else if (o.guid == asf::guids::ContentDescription) {
            std::int64_t pos = 34;
            for (int i = 0; i < 5; ++i) {
                const std::int64_t length = v.u16le(24 + 2 * i).value_or(0);
                const QString text = length ? fieldString(v, pos, length) : QString();
                pos += length;
                if (i == 0 && length)
                    title = text;
                else if (i == 1 && length)
                    artist = text;
                else if (i == 3 && length)
                    comment = text;
            }
        } else if (o.guid == asf::guids::ExtendedContentDescription) {
            const int count = v.u16le(24).value_or(0);
            std::int64_t pos = 26;
            for (int i = 0; i < count; ++i) {
                const std::optional<std::uint16_t> nameLength = v.u16le(pos);
                if (!nameLength || !v.has(pos + 2, *nameLength + 4))
                    break;
                const QString name = TrimCtl(fieldString(v, pos + 2, *nameLength)).toUpper();
                pos += 2 + *nameLength;
                const int type = *v.u16le(pos);
                const std::int64_t length = *v.u16le(pos + 2);
                if (!v.has(pos + 4, length))
                    break;
                const QString value = type == 0 ? fieldString(v, pos + 4, length) : numberText(v, pos + 4, type, length);
                pos += 4 + length;
                if (type != 0 && value.isEmpty())
                    continue;
                if (name == QLatin1String("WM/TITLE"))
                    title = value;
                else if (name == QLatin1String("WM/AUTHOR"))
                    artist = value;
                else if (name == QLatin1String("WM/ALBUMTITLE"))
                    album = value;
                else if (name == QLatin1String("WM/TRACK"))
                    track = value;
                else if (name == QLatin1String("WM/YEAR"))
                    year = value;
                else if (name == QLatin1String("WM/GENRE"))
                    genre = value;
                else if (name == QLatin1String("WM/DESCRIPTION"))
                    comment = value;
            }
        }
    }

    const bool editor = FProfile == rpEditor;
    const bool valid = FMaxBitRate > 0 && (!editor || FMaxBitRate < 320000) && channels >= 1 && channels <= 6 &&
                       sampleRate >= 8000 && sampleRate <= 96000 && FByteRate > 0 && (!editor || FByteRate < 40000);
    if (!valid)
        return true;
    FValid = true;
    FFileSize = fileSize;
    FChannels = static_cast<std::uint16_t>(channels);
    FSampleRate = static_cast<std::int32_t>(sampleRate);
    // Without a play duration: estimated from the size at the header's maximum bit rate.
    FDuration = playSeconds > 0 ? playSeconds : static_cast<double>(FFileSize) * 8 / FMaxBitRate;
    FBitRate = static_cast<std::int32_t>(FByteRate * 8 / 1000);
    FTitle = TrimCtl(title);
    FArtist = TrimCtl(artist);
    FAlbum = TrimCtl(album);
    FYear = TrimCtl(year);
    FGenre = TrimCtl(genre);
    FComment = TrimCtl(comment);
    bool ok = false;
    FTrack = TrimCtl(track).toInt(&ok);
    if (!ok)
        FTrack = 0;
    return true;
}

} // namespace audiotags
