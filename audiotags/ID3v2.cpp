#include "audiotags/ID3v2.h"

#include "audiotags/ID3v1.h"
#include "platform/gui/core/ByteView.h"
#include "platform/gui/core/Cp1252.h"

#include <zlib.h>

#include <array>
#include <optional>

namespace audiotags {

namespace {

constexpr std::array<const char*, ID3V2_FRAME_COUNT> kFrameV3 = {
    "TIT2", "TPE1", "TALB", "TRCK", "TYER", "TCON", "COMM", "TCOM", "TENC",
    "TCOP", "TLAN", "WXXX", "TDRC", "TOPE", "TIT1", "TOAL", "TSIZ"};
constexpr std::array<const char*, ID3V2_FRAME_COUNT> kFrameV2 = {
    "TT2", "TP1", "TAL", "TRK", "TYE", "TCO", "COM", "TCM", "TEN",
    "TCR", "TLA", "WXX", "TOR", "TOA", "TT1", "TOT", "TSI"};
constexpr int kCommentSlot = 6;
constexpr int kLinkSlot = 11;
constexpr std::int64_t kDefaultTagSize = 4096;
constexpr std::int64_t kMaxInflated = 16 << 20;

// ID3v2.2 frame IDs and their ID3v2.3 counterparts (same content unless converted below).
struct IdPair {
    const char* v2;
    const char* v3;
};
constexpr IdPair kV2ToV3[] = {
    {"BUF", "RBUF"}, {"CNT", "PCNT"}, {"COM", "COMM"}, {"CRA", "AENC"}, {"ETC", "ETCO"}, {"EQU", "EQUA"},
    {"GEO", "GEOB"}, {"IPL", "IPLS"}, {"MCI", "MCDI"}, {"MLL", "MLLT"}, {"PIC", "APIC"}, {"POP", "POPM"},
    {"REV", "RVRB"}, {"RVA", "RVAD"}, {"SLT", "SYLT"}, {"STC", "SYTC"}, {"TAL", "TALB"}, {"TBP", "TBPM"},
    {"TCM", "TCOM"}, {"TCO", "TCON"}, {"TCR", "TCOP"}, {"TDA", "TDAT"}, {"TDY", "TDLY"}, {"TEN", "TENC"},
    {"TFT", "TFLT"}, {"TIM", "TIME"}, {"TKE", "TKEY"}, {"TLA", "TLAN"}, {"TLE", "TLEN"}, {"TMT", "TMED"},
    {"TOA", "TOPE"}, {"TOF", "TOFN"}, {"TOL", "TOLY"}, {"TOR", "TORY"}, {"TOT", "TOAL"}, {"TP1", "TPE1"},
    {"TP2", "TPE2"}, {"TP3", "TPE3"}, {"TP4", "TPE4"}, {"TPA", "TPOS"}, {"TPB", "TPUB"}, {"TRC", "TSRC"},
    {"TRD", "TRDA"}, {"TRK", "TRCK"}, {"TSI", "TSIZ"}, {"TSS", "TSSE"}, {"TT1", "TIT1"}, {"TT2", "TIT2"},
    {"TT3", "TIT3"}, {"TXT", "TEXT"}, {"TXX", "TXXX"}, {"TYE", "TYER"}, {"UFI", "UFID"}, {"ULT", "USLT"},
    {"WAF", "WOAF"}, {"WAR", "WOAR"}, {"WAS", "WOAS"}, {"WCM", "WCOM"}, {"WCP", "WCOP"}, {"WPB", "WPUB"},
    {"WXX", "WXXX"}};

// ID3v2.4 frames that ID3v2.3 has no place for.
constexpr const char* kV4Only[] = {"TDEN", "TDRL", "TDTG", "TMOO", "TPRO", "TSST", "ASPI",
                                   "EQU2", "RVA2", "SEEK", "SIGN"};

bool validFrameId(const gui::ByteView& v, std::int64_t pos, int length)
{
    if (!v.has(pos, length))
        return false;
    const char first = v.data()[pos];
    if (first < 'A' || first > 'Z')
        return false;
    for (int i = 1; i < length; ++i) {
        const char c = v.data()[pos + i];
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}

std::optional<std::uint32_t> syncSafe(const gui::ByteView& v, std::int64_t pos)
{
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
        const std::optional<std::uint8_t> b = v.u8(pos + i);
        if (!b || (*b & 0x80))
            return std::nullopt;
        value = (value << 7) | *b;
    }
    return value;
}

std::optional<QByteArray> inflate(const QByteArray& input, std::int64_t expected)
{
    const std::int64_t limit = expected > 0 ? std::min(expected, kMaxInflated) : kMaxInflated;
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        return std::nullopt;
    QByteArray out;
    std::array<char, 16384> buffer{};
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.constData()));
    z.avail_in = static_cast<uInt>(input.size());
    int rc = Z_OK;
    while (rc == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(buffer.data());
        z.avail_out = static_cast<uInt>(buffer.size());
        rc = ::inflate(&z, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END)
            break;
        out.append(buffer.data(), static_cast<qsizetype>(buffer.size() - z.avail_out));
        if (out.size() > limit || (rc == Z_OK && z.avail_in == 0 && z.avail_out != 0))
            break;
    }
    inflateEnd(&z);
    if (rc != Z_STREAM_END || out.size() > limit)
        return std::nullopt;
    return out;
}

