#pragma once
// Ogg Vorbis: stream parameters and comments, and a rewrite of the comment header.
#include "audiotags/TagFile.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace audiotags {

extern const std::array<const char*, 3> VORBIS_MODE;  // channel names by count 0..2

namespace ogg {
// The page checksum of RFC 3533 (polynomial 0x04C11DB7, not reflected, initial 0).
std::uint32_t PageChecksum(const QByteArray& page);
// Lacing values for one packet of the given length.
QByteArray Lacing(std::int64_t packetLength);
} // namespace ogg

class TOggVorbis final {
public:
    explicit TOggVorbis(TReaderProfile profile = rpEditor) : FProfile(profile) {}

    std::int64_t FileSize() const { return FFileSize; }
    std::uint8_t Channels() const { return FChannels; }
    std::int32_t SampleRate() const { return FSampleRate; }
    std::uint16_t BitRateNominal() const { return FBitRateNominal; }
    std::int64_t Samples() const { return FSamples; }
    std::int64_t ID3v2Size() const { return FID3v2Size; }
    QString Title() const { return FTitle; }
    QString Artist() const { return FArtist; }
    QString Album() const { return FAlbum; }
    std::uint16_t Track() const { return FTrack; }
    QString Date() const { return FDate; }
    QString Genre() const { return FGenre; }
    QString Comment() const { return FComment; }
    QString Vendor() const { return FVendor; }
    std::uint8_t StreamVersion() const { return FStreamVersion; }
    std::uint32_t SerialNumber() const { return FSerialNumber; }
    // Comments of other names, "NAME=value" each, separated by a zero character.
    QString ExtraTags() const { return FExtraTags; }
    QString ChannelModeName() const;

    void SetTitle(const QString& v) { FTitle = v; }
    void SetArtist(const QString& v) { FArtist = v; }
    void SetAlbum(const QString& v) { FAlbum = v; }
    void SetTrack(std::uint16_t v) { FTrack = v; }
    void SetDate(const QString& v) { FDate = v; }
    void SetGenre(const QString& v) { FGenre = v; }
    void SetComment(const QString& v) { FComment = v; }
    void SetExtraTags(const QString& v) { FExtraTags = v; }

    bool LoadStreamFile(const QString& fileName);
    double Duration() const;
    std::uint16_t BitRate() const;
    bool IsValidStream() const;
    bool WriteCommentFile(const QString& fileName);

    // The comment packet WriteCommentFile writes (framing byte included).
    QByteArray BuildCommentPacket() const;

private:
    void resetData();

    TReaderProfile FProfile;
    std::int64_t FFileSize = 0;
    std::uint8_t FChannels = 0;
    std::int32_t FSampleRate = 0;
    std::uint16_t FBitRateNominal = 0;
    std::int64_t FSamples = 0;
    std::int64_t FID3v2Size = 0;
    QString FTitle, FArtist, FAlbum;
    std::uint16_t FTrack = 0;
    QString FTrackText, FDate, FGenre, FComment, FVendor;
    std::uint8_t FStreamVersion = 0;
    std::uint32_t FSerialNumber = 0;
    QString FExtraTags;
    // What the writer needs from the last read.
    QByteArray FVendorBytes;
    QByteArray FPacketTail;  // bytes after the last comment (the framing byte)
    QString FPerformer, FDescription;
    bool FArtistFromPerformer = false, FCommentFromDescription = false;
};

} // namespace audiotags
