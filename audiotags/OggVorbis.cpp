#include "audiotags/OggVorbis.h"

#include "audiotags/ID3v2.h"

#include "platform/gui/core/ByteView.h"
#include "platform/gui/core/FileIO.h"

#include <QFile>

#include <array>
#include <cmath>
#include <optional>
#include <vector>

namespace audiotags {

const std::array<const char*, 3> VORBIS_MODE = {"Unknown", "Mono", "Stereo"};

namespace {

constexpr std::array<const char*, 10> kVorbisField = {"",     "TITLE", "ARTIST",  "ALBUM",     "TRACKNUMBER",
                                                      "DATE", "GENRE", "COMMENT", "PERFORMER", "DESCRIPTION"};
constexpr std::int64_t kMaxPageSize = 27 + 255 + 255 * 255;
constexpr int kMaxHeaderPages = 1024;  // header packets of up to about 64 MB (cover art included)

std::array<std::uint32_t, 256> makeCrcTable()
{
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t r = i << 24;
        for (int k = 0; k < 8; ++k)
            r = (r & 0x80000000u) ? (r << 1) ^ 0x04C11DB7u : r << 1;
        table[i] = r;
    }
    return table;
}

struct Page {
    std::int64_t offset = 0;
    std::uint8_t version = 0;
    std::uint8_t flags = 0;
    std::int64_t granule = 0;
    std::uint32_t serial = 0;
    std::uint32_t sequence = 0;
    QByteArray lacing;
    std::int64_t bodySize = 0;
    std::int64_t headerSize() const { return 27 + lacing.size(); }
    std::int64_t end() const { return offset + headerSize() + bodySize; }
};

std::optional<Page> parsePageHeader(const gui::ByteView& v, std::int64_t at)
{
    if (!v.startsWith(at, "OggS", 4) || !v.has(at, 27))
        return std::nullopt;
    Page p;
    p.offset = at;
    p.version = *v.u8(at + 4);
    p.flags = *v.u8(at + 5);
    p.granule = static_cast<std::int64_t>(*v.u64le(at + 6));
    p.serial = *v.u32le(at + 14);
    p.sequence = *v.u32le(at + 18);
    const int segments = *v.u8(at + 26);
    if (!v.has(at + 27, segments))
        return std::nullopt;
    p.lacing = v.bytes(at + 27, segments);
    for (char c : p.lacing)
        p.bodySize += static_cast<std::uint8_t>(c);
    return p;
}

std::optional<Page> readPage(TagFile& file, std::int64_t at)
{
    const std::optional<QByteArray> head = file.readAt(at, 27);
    if (!head)
        return std::nullopt;
    const int segments = static_cast<std::uint8_t>(head->at(26));
    const std::optional<QByteArray> lacing = file.readAt(at + 27, segments);
    if (!lacing)
        return std::nullopt;
    std::optional<Page> p = parsePageHeader(gui::ByteView(*head + *lacing), 0);
    if (!p || p->offset + at + p->headerSize() + p->bodySize > file.size())
        return std::nullopt;
    p->offset = at;
    return p;
}

QByteArray pageBytes(const Page& p, const QByteArray& body)
{
    gui::ByteWriter w;
    w.bytes("OggS", 4).u8(p.version).u8(p.flags).u64le(static_cast<std::uint64_t>(p.granule)).u32le(p.serial);
    w.u32le(p.sequence).u32le(0).u8(static_cast<std::uint8_t>(p.lacing.size())).bytes(p.lacing).bytes(body);
    QByteArray bytes = w.take();
    const std::uint32_t crc = ogg::PageChecksum(bytes);
    for (int i = 0; i < 4; ++i)
        bytes[22 + i] = static_cast<char>((crc >> (8 * i)) & 0xFF);
    return bytes;
}

// The three Vorbis header packets and the pages they occupy.
struct Headers {
    Page first;
    QByteArray identification;
    QByteArray comment;
    QByteArray setup;
    std::vector<Page> pages;  // the pages after the first that hold the comment and setup packets
    bool complete = false;    // both packets were read to their end
    bool clean = false;       // nothing else shares those pages: they can be rewritten alone
};

std::optional<Headers> readHeaders(TagFile& file, std::int64_t start)
{
    Headers h;
    const std::optional<Page> first = readPage(file, start);
    if (!first)
        return std::nullopt;
    h.first = *first;
    const std::optional<QByteArray> firstBody = file.readAt(first->offset + first->headerSize(), first->bodySize);
    if (!firstBody)
        return std::nullopt;

    // Packets are cut out of the pages' segments; a lacing value below 255 ends one.
    int packet = 0;
    QByteArray current;
    bool clean = true;
    const auto feed = [&](const Page& page, const QByteArray& body) {
        std::int64_t pos = 0;
        for (int i = 0; i < page.lacing.size(); ++i) {
            const int n = static_cast<std::uint8_t>(page.lacing[i]);
            if (packet >= 3) {
                clean = false;  // audio data shares a header page
                return;
            }
            current += body.mid(pos, n);
            pos += n;
            if (n < 255) {
                (packet == 0 ? h.identification : packet == 1 ? h.comment : h.setup) = current;
                current.clear();
                ++packet;
                if (packet == 1 && i + 1 < page.lacing.size())
                    clean = false;  // the comment does not start a page of its own
            }
        }
    };
    feed(*first, *firstBody);
    if (packet == 0)
        return std::nullopt;  // the identification packet stands alone on the first page
    std::int64_t at = first->end();
    for (int n = 0; packet < 3 && n < kMaxHeaderPages; ++n) {
        const std::optional<Page> page = readPage(file, at);
        if (!page)
            break;
        at = page->end();
        if (page->serial != first->serial) {
            clean = false;
            continue;
        }
        const std::optional<QByteArray> body = file.readAt(page->offset + page->headerSize(), page->bodySize);
        if (!body)
            break;
        h.pages.push_back(*page);
        feed(*page, *body);
    }
    h.complete = packet >= 3;
    h.clean = clean && h.complete;
    return h;
}

std::int64_t searchSamples(TagFile& file, std::int64_t audioStart, std::uint32_t serial)
{
    const std::int64_t start = std::max(audioStart, file.size() - kMaxPageSize - 27);
    const std::optional<QByteArray> tail = file.readUpTo(start, file.size() - start);
    if (!tail)
        return 0;
    const gui::ByteView v(*tail);
    for (std::int64_t pos = v.size() - 27; pos >= 0; --pos) {
        const std::optional<Page> p = parsePageHeader(v, pos);
        if (!p || p->serial != serial || p->granule == -1 || !v.has(pos, p->headerSize() + p->bodySize))
            continue;
        QByteArray bytes = v.bytes(pos, p->headerSize() + p->bodySize);
        const std::uint32_t stored = *gui::ByteView(bytes).u32le(22);
        bytes.replace(22, 4, QByteArray(4, '\0'));
        if (ogg::PageChecksum(bytes) == stored)
            return p->granule;
    }
    return 0;
}

} // namespace