// --- text encodings ---------------------------------------------------------------------

int terminatorWidth(std::uint8_t encoding)
{
    return encoding == 1 || encoding == 2 ? 2 : 1;
}

// Offset of the terminator at or after from (even steps for 16-bit encodings), or -1.
qsizetype findTerminator(const QByteArray& bytes, qsizetype from, std::uint8_t encoding)
{
    if (terminatorWidth(encoding) == 1)
        return bytes.indexOf('\0', from);
    for (qsizetype i = from; i + 1 < bytes.size(); i += 2)
        if (bytes[i] == '\0' && bytes[i + 1] == '\0')
            return i;
    return -1;
}

QString decodeString(const QByteArray& bytes, std::uint8_t encoding)
{
    switch (encoding) {
    case 0:
        return gui::fromCp1252(bytes);
    case 1:
    case 2: {
        bool bigEndian = encoding == 2;
        qsizetype start = 0;
        if (bytes.size() >= 2) {
            const auto b0 = static_cast<std::uint8_t>(bytes[0]);
            const auto b1 = static_cast<std::uint8_t>(bytes[1]);
            if (b0 == 0xFF && b1 == 0xFE) {
                bigEndian = false;
                start = 2;
            } else if (b0 == 0xFE && b1 == 0xFF) {
                bigEndian = true;
                start = 2;
            }
        }
        QString out;
        for (qsizetype i = start; i + 1 < bytes.size(); i += 2) {
            const auto hi = static_cast<std::uint8_t>(bytes[bigEndian ? i : i + 1]);
            const auto lo = static_cast<std::uint8_t>(bytes[bigEndian ? i + 1 : i]);
            out.append(QChar(static_cast<char16_t>(hi << 8 | lo)));
        }
        return out;
    }
    case 3:
        return QString::fromUtf8(bytes);
    default:
        return {};
    }
}

// The strings of a content part, split at terminators.
QStringList decodeStrings(const QByteArray& bytes, std::uint8_t encoding)
{
    QStringList out;
    qsizetype pos = 0;
    while (pos < bytes.size()) {
        qsizetype end = findTerminator(bytes, pos, encoding);
        if (end < 0)
            end = bytes.size();
        out << decodeString(bytes.mid(pos, end - pos), encoding);
        pos = end + terminatorWidth(encoding);
    }
    return out;
}

// ISO-8859-1 and Windows-1252 give the same bytes only outside 0x80..0x9F and below 0x100.
bool singleByteAlike(const QString& text)
{
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u > 0xFF || (u >= 0x80 && u < 0xA0))
            return false;
    }
    return true;
}

QByteArray encodeString(const QString& text, std::uint8_t encoding, bool terminate)
{
    QByteArray out;
    if (encoding == 0) {
        out = text.toLatin1();
        if (terminate)
            out.append('\0');
    } else {
        out.append("\xFF\xFE", 2);
        for (QChar c : text) {
            out.append(static_cast<char>(c.unicode() & 0xFF));
            out.append(static_cast<char>(c.unicode() >> 8));
        }
        if (terminate)
            out.append("\0\0", 2);
    }
    return out;
}

std::uint8_t encodingFor(const QStringList& texts)
{
    for (const QString& t : texts)
        if (!singleByteAlike(t))
            return 1;
    return 0;
}

// --- ID3v2.3 form of frames read from other versions ----------------------------------

