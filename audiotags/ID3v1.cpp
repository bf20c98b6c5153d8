#include "audiotags/ID3v1.h"

#include "platform/gui/core/ByteView.h"
#include "platform/gui/core/Cp1252.h"

namespace audiotags {

const std::array<const char*, MAX_MUSIC_GENRES> MusicGenre = {
    "Blues", "Classic Rock", "Country", "Dance", "Disco", "Funk", "Grunge", "Hip-Hop", "Jazz", "Metal",
    "New Age", "Oldies", "Other", "Pop", "R&B", "Rap", "Reggae", "Rock", "Techno", "Industrial",
    "Alternative", "Ska", "Death Metal", "Pranks", "Soundtrack", "Euro-Techno", "Ambient", "Trip-Hop",
    "Vocal", "Jazz+Funk", "Fusion", "Trance", "Classical", "Instrumental", "Acid", "House", "Game",
    "Sound Clip", "Gospel", "Noise", "AlternRock", "Bass", "Soul", "Punk", "Space", "Meditative",
    "Instrumental Pop", "Instrumental Rock", "Ethnic", "Gothic", "Darkwave", "Techno-Industrial",
    "Electronic", "Pop-Folk", "Eurodance", "Dream", "Southern Rock", "Comedy", "Cult", "Gangsta",
    "Top 40", "Christian Rap", "Pop/Funk", "Jungle", "Native American", "Cabaret", "New Wave",
    "Psychadelic", "Rave", "Showtunes", "Trailer", "Lo-Fi", "Tribal", "Acid Punk", "Acid Jazz", "Polka",
    "Retro", "Musical", "Rock & Roll", "Hard Rock",
    // Winamp's extensions
    "Folk", "Folk-Rock", "National Folk", "Swing", "Fast Fusion", "Bebob", "Latin", "Revival", "Celtic",
    "Bluegrass", "Avantgarde", "Gothic Rock", "Progressive Rock", "Psychedelic Rock", "Symphonic Rock",
    "Slow Rock", "Big Band", "Chorus", "Easy Listening", "Acoustic", "Humour", "Speech", "Chanson", "Opera",
    "Chamber Music", "Sonata", "Symphony", "Booty Bass", "Primus", "Porn Groove", "Satire", "Slow Jam",
    "Club", "Tango", "Samba", "Folklore", "Ballad", "Power Ballad", "Rhythmic Soul", "Freestyle", "Duet",
    "Punk Rock", "Drum Solo", "A capella", "Euro-House", "Dance Hall", "Goa", "Drum & Bass", "Club-House",
    "Hardcore", "Terror", "Indie", "BritPop", "Afro-Punk", "Polsk Punk", "Beat", "Christian Gangsta Rap",
    "Heavy Metal", "Black Metal", "Crossover", "Contemporary Christian", "Christian Rock", "Merengue", "Salsa",
    "Thrash Metal", "Anime", "JPop", "Synthpop"};

QString GenreName(int genreId)
{
    if (genreId < 0 || genreId >= MAX_MUSIC_GENRES)
        return {};
    return QString::fromLatin1(MusicGenre[static_cast<std::size_t>(genreId)]);
}

namespace {

constexpr int kTagSize = 128;
constexpr int kTrailerSize = 15;       // 6 size digits + "LYRICS200"
constexpr int kMaxFieldBytes = 99999;  // 5 length digits

// A fixed-width text field: cut at the first zero byte, trailing blanks and controls removed.
QString fieldText(const QByteArray& tag, int offset, int length)
{
    QByteArray raw = tag.mid(offset, length);
    const qsizetype nul = raw.indexOf('\0');
    if (nul >= 0)
        raw.truncate(nul);
    return TrimRightCtl(gui::fromCp1252(raw));
}

bool allDigits(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return false;
    for (char c : bytes)
        if (c < '0' || c > '9')
            return false;
    return true;
}

QByteArray digits(int value, int width)
{
    return QByteArray::number(value).rightJustified(width, '0');
}

QByteArray fixedText(const QString& text, int width)
{
    return gui::toCp1252(text).left(width);
}

} // namespace

void TID3v1::setText(const QString& value, QString& shortField, QString& extField)
{
    shortField = TrimRightCtl(value);
    if (shortField.size() >= 31)
        extField = shortField;
    else
        extField.clear();
}

void TID3v1::SetYear(const QString& value)
{
    FYear = TrimRightCtl(value).left(4);
}

std::int64_t TID3v1::TotalTagSize() const
{
    std::int64_t total = FExists ? kTagSize : 0;
    if (FLyricsSize > 0)
        total += FLyricsSize + kTrailerSize;
    return total;
}

void TID3v1::ResetData()
{
    *this = TID3v1(FProfile);
}

bool TID3v1::readTag(TagFile& file, bool takeFields, std::int64_t dataStart)
{
    const std::int64_t size = file.size();
    if (size >= kTagSize) {
        const std::optional<QByteArray> tag = file.readAt(size - kTagSize, kTagSize);
        if (!tag)
            return false;
        if (tag->startsWith("TAG")) {
            FExists = true;
            if (takeFields) {
                const auto b125 = static_cast<std::uint8_t>(tag->at(125));
                const auto b126 = static_cast<std::uint8_t>(tag->at(126));
                const bool v11 = (b125 == 0 && b126 != 0) || (b125 == ' ' && b126 != ' ');
                FVersionID = v11 ? 2 : 1;
                SetTitle(fieldText(*tag, 3, 30));
                SetArtist(fieldText(*tag, 33, 30));
                SetAlbum(fieldText(*tag, 63, 30));
                SetYear(fieldText(*tag, 93, 4));
                SetComment(fieldText(*tag, 97, v11 ? 28 : 30));
                if (v11)
                    FTrack = b126;
                FGenreID = static_cast<std::uint8_t>(tag->at(127));
            }
        }
    } else if (FProfile == rpRecorder) {
        return false;  // the recorder reads the last 128 bytes unconditionally
    }
    if (FProfile == rpRecorder)
        return true;

    const std::int64_t tagStart = size - (FExists ? kTagSize : 0);
    if (tagStart < kTrailerSize)
        return true;
    const std::optional<QByteArray> trailer = file.readAt(tagStart - kTrailerSize, kTrailerSize);
    if (!trailer)
        return false;
    if (!trailer->endsWith("LYRICS200") || !allDigits(trailer->left(6)))
        return true;
    const int lyricsSize = trailer->left(6).toInt();
    const std::int64_t blockStart = tagStart - kTrailerSize - lyricsSize;
    if (lyricsSize < 11 || blockStart < std::max<std::int64_t>(dataStart, 0))
        return true;  // a size that points before the file's data is no block
    const std::optional<QByteArray> block = file.readAt(blockStart, lyricsSize);
    if (!block)
        return false;
    if (!block->startsWith("LYRICSBEGIN"))
        return true;
    FLyricsExists = true;
    FLyricsSize = lyricsSize;
    if (takeFields)
        readLyricsFields(*block);
    return true;
}

void TID3v1::readLyricsFields(const QByteArray& block)
{
    const gui::ByteView view(block);
    std::int64_t pos = 11;
    while (view.has(pos, 8)) {
        const QByteArray id = view.bytes(pos, 3);
        const QByteArray lengthText = view.bytes(pos + 3, 5);
        if (!allDigits(lengthText))
            break;
        const int length = lengthText.toInt();
        if (!view.has(pos + 8, length))
            break;  // a field never runs past its block
        const QString value = gui::fromCp1252(view.bytes(pos + 8, length));
        pos += 8 + length;
        if (id == "IND")
            continue;
        if (id == "LYR") {
            QString lyrics = TrimCtl(value);
            lyrics.replace(QStringLiteral("\r"), QStringLiteral("\r\n"));
            lyrics.replace(QStringLiteral("\r\n\n"), QStringLiteral("\r\n"));
            FLyrics = lyrics;
        } else if (id == "INF") {
            SetComment(TrimCtl(value));
        } else if (id == "AUT") {
            FAuthor = TrimCtl(value);
        } else if (id == "EAL") {
            SetAlbum(TrimCtl(value));
        } else if (id == "EAR") {
            SetArtist(TrimCtl(value));
        } else if (id == "ETT") {
            SetTitle(TrimCtl(value));
        } else if (id == "IMG") {
            FImage = value;
        } else {
            break;
        }
    }
}

bool TID3v1::LoadTagFile(const QString& fileName, std::int64_t dataStart)
{
    TagFile file;
    if (!file.open(fileName)) {
        ResetData();
        return false;
    }
    return LoadTagFile(file, dataStart);
}

bool TID3v1::LoadTagFile(TagFile& file, std::int64_t dataStart)
{
    ResetData();
    return readTag(file, true, dataStart);
}

QByteArray TID3v1::buildLyrics() const
{
    if (FLyrics.isEmpty() && FAuthor.isEmpty() && FImage.isEmpty())
        return {};
    struct Field {
        const char* id;
        QByteArray value;
    };
    std::array<Field, 7> fields = {{{"EAL", gui::toCp1252(FExtAlbum)},
                                    {"EAR", gui::toCp1252(FExtArtist)},
                                    {"ETT", gui::toCp1252(FExtTitle)},
                                    {"INF", gui::toCp1252(FExtComment)},
                                    {"AUT", gui::toCp1252(FAuthor)},
                                    {"LYR", gui::toCp1252(FLyrics)},
                                    {"IMG", gui::toCp1252(FImage)}}};
    for (Field& f : fields) {
        if (TrimCtl(gui::fromCp1252(f.value)).isEmpty())
            f.value.clear();
        f.value.truncate(kMaxFieldBytes);
    }
    // Five length digits per field keep the block below its six size digits (7 x 99,999 + 21).
    QByteArray block = "LYRICSBEGIN";
    block += FLyrics.isEmpty() || fields[5].value.isEmpty() ? "IND0000200" : "IND0000210";
    for (const Field& f : fields) {
        if (f.value.isEmpty())
            continue;
        block += f.id;
        block += digits(static_cast<int>(f.value.size()), 5);
        block += f.value;
    }
    block += digits(static_cast<int>(block.size()), 6);
    block += "LYRICS200";
    return block;
}

QByteArray TID3v1::buildTag() const
{
    QByteArray tag(kTagSize, '\0');
    tag.replace(0, 3, "TAG");
    const auto put = [&](int offset, const QByteArray& bytes) { tag.replace(offset, bytes.size(), bytes); };
    put(3, fixedText(TrimRightCtl(Title()), 30));
    put(33, fixedText(TrimRightCtl(Artist()), 30));
    put(63, fixedText(TrimRightCtl(Album()), 30));
    put(93, fixedText(FYear, 4));
    put(97, fixedText(Comment(), 30));
    if (FTrack != 0) {
        tag[125] = '\0';
        tag[126] = static_cast<char>(FTrack);
    }
    tag[127] = static_cast<char>(FGenreID);
    return tag;
}

QByteArray TID3v1::BuildTrailer(bool withLyrics) const
{
    return (withLyrics ? buildLyrics() : QByteArray()) + buildTag();
}

std::optional<TID3v1::TrailerChange> TID3v1::plan(const QString& fileName, const QByteArray& trailer, bool tag,
                                                   std::int32_t lyricsSize) const
{
    TID3v1 old(FProfile);
    TrailerChange change;
    {
        TagFile file;
        if (!file.open(fileName) || !old.readTag(file, false))
            return std::nullopt;
        change.fileSize = file.size();
    }
    change.oldLength = old.TotalTagSize();
    change.trailer = trailer;
    change.tag = tag;
    change.lyricsSize = lyricsSize;
    return change;
}

std::optional<TID3v1::TrailerChange> TID3v1::PlanWrite(const QString& fileName) const
{
    if (FProfile == rpRecorder)
        return std::nullopt;
    const QByteArray lyrics = buildLyrics();
    return plan(fileName, lyrics + buildTag(), true,
                lyrics.isEmpty() ? 0 : static_cast<std::int32_t>(lyrics.size() - kTrailerSize));
}

std::optional<TID3v1::TrailerChange> TID3v1::PlanStrip(const QString& fileName, bool keepID3v1) const
{
    if (FProfile == rpRecorder)
        return std::nullopt;
    return plan(fileName, keepID3v1 ? buildTag() : QByteArray(), keepID3v1, 0);
}

void TID3v1::Applied(const TrailerChange& change)
{
    FExists = change.tag;
    FLyricsExists = change.lyricsSize > 0;
    FLyricsSize = change.lyricsSize;
}

bool TID3v1::apply(const QString& fileName, const TrailerChange& change)
{
    const std::int64_t keep = change.fileSize - change.oldLength;
    const bool done = (change.oldLength == 0 && change.trailer.isEmpty())
                      || (EnsureOwnerWritable(fileName)
                          && (change.oldLength == change.trailer.size() ? WriteInPlace(fileName, keep, change.trailer)
                                                                        : RewriteWithCopy(fileName, {}, 0, keep, change.trailer)));
    if (done)
        Applied(change);
    return done;
}

bool TID3v1::WriteTagFile(const QString& fileName)
{
    const std::optional<TrailerChange> change = PlanWrite(fileName);
    return change && apply(fileName, *change);
}

bool TID3v1::StripTagFile(const QString& fileName, bool keepID3v1)
{
    const std::optional<TrailerChange> change = PlanStrip(fileName, keepID3v1);
    return change && apply(fileName, *change);
}

} // namespace audiotags