namespace ogg {

std::uint32_t PageChecksum(const QByteArray& page)
{
    static const std::array<std::uint32_t, 256> table = makeCrcTable();
    std::uint32_t crc = 0;
    for (char c : page)
        crc = (crc << 8) ^ table[((crc >> 24) ^ static_cast<std::uint8_t>(c)) & 0xFF];
    return crc;
}

QByteArray Lacing(std::int64_t packetLength)
{
    QByteArray out(static_cast<qsizetype>(packetLength / 255), '\xFF');
    out.append(static_cast<char>(packetLength % 255));
    return out;
}

} // namespace ogg

void TOggVorbis::resetData()
{
    *this = TOggVorbis(FProfile);
}

QString TOggVorbis::ChannelModeName() const
{
    return FChannels < VORBIS_MODE.size() ? QString::fromLatin1(VORBIS_MODE[FChannels]) : QString();
}

bool TOggVorbis::LoadStreamFile(const QString& fileName)
{
    resetData();
    TagFile file;
    if (!file.open(fileName))
        return false;
    const std::optional<QByteArray> head = file.readUpTo(0, 10);
    if (!head)
        return false;
    const std::int64_t id3v2Size = ID3v2TagSize(*head, file.size());
    const std::optional<Headers> h = readHeaders(file, id3v2Size);
    if (!h)
        return false;
    const gui::ByteView id(h->identification);
    if (!id.startsWith(0, "\x01vorbis", 7) || !id.has(0, 30))
        return false;

    FFileSize = file.size();
    FID3v2Size = id3v2Size;
    FChannels = *id.u8(11);
    const std::uint32_t rate = *id.u32le(12);
    FSampleRate = static_cast<std::int32_t>(std::min<std::uint32_t>(rate, INT32_MAX));
    const auto nominal = static_cast<std::int32_t>(*id.u32le(20));
    FBitRateNominal = RoundToWord(nominal / 1000.0);
    FStreamVersion = h->first.version;
    FSerialNumber = h->first.serial;
    FSamples = searchSamples(file, id3v2Size, h->first.serial);

    // Comments: lengths and counts are bounded by the packet.
    const gui::ByteView c(h->comment);
    if (!c.startsWith(0, "\x03vorbis", 7))
        return true;
    std::int64_t pos = 7;
    const std::optional<std::uint32_t> vendorLength = c.u32le(pos);
    if (!vendorLength || !c.has(pos + 4, *vendorLength))
        return true;
    FVendorBytes = c.bytes(pos + 4, *vendorLength);
    FVendor = TrimCtl(QString::fromUtf8(FVendorBytes));
    pos += 4 + *vendorLength;
    std::int64_t count = c.u32le(pos).value_or(0);
    pos += 4;
    count = std::min<std::int64_t>(count, (c.size() - pos) / 4);
    std::array<std::optional<QString>, 10> values;
    QStringList extras;
    for (std::int64_t i = 0; i < count; ++i) {
        const std::optional<std::uint32_t> length = c.u32le(pos);
        if (!length || !c.has(pos + 4, *length))
            break;
        const QByteArray raw = c.bytes(pos + 4, *length);
        pos += 4 + *length;
        const qsizetype eq = raw.indexOf('=');
        const QByteArray name = eq < 0 ? QByteArray() : raw.left(eq).toUpper();
        int slot = -1;
        for (std::size_t s = 1; s < kVorbisField.size(); ++s)
            if (name == kVorbisField[s])
                slot = static_cast<int>(s);
        // The first of a known name fills its field; whatever else there is stays as it was.
        if (slot > 0 && !values[static_cast<std::size_t>(slot)])
            values[static_cast<std::size_t>(slot)] = TrimCtl(QString::fromUtf8(raw.mid(eq + 1)));
        else
            extras << QString::fromUtf8(raw);
    }
    FPacketTail = c.from(pos).toByteArray();
    const auto slot = [&](int s) { return values[static_cast<std::size_t>(s)].value_or(QString()); };
    FTitle = slot(1);
    FArtist = slot(2);
    FPerformer = slot(8);
    if (FArtist.isEmpty() && !FPerformer.isEmpty()) {
        FArtist = FPerformer;
        FArtistFromPerformer = true;
    }
    FAlbum = slot(3);
    FTrackText = slot(4);
    FTrack = static_cast<std::uint16_t>(ParseLeadingNumber(FTrackText) & 0xFF);
    FDate = slot(5);
    FGenre = slot(6);
    FComment = slot(7);
    FDescription = slot(9);
    if (FComment.isEmpty() && !FDescription.isEmpty()) {
        FComment = FDescription;
        FCommentFromDescription = true;
    }
    FExtraTags = extras.join(QChar(0));
    return true;
}