// Re-encodes a frame whose content uses UTF-16BE or UTF-8 (encodings ID3v2.3 lacks).
std::optional<QByteArray> reencodeFor23(const QByteArray& id, const QByteArray& content)
{
    static const QByteArrayList withEncoding = {"TXXX", "WXXX", "COMM", "USLT", "USER", "APIC", "GEOB",
                                                "IPLS", "SYLT", "COMR", "OWNE"};
    const bool encoded = (id.startsWith('T') && id != "TXXX") || withEncoding.contains(id);
    if (content.isEmpty() || !encoded)
        return content;  // no text encoding byte: the content is the same in both versions
    const auto enc = static_cast<std::uint8_t>(content[0]);
    if (enc <= 1)
        return content;
    if (enc > 3)
        return std::nullopt;
    const QByteArray rest = content.mid(1);
    // Splits off one terminated string from rest at pos.
    auto takeString = [&](qsizetype& pos) {
        qsizetype end = findTerminator(rest, pos, enc);
        if (end < 0)
            end = rest.size();
        const QString s = decodeString(rest.mid(pos, end - pos), enc);
        pos = std::min<qsizetype>(rest.size(), end + terminatorWidth(enc));
        return s;
    };
    auto takeLatin = [&](qsizetype& pos) {
        qsizetype end = rest.indexOf('\0', pos);
        if (end < 0)
            end = rest.size();
        const QByteArray s = rest.mid(pos, end - pos);
        pos = std::min<qsizetype>(rest.size(), end + 1);
        return s;
    };
    QByteArray out;
    if (id == "IPLS") {
        const QStringList parts = decodeStrings(rest, enc);
        const std::uint8_t e = encodingFor(parts);
        out.append(static_cast<char>(e));
        for (const QString& p : parts)
            out += encodeString(p, e, true);
        return out;
    }
    if (id.startsWith('T') && id != "TXXX") {
        const QStringList parts = decodeStrings(rest, enc);
        const QString joined = parts.join(QLatin1Char('/'));
        const std::uint8_t e = encodingFor({joined});
        out.append(static_cast<char>(e));
        out += encodeString(joined, e, false);
        return out;
    }
    qsizetype pos = 0;
    if (id == "TXXX" || id == "WXXX") {
        const QString desc = takeString(pos);
        if (id == "TXXX") {
            const QString value = decodeStrings(rest.mid(pos), enc).join(QLatin1Char('/'));
            const std::uint8_t e = encodingFor({desc, value});
            out.append(static_cast<char>(e));
            out += encodeString(desc, e, true) + encodeString(value, e, false);
        } else {
            const std::uint8_t e = encodingFor({desc});
            out.append(static_cast<char>(e));
            out += encodeString(desc, e, true) + rest.mid(pos);
        }
        return out;
    }
    if (id == "COMM" || id == "USLT" || id == "USER") {
        const QByteArray language = rest.left(3);
        pos = std::min<qsizetype>(3, rest.size());
        const QString desc = id == "USER" ? QString() : takeString(pos);
        const QString text = decodeString(rest.mid(pos), enc);
        const std::uint8_t e = encodingFor({desc, text});
        out.append(static_cast<char>(e));
        out += language.leftJustified(3, ' ');
        if (id != "USER")
            out += encodeString(desc, e, true);
        out += encodeString(text, e, false);
        return out;
    }
    if (id == "APIC") {
        const QByteArray mime = takeLatin(pos);
        const char type = pos < rest.size() ? rest[pos] : '\0';
        ++pos;
        const QString desc = takeString(pos);
        const std::uint8_t e = encodingFor({desc});
        out.append(static_cast<char>(e));
        out += mime + '\0' + type + encodeString(desc, e, true) + rest.mid(pos);
        return out;
    }
    if (id == "GEOB") {
        const QByteArray mime = takeLatin(pos);
        const QString fileName = takeString(pos);
        const QString desc = takeString(pos);
        const std::uint8_t e = encodingFor({fileName, desc});
        out.append(static_cast<char>(e));
        out += mime + '\0' + encodeString(fileName, e, true) + encodeString(desc, e, true) + rest.mid(pos);
        return out;
    }
    return std::nullopt;  // no ID3v2.3 form known for this frame in this encoding
}

QByteArray textFrame(std::uint8_t enc, const QString& text)
{
    QByteArray out(1, static_cast<char>(enc));
    return out + encodeString(text, enc, false);
}

bool descriptionEmpty(const QByteArray& content, qsizetype start)
{
    const auto enc = static_cast<std::uint8_t>(content[0]);
    QByteArray body = content.mid(start);
    if (terminatorWidth(enc) == 2 && (body.startsWith("\xFF\xFE") || body.startsWith("\xFE\xFF")))
        body.remove(0, 2);
    return body.isEmpty() || findTerminator(body, 0, enc) == 0;
}

// A frame as read: the content the fields see, and the ID3v2.3 frames that carry it over.
struct ReadFrame {
    QByteArray id;       // as in the tag
    QByteArray content;  // decoded content when readable
    bool readable = false;
    std::vector<TID3v2Frame> as23;
};

void convertV2Frame(ReadFrame& f)
{
    for (const IdPair& p : kV2ToV3) {
        if (f.id != p.v2)
            continue;
        QByteArray data = f.content;
        if (f.id == "PIC" && data.size() >= 5) {
            // PIC holds a three-letter image format where APIC holds a MIME type.
            const QByteArray format = data.mid(1, 3).toLower();
            const QByteArray mime = format == "jpg" ? QByteArray("image/jpeg") : "image/" + format;
            data = data.left(1) + mime + '\0' + data.mid(4);
        }
        f.as23.push_back({QByteArray(p.v3), 0, data});
        return;
    }
}

