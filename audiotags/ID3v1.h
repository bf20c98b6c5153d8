#pragma once
// The 128-byte ID3v1 tag at the end of an MPEG file, with the Lyrics3 v2 block before it.
#include "audiotags/TagFile.h"

#include <QString>

#include <array>
#include <cstdint>
#include <optional>

namespace audiotags {

constexpr int MAX_MUSIC_GENRES = 148;
constexpr std::uint8_t NO_GENRE = 255;
// The published ID3v1 genre names, 0..147.
extern const std::array<const char*, MAX_MUSIC_GENRES> MusicGenre;
QString GenreName(int genreId);  // empty outside 0..147

class TID3v1 final {
public:
    explicit TID3v1(TReaderProfile profile = rpEditor) : FProfile(profile) {}

    bool Exists() const { return FExists; }
    std::uint8_t VersionID() const { return FVersionID; }
    QString Title() const { return FExtTitle.isEmpty() ? FTitle : FExtTitle; }
    QString Artist() const { return FExtArtist.isEmpty() ? FArtist : FExtArtist; }
    QString Album() const { return FExtAlbum.isEmpty() ? FAlbum : FExtAlbum; }
    QString Comment() const { return FExtComment.isEmpty() ? FComment : FExtComment; }
    QString Year() const { return FYear; }
    std::uint8_t Track() const { return FTrack; }
    std::uint8_t GenreID() const { return FGenreID; }
    QString Genre() const { return GenreName(FGenreID); }
    bool LyricsExists() const { return FLyricsExists; }
    std::int32_t LyricsSize() const { return FLyricsSize; }
    QString ExtTitle() const { return FExtTitle; }
    QString ExtArtist() const { return FExtArtist; }
    QString ExtAlbum() const { return FExtAlbum; }
    QString ExtComment() const { return FExtComment; }
    QString Author() const { return FAuthor; }
    QString Lyrics() const { return FLyrics; }
    QString Image() const { return FImage; }

    void SetTitle(const QString& value) { setText(value, FTitle, FExtTitle); }
    void SetArtist(const QString& value) { setText(value, FArtist, FExtArtist); }
    void SetAlbum(const QString& value) { setText(value, FAlbum, FExtAlbum); }
    void SetComment(const QString& value) { setText(value, FComment, FExtComment); }
    void SetYear(const QString& value);
    void SetTrack(std::uint8_t value) { FTrack = value; }
    void SetGenreID(std::uint8_t value) { FGenreID = value; }
    void SetAuthor(const QString& value) { FAuthor = value; }
    void SetLyrics(const QString& value) { FLyrics = value; }
    void SetImage(const QString& value) { FImage = value; }

    // ID3v1 tag plus Lyrics3 block, in bytes at the end of the file.
    std::int64_t TotalTagSize() const;

    void ResetData();
    // A Lyrics3 block that would start before dataStart (the end of an ID3v2 tag) is no block.
    bool LoadTagFile(const QString& fileName, std::int64_t dataStart = 0);
    bool LoadTagFile(TagFile& file, std::int64_t dataStart = 0);  // from a file the caller opened
    bool WriteTagFile(const QString& fileName);
    bool StripTagFile(const QString& fileName, bool keepID3v1 = false);

    // What writing or stripping the tag would make of the end of a file, for an update that
    // rewrites the file once for both tags (UpdateTagsFile): the old trailer's length there and
    // the bytes that replace it. Nothing when the file cannot be read.
    struct TrailerChange {
        std::int64_t fileSize = 0;
        std::int64_t oldLength = 0;
        QByteArray trailer;
        bool tag = false;             // an ID3v1 tag at the end afterwards
        std::int32_t lyricsSize = 0;  // the Lyrics3 block's size field afterwards
    };
    std::optional<TrailerChange> PlanWrite(const QString& fileName) const;
    std::optional<TrailerChange> PlanStrip(const QString& fileName, bool keepID3v1 = false) const;
    // The fields once change is in the file.
    void Applied(const TrailerChange& change);

    // The bytes WriteTagFile appends: the Lyrics3 block (when one is due) and the tag.
    QByteArray BuildTrailer(bool withLyrics) const;

private:
    void setText(const QString& value, QString& shortField, QString& extField);
    bool readTag(TagFile& file, bool takeFields, std::int64_t dataStart = 0);
    void readLyricsFields(const QByteArray& block);
    QByteArray buildLyrics() const;
    QByteArray buildTag() const;
    std::optional<TrailerChange> plan(const QString& fileName, const QByteArray& trailer, bool tag,
                                      std::int32_t lyricsSize) const;
    bool apply(const QString& fileName, const TrailerChange& change);

    TReaderProfile FProfile;
    bool FExists = false;
    std::uint8_t FVersionID = 1;
    QString FTitle, FArtist, FAlbum, FComment, FYear;
    std::uint8_t FTrack = 0;
    std::uint8_t FGenreID = NO_GENRE;
    bool FLyricsExists = false;
    std::int32_t FLyricsSize = 0;
    QString FExtTitle, FExtArtist, FExtAlbum, FExtComment, FAuthor, FLyrics, FImage;
};

} // namespace audiotags