double TOggVorbis::Duration() const
{
    if (FSamples > 0 && FSampleRate > 0)
        return static_cast<double>(FSamples) / FSampleRate;
    if (FBitRateNominal > 0 && FChannels > 0)
        return static_cast<double>(FFileSize - FID3v2Size) / FBitRateNominal / 125;
    return 0;
}

std::uint16_t TOggVorbis::BitRate() const
{
    const double d = Duration();
    return d > 0 ? RoundToWord((FFileSize - FID3v2Size) / d / 125) : 0;
}

bool TOggVorbis::IsValidStream() const
{
    return (FChannels == 1 || FChannels == 2) && FSampleRate > 0 && Duration() > 0.1 && BitRate() != 0;
}

QByteArray TOggVorbis::BuildCommentPacket() const
{
    QList<QByteArray> comments;
    const auto add = [&](const char* name, const QString& value) {
        const QString v = TrimCtl(value);
        if (!v.isEmpty())
            comments << QByteArray(name) + '=' + v.toUtf8();
    };
    add("TITLE", FTitle);
    add("ARTIST", FArtist);
    add("ALBUM", FAlbum);
    if (FTrack != 0)
        add("TRACKNUMBER", !FTrackText.isEmpty() && (ParseLeadingNumber(FTrackText) & 0xFF) == FTrack
                               ? FTrackText
                               : QString::number(FTrack));
    add("DATE", FDate);
    add("GENRE", FGenre);
    add("COMMENT", FComment);
    if (!FArtistFromPerformer)
        add("PERFORMER", FPerformer);
    if (!FCommentFromDescription)
        add("DESCRIPTION", FDescription);
    for (const QString& extra : FExtraTags.split(QChar(0), Qt::SkipEmptyParts))
        comments << extra.toUtf8();

    gui::ByteWriter w;
    w.bytes("\x03vorbis", 7).u32le(static_cast<std::uint32_t>(FVendorBytes.size())).bytes(FVendorBytes);
    w.u32le(static_cast<std::uint32_t>(comments.size()));
    for (const QByteArray& c : comments)
        w.u32le(static_cast<std::uint32_t>(c.size())).bytes(c);
    w.bytes(FPacketTail.isEmpty() ? QByteArray(1, '\x01') : FPacketTail);
    return w.take();
}