void convertV4Frame(ReadFrame& f, std::uint16_t flags)
{
    for (const char* id : kV4Only)
        if (f.id == id)
            return;
    // Status flags move one bit up in ID3v2.3; format flags are gone once the content is decoded.
    const std::uint16_t status = static_cast<std::uint16_t>(((flags >> 8) & 0x70) << 9);
    if (f.id == "TDRC") {
        // The year goes out as TYER through the fields; date and time as TDAT and TIME.
        const QString when = id3v2::DecodeFrameText(f.content);
        if (when.size() >= 10 && when[4] == QLatin1Char('-') && when[7] == QLatin1Char('-'))
            f.as23.push_back({"TDAT", status, textFrame(0, when.mid(8, 2) + when.mid(5, 2))});
        if (when.size() >= 16 && when[10] == QLatin1Char('T'))
            f.as23.push_back({"TIME", status, textFrame(0, when.mid(11, 2) + when.mid(14, 2))});
        return;
    }
    QByteArray id = f.id;
    QByteArray content = f.content;
    if (id == "TDOR") {
        id = "TORY";
        content = textFrame(0, id3v2::DecodeFrameText(f.content).left(4));
    } else if (id == "TIPL" || id == "TMCL") {
        id = "IPLS";
    }
    const std::optional<QByteArray> data = reencodeFor23(id, content);
    if (data)
        f.as23.push_back({id, status, *data});
}

} // namespace

// --- public helpers -------------------------------------------------------------------

std::int64_t ID3v2TagSize(const QByteArray& header, std::int64_t fileSize)
{
    const gui::ByteView v(header);
    const std::optional<std::uint32_t> body = syncSafe(v, 6);
    if (!v.startsWith(0, "ID3", 3) || !body)
        return 0;
    std::int64_t size = std::int64_t{*body} + 10;
    if (v.u8or(5) & 0x10)
        size += 10;
    return size > fileSize ? 0 : size;
}

namespace id3v2 {

QString DecodeFrameText(const QByteArray& content)
{
    if (content.isEmpty())
        return {};
    const auto enc = static_cast<std::uint8_t>(content[0]);
    const QByteArray rest = content.mid(1);
    const qsizetype end = findTerminator(rest, 0, enc);
    return TrimCtl(decodeString(end < 0 ? rest : rest.left(end), enc));
}

QString ParseFrameGenre(const QString& text)
{
    // "((..." escapes a text that starts with "(".
    if (text.startsWith(QLatin1String("((")))
        return text.mid(1);
    // A refinement after the references is the genre's own text: "(17)Rock and Roll".
    const qsizetype close = text.lastIndexOf(QLatin1Char(')'));
    const QString refinement = close < 0 ? text : text.mid(close + 1);
    bool number = false;
    const int plain = refinement.toInt(&number);
    if (!refinement.isEmpty() && !number)
        return refinement;
    if (number)  // "17", as ID3v2.4 writes a reference
        return GenreName(plain).isEmpty() ? refinement : GenreName(plain);
    // Only references: the first one's name, "(17)(78)" = Rock.
    const qsizetype end = text.indexOf(QLatin1Char(')'));
    const QString reference = text.startsWith(QLatin1Char('(')) && end > 1 ? text.mid(1, end - 1) : QString();
    if (reference == QLatin1String("RX"))
        return QStringLiteral("Remix");
    if (reference == QLatin1String("CR"))
        return QStringLiteral("Cover");
    const int id = reference.toInt(&number);
    return number ? GenreName(id) : QString();
}

QString ParseCommentFrame(const QByteArray& content, bool withLanguage)
{
    if (content.isEmpty())
        return {};
    const auto enc = static_cast<std::uint8_t>(content[0]);
    const qsizetype start = withLanguage ? 4 : 1;
    if (content.size() < start)
        return {};
    const QByteArray body = content.mid(start);
    const qsizetype term = findTerminator(body, 0, enc);
    qsizetype textStart = 0;
    if (term >= 0)
        textStart = term + terminatorWidth(enc);
    else if (terminatorWidth(enc) == 2)
        textStart = 1;
    const QByteArray text = body.mid(textStart);
    if (!withLanguage)  // a URL is ISO-8859-1 whatever the encoding byte says
        return DecodeFrameText(QByteArray(1, '\0') + text);
    return DecodeFrameText(QByteArray(1, static_cast<char>(enc)) + text);
}

QByteArray Unsynchronise(const QByteArray& bytes)
{
    QByteArray out;
    out.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        out.append(bytes[i]);
        if (static_cast<std::uint8_t>(bytes[i]) == 0xFF &&
            (i + 1 == bytes.size() || static_cast<std::uint8_t>(bytes[i + 1]) >= 0xE0 || bytes[i + 1] == '\0'))
            out.append('\0');
    }
    return out;
}

