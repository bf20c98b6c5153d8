#pragma once
// The ID3v2 tag at the start of an MPEG file: read in versions 2.2, 2.3 and 2.4, written as 2.3.
#include "audiotags/TagFile.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace audiotags {

constexpr int ID3V2_FRAME_COUNT = 17;

// A frame the writer does not make from the fields, kept in its ID3v2.3 form.
struct TID3v2Frame {
    QByteArray ID;            // four characters
    std::uint16_t Flags = 0;  // the two ID3v2.3 flag bytes
    QByteArray Data;          // the frame's content as it goes into an ID3v2.3 tag
};

class TID3v2 final {
public:
    explicit TID3v2(TReaderProfile profile = rpEditor) : FProfile(profile) {}

    bool Exists() const { return FExists; }
    std::uint8_t VersionID() const { return FVersionID; }
    std::int64_t Size() const { return FSize; }
    QString Title() const { return FTitle; }
    QString Artist() const { return FArtist; }
    QString Album() const { return FAlbum; }
    std::uint16_t Track() const { return FTrack; }
    QString TrackString() const { return FTrackString; }
    QString Year() const { return FYear; }
    QString Genre() const { return FGenre; }
    QString Comment() const { return FComment; }
    QString Composer() const { return FComposer; }
    QString Encoder() const { return FEncoder; }
    QString Copyright() const { return FCopyright; }
    QString Language() const { return FLanguage; }
    QString Link() const { return FLink; }
    QString SizeText() const { return FSizeText; }
    QString OrigArtist() const { return FOrigArtist; }

    void SetTitle(const QString& v) { FTitle = TrimCtl(v); }
    void SetArtist(const QString& v) { FArtist = TrimCtl(v); }
    void SetAlbum(const QString& v) { FAlbum = TrimCtl(v); }
    void SetTrack(std::uint16_t v) { FTrack = v; }
    void SetYear(const QString& v) { FYear = TrimCtl(v); }
    void SetGenre(const QString& v) { FGenre = TrimCtl(v); }
    void SetComment(const QString& v) { FComment = TrimCtl(v); }
    void SetComposer(const QString& v) { FComposer = TrimCtl(v); }
    void SetEncoder(const QString& v) { FEncoder = TrimCtl(v); }
    void SetCopyright(const QString& v) { FCopyright = TrimCtl(v); }
    void SetLanguage(const QString& v) { FLanguage = TrimCtl(v); }
    void SetLink(const QString& v) { FLink = TrimCtl(v); }
    void SetOrigArtist(const QString& v) { FOrigArtist = TrimCtl(v); }

    // Frames carried over unchanged by WriteTagFile, in the order they were read.
    const std::vector<TID3v2Frame>& OtherFrames() const { return FOtherFrames; }

    void ResetData();
    bool LoadTagFile(const QString& fileName);
    bool LoadTagFile(TagFile& file);  // from a file the caller already opened
    bool WriteTagFile(const QString& fileName);
    bool StripTagFile(const QString& fileName);

    // What writing or stripping the tag would make of the start of a file, for an update that
    // rewrites the file once for both tags (UpdateTagsFile): the old tag's size there and the
    // bytes that replace it, and whether they fit in its place. Nothing when the file cannot be
    // read, a tag there cannot be trusted, or there is no tag to strip.
    struct HeadChange {
        std::int64_t oldSize = 0;
        QByteArray head;
        bool inPlace = false;
    };
    std::optional<HeadChange> PlanWrite(const QString& fileName) const;
    std::optional<HeadChange> PlanStrip(const QString& fileName) const;
    // The fields once change is in the file.
    void Applied(const HeadChange& change);

    // The ID3v2.3 tag the writer makes, padded to paddedSize when that is larger.
    QByteArray BuildTag(std::int64_t paddedSize) const;

private:
    struct Chosen {  // the frame a field was read from, when several could be
        bool found = false;
        QByteArray language;
        QByteArray description;  // raw, as stored after the encoding byte (and language)
        std::uint8_t encoding = 0;
    };
    void parseBody(const QByteArray& body, std::uint8_t flags);
    void setFields(const std::array<QByteArray, ID3V2_FRAME_COUNT>& frameText);  // parseBody's last phase
    void offerFrame(const QByteArray& id, const QByteArray& content, bool readable, std::uint16_t v23Flags);
    QByteArray buildFrames() const;

    TReaderProfile FProfile;
    bool FExists = false;
    std::uint8_t FVersionID = 0;
    std::int64_t FSize = 0;
    QString FTitle, FArtist, FAlbum;
    std::uint16_t FTrack = 0;
    // TCON as stored and the genre parsed from it: written back as stored while the genre is unchanged.
    QString FGenreStored, FGenreParsed;
    QString FTrackString, FYear, FGenre, FComment, FComposer, FEncoder, FCopyright, FLanguage, FLink, FSizeText,
        FOrigArtist;
    std::vector<TID3v2Frame> FOtherFrames;
    Chosen FCommentFrame, FLinkFrame;
};

// The whole tag size from a 10-byte header (header and footer included); 0 when the size
// bytes are not sync-safe or the tag would end past fileSize.
std::int64_t ID3v2TagSize(const QByteArray& header, std::int64_t fileSize);

namespace id3v2 {
// Text of a frame's content (encoding byte first) in any of the four encodings, trimmed.
QString DecodeFrameText(const QByteArray& content);
QString ParseFrameGenre(const QString& text);
QString ParseCommentFrame(const QByteArray& content, bool withLanguage);
QByteArray Unsynchronise(const QByteArray& bytes);
QByteArray Deunsynchronise(const QByteArray& bytes);
} // namespace id3v2

} // namespace audiotags