bool TOggVorbis::WriteCommentFile(const QString& fileName)
{
    if (FProfile == rpRecorder)
        return false;
    TagFile file;
    if (!file.open(fileName))
        return false;
    const std::optional<QByteArray> head = file.readUpTo(0, 10);
    if (!head)
        return false;
    const std::int64_t start = ID3v2TagSize(*head, file.size());
    const std::optional<Headers> h = readHeaders(file, start);
    // Only a file whose comment header starts the second page, alone with the setup header
    // in its pages, is rewritten.
    if (!h || !h->clean || h->pages.empty() || !h->comment.startsWith("\x03vorbis"))
        return false;
    TOggVorbis fresh(FProfile);
    if (!fresh.LoadStreamFile(fileName) || fresh.FVendorBytes.isNull())
        return false;
    TOggVorbis writer = *this;
    writer.FVendorBytes = fresh.FVendorBytes;
    writer.FPacketTail = fresh.FPacketTail;
    const QByteArray comment = writer.BuildCommentPacket();

    // The second page rewritten alone while both packets fit it, else the header packets
    // are laid out on as many pages as they need.
    std::vector<QByteArray> newPages;
    const Page& second = h->pages.front();
    const QByteArray lacing = ogg::Lacing(comment.size()) + ogg::Lacing(h->setup.size());
    if (h->pages.size() == 1 && lacing.size() <= 255) {
        Page p = second;
        p.lacing = lacing;
        newPages.push_back(pageBytes(p, comment + h->setup));
    } else {
        std::uint32_t sequence = second.sequence;
        Page p = second;
        p.flags = 0;
        QByteArray pageLacing, body;
        bool startsInPacket = false;  // the page continues a packet of the page before
        bool packetEnded = false;
        const auto flush = [&] {
            p.lacing = pageLacing;
            p.sequence = sequence++;
            p.flags = startsInPacket ? 0x01 : 0x00;
            p.granule = packetEnded ? 0 : -1;
            newPages.push_back(pageBytes(p, body));
            pageLacing.clear();
            body.clear();
            packetEnded = false;
        };
        for (const QByteArray* packet : {&comment, &h->setup}) {
            const QByteArray l = ogg::Lacing(packet->size());
            std::int64_t pos = 0;
            for (char v : l) {
                if (pageLacing.size() == 255)
                    flush();
                if (pageLacing.isEmpty())
                    startsInPacket = pos > 0;
                const int n = static_cast<std::uint8_t>(v);
                pageLacing.append(v);
                body += packet->mid(pos, n);
                pos += n;
                if (n < 255)
                    packetEnded = true;
            }
        }
        if (!pageLacing.isEmpty())
            flush();
    }
    const std::int64_t delta = static_cast<std::int64_t>(newPages.size()) - static_cast<std::int64_t>(h->pages.size());
    const std::int64_t restStart = h->pages.back().end();
    const std::uint32_t serial = h->first.serial;
    if (!EnsureOwnerWritable(fileName))
        return false;

    QFile source;
    if (!gui::openRegularFile(source, fileName))
        return false;
    const gui::Result<void> result = gui::rewriteFileAtomically(fileName, [&](QIODevice& out) -> QString {
        const QString failed = QStringLiteral("write failed");
        if (!gui::writeAll(out, source.read(second.offset)))
            return failed;
        for (const QByteArray& page : newPages)
            if (!gui::writeAll(out, page))
                return failed;
        std::int64_t at = restStart;
        // Later pages keep their bytes unless the page count changed: then their numbers move.
        while (delta != 0 && at < file.size()) {
            const std::optional<Page> p = readPage(file, at);
            if (!p)
                break;
            const std::optional<QByteArray> bytes = file.readAt(at, p->headerSize() + p->bodySize);
            if (!bytes)
                return QStringLiteral("read failed");
            QByteArray page = *bytes;
            if (p->serial == serial) {
                Page moved = *p;
                moved.sequence = static_cast<std::uint32_t>(p->sequence + delta);
                page = pageBytes(moved, bytes->mid(p->headerSize()));
            }
            if (!gui::writeAll(out, page))
                return failed;
            at = p->end();
        }
        if (!source.seek(at))
            return QStringLiteral("seek failed");
        while (!source.atEnd()) {
            const QByteArray chunk = source.read(1 << 20);
            if (chunk.isEmpty() || !gui::writeAll(out, chunk))
                return failed;
        }
        return {};
    });
    if (!result.ok())
        return false;
    *this = writer;
    return LoadStreamFile(fileName);
}

} // namespace audiotags