QByteArray Deunsynchronise(const QByteArray& bytes)
{
    QByteArray out;
    out.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        out.append(bytes[i]);
        if (static_cast<std::uint8_t>(bytes[i]) == 0xFF && i + 1 < bytes.size() && bytes[i + 1] == '\0')
            ++i;
    }
    return out;
}

} // namespace id3v2

// --- reading ------------------------------------------------------------------------------

void TID3v2::ResetData()
{
    *this = TID3v2(FProfile);
}

bool TID3v2::LoadTagFile(const QString& fileName)
{
    TagFile file;
    if (!file.open(fileName)) {
        ResetData();
        return false;
    }
    return LoadTagFile(file);
}

bool TID3v2::LoadTagFile(TagFile& file)
{
    ResetData();
    const std::optional<QByteArray> header = file.readAt(0, 10);
    if (!header)
        return false;
    if (!header->startsWith("ID3"))
        return true;
    FExists = true;
    FVersionID = static_cast<std::uint8_t>(header->at(3));
    FSize = ID3v2TagSize(*header, file.size());
    if (FVersionID < 2 || FVersionID > 4 || FSize == 0)
        return true;
    const auto flags = static_cast<std::uint8_t>(header->at(5));
    const std::int64_t footer = FVersionID == 4 && (flags & 0x10) ? 10 : 0;
    const std::optional<QByteArray> body = file.readAt(10, FSize - 10 - footer);
    if (!body)
        return true;  // the walk ends at a read error, keeping what was taken (nothing yet)
    parseBody(*body, flags);
    return true;
}

namespace {

// Where the first frame starts: after the extended header when there is one; -1 when that
// header runs past the body.
std::int64_t firstFramePos(const gui::ByteView& v, std::uint8_t version, std::uint8_t flags)
{
    if (version < 3 || !(flags & 0x40))
        return 0;
    const std::int64_t pos = version == 3 ? 4 + std::int64_t{v.u32be(0).value_or(0)} : syncSafe(v, 0).value_or(0);
    return pos < 4 || pos > v.size() ? -1 : pos;
}

// An ID3v2.3 frame's data after its flags: grouping dropped, compressed content inflated.
// False when the frame is too short for what its flags announce.
bool readFrameV23(ReadFrame& f, QByteArray data, std::uint16_t frameFlags)
{
    const bool compressed = frameFlags & 0x0080;
    const bool encrypted = frameFlags & 0x0040;
    const bool grouped = frameFlags & 0x0020;
    const qsizetype extra = (compressed ? 4 : 0) + (encrypted ? 1 : 0);
    if (data.size() < extra + (grouped ? 1 : 0))
        return false;
    if (grouped)
        data.remove(extra, 1);
    std::uint16_t flags23 = frameFlags & 0xE0E0 & ~0x0020;
    if (compressed && !encrypted) {
        const std::optional<QByteArray> plainData = inflate(data.mid(4), gui::ByteView(data).u32be(0).value_or(0));
        if (plainData) {
            f.content = *plainData;
            f.readable = true;
            data = *plainData;
            flags23 &= ~0x0080;
        }
    } else if (!encrypted) {
        f.content = data;
        f.readable = true;
    }
    f.as23.push_back({f.id, flags23, data});
    return true;
}

// An ID3v2.4 frame's data after its flags: unsynchronised, inflated and converted; an
// encrypted one is carried over as ID3v2.3 unread. False when the frame is not taken.
bool readFrameV24(ReadFrame& f, QByteArray data, std::uint16_t frameFlags, bool tagUnsync)
{
    const bool grouped = frameFlags & 0x0040;
    const bool compressed = frameFlags & 0x0008;
    const bool encrypted = frameFlags & 0x0004;
    const bool unsync = (frameFlags & 0x0002) || tagUnsync;
    const bool hasLength = frameFlags & 0x0001;
    const qsizetype extra = (grouped ? 1 : 0) + (encrypted ? 1 : 0) + (hasLength ? 4 : 0);
    if (data.size() < extra)
        return false;
    const char method = encrypted ? data[grouped ? 1 : 0] : '\0';
    const std::int64_t dataLength = hasLength ? syncSafe(gui::ByteView(data), extra - 4).value_or(0) : 0;
    data.remove(0, extra);
    if (unsync)
        data = id3v2::Deunsynchronise(data);
    if (encrypted) {
        // ID3v2.3 keeps the decompressed size ahead of the method byte.
        const std::uint16_t status = static_cast<std::uint16_t>(((frameFlags >> 8) & 0x70) << 9);
        if (!compressed)
            f.as23.push_back({f.id, static_cast<std::uint16_t>(status | 0x0040), method + data});
        else if (dataLength > 0)
            f.as23.push_back({f.id, static_cast<std::uint16_t>(status | 0x00C0),
                              gui::ByteWriter().u32be(static_cast<std::uint32_t>(dataLength)).data() + method + data});
        return true;
    }
    if (compressed) {
        const std::optional<QByteArray> plainData = inflate(data, dataLength);
        if (!plainData)
            return false;
        data = *plainData;
    }
    f.content = data;
    f.readable = true;
    convertV4Frame(f, frameFlags);
    return true;
}

// The frames from pos on, up to the first that is no frame or is cut by the tag's end.
std::vector<ReadFrame> readFrames(const gui::ByteView& v, std::uint8_t version, std::int64_t pos, bool tagUnsync)
{
    const int headerSize = version == 2 ? 6 : 10;
    const int idLength = version == 2 ? 3 : 4;
    const std::int64_t end = v.size();

    // Where a frame of size n starting at pos ends well: at the end, in padding or at a frame.
    const auto landsWell = [&](std::int64_t framePos, std::int64_t n) {
        const std::int64_t next = framePos + headerSize + n;
        if (next == end)
            return true;
        if (next > end)
            return false;
        return v.u8or(next) == 0 || validFrameId(v, next, idLength);
    };

    std::vector<ReadFrame> frames;
    while (validFrameId(v, pos, idLength) && v.has(pos, headerSize)) {
        ReadFrame f;
        f.id = v.bytes(pos, idLength);
        std::int64_t size = 0;
        std::uint16_t frameFlags = 0;
        if (version == 2) {
            size = *v.u24be(pos + 3);
        } else {
            const std::int64_t plain = *v.u32be(pos + 4);
            size = plain;
            if (version == 4) {
                const std::optional<std::uint32_t> safe = syncSafe(v, pos + 4);
                if (safe && (landsWell(pos, *safe) || !landsWell(pos, plain)))
                    size = *safe;
            }
            frameFlags = *v.u16be(pos + 8);
        }
        if (!v.has(pos + headerSize, size))
            break;  // a frame cut by the tag's end is not taken
        QByteArray data = v.bytes(pos + headerSize, size);
        pos += headerSize + size;

        bool taken = true;
        if (version == 2) {
            f.content = data;
            f.readable = true;
            convertV2Frame(f);
        } else if (version == 3) {
            taken = readFrameV23(f, std::move(data), frameFlags);
        } else {
            taken = readFrameV24(f, std::move(data), frameFlags, tagUnsync);
        }
        if (taken)
            frames.push_back(std::move(f));
    }
    return frames;
}

// The frames offered to the field slots: the content each slot takes, and which of several
// comment and link frames was chosen.
struct SlotChoice {
    std::array<QByteArray, ID3V2_FRAME_COUNT> frameText;
    int chosenComment = -1, chosenLink = -1;
    std::vector<int> slotOf;  // per frame, -1 when no slot has its ID
};

SlotChoice chooseSlots(const std::vector<ReadFrame>& frames, std::uint8_t version, int slotCount)
{
    SlotChoice choice;
    choice.slotOf.assign(frames.size(), -1);
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const ReadFrame& f = frames[i];
        for (int s = 0; s < slotCount; ++s) {
            const char* id = version == 2 ? kFrameV2[static_cast<std::size_t>(s)] : kFrameV3[static_cast<std::size_t>(s)];
            if (f.id == id)
                choice.slotOf[i] = s;
        }
        const int s = choice.slotOf[i];
        if (s < 0 || !f.readable || f.content.isEmpty() || static_cast<std::uint8_t>(f.content[0]) > 3)
            continue;
        if (s == kCommentSlot || s == kLinkSlot) {
            // Of several, the one without a description wins, else the first.
            int& chosen = s == kCommentSlot ? choice.chosenComment : choice.chosenLink;
            const int start = s == kCommentSlot ? 4 : 1;
            if (chosen < 0 || (descriptionEmpty(f.content, start) &&
                               !descriptionEmpty(frames[static_cast<std::size_t>(chosen)].content, start)))
                chosen = static_cast<int>(i);
        } else {
            choice.frameText[static_cast<std::size_t>(s)] = f.content;
        }
    }
    return choice;
}

} // namespace

void TID3v2::parseBody(const QByteArray& rawBody, std::uint8_t flags)
{
    const bool tagUnsync = flags & 0x80;
    if (FVersionID == 2 && (flags & 0x40))
        return;  // ID3v2.2 compression has no defined method
    const QByteArray body = tagUnsync && FVersionID < 4 ? id3v2::Deunsynchronise(rawBody) : rawBody;
    const gui::ByteView v(body);
    const std::int64_t first = firstFramePos(v, FVersionID, flags);
    if (first < 0)
        return;
    const std::vector<ReadFrame> frames = readFrames(v, FVersionID, first, tagUnsync);

    // Offer the frames to the slots; what the writer does not make from the fields is kept.
    SlotChoice choice = chooseSlots(frames, FVersionID, FProfile == rpRecorder ? ID3V2_FRAME_COUNT - 1 : ID3V2_FRAME_COUNT);
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const int s = choice.slotOf[i];
        const bool fromFields = s >= 0 && s <= kLinkSlot && frames[i].readable &&
                                (s != kCommentSlot || static_cast<int>(i) == choice.chosenComment) &&
                                (s != kLinkSlot || static_cast<int>(i) == choice.chosenLink);
        if (fromFields)
            continue;
        for (const TID3v2Frame& f : frames[i].as23)
            FOtherFrames.push_back(f);
    }
    const auto rememberChosen = [&](int index, bool withLanguage, Chosen& chosen) {
        if (index < 0)
            return;
        const QByteArray& c = frames[static_cast<std::size_t>(index)].content;
        chosen.found = true;
        chosen.encoding = static_cast<std::uint8_t>(c[0]);
        const qsizetype start = withLanguage ? 4 : 1;
        if (withLanguage)
            chosen.language = c.mid(1, 3);
        const QByteArray body = c.mid(start);
        const qsizetype term = findTerminator(body, 0, chosen.encoding);
        chosen.description = term < 0 ? QByteArray() : body.left(term);
        choice.frameText[static_cast<std::size_t>(withLanguage ? kCommentSlot : kLinkSlot)] = c;
    };
    rememberChosen(choice.chosenComment, true, FCommentFrame);
    rememberChosen(choice.chosenLink, false, FLinkFrame);
    setFields(choice.frameText);
}

void TID3v2::setFields(const std::array<QByteArray, ID3V2_FRAME_COUNT>& frameText)
{
    const auto text = [&](int slot) { return id3v2::DecodeFrameText(frameText[static_cast<std::size_t>(slot)]); };
    FTitle = text(0);
    if (FTitle.isEmpty())
        FTitle = text(14);
    FArtist = text(1);
    if (FArtist.isEmpty() && FProfile == rpRecorder)
        FArtist = text(13);
    FAlbum = text(2);
    if (FAlbum.isEmpty())
        FAlbum = text(15);
    FTrackString = text(3);
    FTrack = static_cast<std::uint16_t>(ParseLeadingNumber(FTrackString));
    FYear = text(4);
    if (FYear.isEmpty())
        FYear = text(12).left(4);
    FGenreStored = text(5);
    FGenre = id3v2::ParseFrameGenre(FGenreStored);
    FGenreParsed = FGenre;
    FComment = id3v2::ParseCommentFrame(frameText[kCommentSlot], true);
    FComposer = text(7);
    FEncoder = text(8);
    FCopyright = text(9);
    FLanguage = text(10);
    FLink = id3v2::ParseCommentFrame(frameText[kLinkSlot], false);
    if (FProfile == rpEditor) {
        FSizeText = text(16);
        FOrigArtist = text(13);
    }
}

// --- writing ------------------------------------------------------------------------------

QByteArray TID3v2::buildFrames() const
{
    gui::ByteWriter w;
    const auto frame = [&](const QByteArray& id, std::uint16_t flags, const QByteArray& data) {
        w.bytes(id).u32be(static_cast<std::uint32_t>(data.size())).u16be(flags).bytes(data);
    };
    const auto text = [&](int slot, const QString& value) {
        if (value.isEmpty())
            return;
        frame(kFrameV3[static_cast<std::size_t>(slot)], 0, textFrame(encodingFor({value}), value));
    };
    QString track;
    if (FTrack != 0)
        track = FTrackString.contains(QLatin1Char('/')) && ParseLeadingNumber(FTrackString) == FTrack
                    ? FTrackString
                    : QString::number(FTrack);
    text(0, FTitle);
    text(1, FArtist);
    text(2, FAlbum);
    text(3, track);
    text(4, FYear);
    const QString genre = !FGenreStored.isEmpty() && FGenre == FGenreParsed ? FGenreStored : FGenre;
    text(5, genre);
    if (!FComment.isEmpty()) {
        const QByteArray language = FCommentFrame.found ? FCommentFrame.language : QByteArray("eng");
        const QString desc = FCommentFrame.found ? decodeString(FCommentFrame.description, FCommentFrame.encoding)
                                                 : QString();
        const std::uint8_t e = encodingFor({desc, FComment});
        frame("COMM", 0, QByteArray(1, static_cast<char>(e)) + language.leftJustified(3, ' ', true) +
                             encodeString(desc, e, true) + encodeString(FComment, e, false));
    }
    text(7, FComposer);
    text(8, FEncoder);
    text(9, FCopyright);
    text(10, FLanguage);
    if (!FLink.isEmpty()) {
        const QString desc =
            FLinkFrame.found ? decodeString(FLinkFrame.description, FLinkFrame.encoding) : QString();
        const std::uint8_t e = encodingFor({desc});
        frame("WXXX", 0, QByteArray(1, static_cast<char>(e)) + encodeString(desc, e, true) + gui::toCp1252(FLink));
    }
    const QStringList written = [&] {
        QStringList ids;
        const std::array<QString, 11> values = {FTitle, FArtist, FAlbum, track, FYear, genre,
                                                QString(), FComposer, FEncoder, FCopyright, FLanguage};
        for (std::size_t s = 0; s < values.size(); ++s)
            if (!values[s].isEmpty())
                ids << QString::fromLatin1(kFrameV3[s]);
        return ids;
    }();
    for (const TID3v2Frame& f : FOtherFrames) {
        // A text frame of the table that could not be read gives way to the field's new value.
        if (written.contains(QString::fromLatin1(f.ID)))
            continue;
        frame(f.ID, f.Flags, f.Data);
    }
    return w.take();
}

QByteArray TID3v2::BuildTag(std::int64_t paddedSize) const
{
    const QByteArray frames = buildFrames();
    const std::int64_t needed = 10 + frames.size();
    const std::int64_t total = std::max(needed, paddedSize);
    const auto body = static_cast<std::uint32_t>(total - 10);
    gui::ByteWriter w;
    w.bytes("ID3", 3).u8(3).u8(0).u8(0);
    w.u8((body >> 21) & 0x7F).u8((body >> 14) & 0x7F).u8((body >> 7) & 0x7F).u8(body & 0x7F);
    w.bytes(frames).zeros(static_cast<qsizetype>(total - needed));
    return w.take();
}

namespace {

// The size of the tag at the start of fileName: 0 for none, nothing when it cannot be read or trusted.
std::optional<std::int64_t> tagSizeAtStart(const QString& fileName)
{
    TagFile file;
    if (!file.open(fileName))
        return std::nullopt;
    const std::optional<QByteArray> header = file.readUpTo(0, 10);
    if (!header)
        return std::nullopt;
    if (!header->startsWith("ID3"))
        return 0;
    const std::int64_t size = ID3v2TagSize(*header, file.size());
    if (size == 0)
        return std::nullopt;  // a header whose size cannot be trusted is never written over
    return size;
}

} // namespace

std::optional<TID3v2::HeadChange> TID3v2::PlanWrite(const QString& fileName) const
{
    if (FProfile == rpRecorder)
        return std::nullopt;
    const std::optional<std::int64_t> oldSize = tagSizeAtStart(fileName);
    if (!oldSize)
        return std::nullopt;
    const std::int64_t needed = BuildTag(0).size();
    if (needed - 10 >= (std::int64_t{1} << 28))
        return std::nullopt;
    HeadChange change;
    change.oldSize = *oldSize;
    change.inPlace = !(*oldSize == 0 || *oldSize < needed || *oldSize > kDefaultTagSize);
    change.head = BuildTag(change.inPlace ? *oldSize : kDefaultTagSize);
    return change;
}

std::optional<TID3v2::HeadChange> TID3v2::PlanStrip(const QString& fileName) const
{
    if (FProfile == rpRecorder)
        return std::nullopt;
    const std::optional<std::int64_t> oldSize = tagSizeAtStart(fileName);
    if (!oldSize || *oldSize == 0)
        return std::nullopt;
    HeadChange change;
    change.oldSize = *oldSize;
    return change;
}

void TID3v2::Applied(const HeadChange& change)
{
    FExists = !change.head.isEmpty();
    FVersionID = FExists ? 3 : FVersionID;
    FSize = change.head.size();
}

bool TID3v2::WriteTagFile(const QString& fileName)
{
    const std::optional<HeadChange> change = PlanWrite(fileName);
    if (!change || !EnsureOwnerWritable(fileName))
        return false;
    const bool ok = change->inPlace ? WriteInPlace(fileName, 0, change->head)
                                    : RewriteWithCopy(fileName, change->head, change->oldSize, -1, {});
    if (ok)
        Applied(*change);
    return ok;
}

bool TID3v2::StripTagFile(const QString& fileName)
{
    const std::optional<HeadChange> change = PlanStrip(fileName);
    if (!change || !EnsureOwnerWritable(fileName) || !RewriteWithCopy(fileName, {}, change->oldSize, -1, {}))
        return false;
    Applied(*change);
    return true;
}

} // namespace audiotags
