#include "audioeditor/formats/FormatEncoder.h"

#include <QIODevice>
#include <QtEndian>

#include <algorithm>
#include <unordered_map>

namespace audioeditor {

namespace {

constexpr std::int64_t kMaxChunk = 16 * 1024 * 1024;  // one label never needs more
// Far more markers than any view can show; a cue chunk's count beyond it is not believed.
constexpr std::int64_t kMaxCuePoints = std::int64_t(1) << 24;

void append32(QByteArray& b, std::uint32_t v)
{
    char c[4];
    qToLittleEndian(v, c);
    b.append(c, 4);
}

void appendChunk(QByteArray& b, const char* id, const QByteArray& body)
{
    b.append(id, 4);
    append32(b, std::uint32_t(body.size()));
    b.append(body);
    if (body.size() % 2)
        b.append('\0');
}

QByteArray zstring(const QString& text)
{
    QByteArray b = text.toUtf8();
    b.append('\0');
    return b;
}

std::uint32_t le32(const char* p) { return qFromLittleEndian<std::uint32_t>(p); }

QString textAt(const QByteArray& body, qsizetype from)
{
    if (from >= body.size())
        return {};
    const qsizetype end = body.indexOf('\0', from);
    return QString::fromUtf8(body.mid(from, end < 0 ? -1 : end - from));
}

} // namespace

QByteArray cueChunk(const std::vector<WavMarker>& markers)
{
    QByteArray body;
    append32(body, std::uint32_t(markers.size()));
    for (std::size_t i = 0; i < markers.size(); ++i) {
        const auto pos = std::uint32_t(markers[i].position);
        append32(body, std::uint32_t(i + 1));
        append32(body, pos);
        body.append("data", 4);
        append32(body, 0);
        append32(body, 0);
        append32(body, pos);
    }
    QByteArray b;
    appendChunk(b, "cue ", body);
    return b;
}

QByteArray adtlListChunk(const std::vector<WavMarker>& markers)
{
    QByteArray body("adtl", 4);
    qsizetype last = -1;  // where the last sub-chunk starts
    for (std::size_t i = 0; i < markers.size(); ++i) {
        const WavMarker& m = markers[i];
        QByteArray id;
        append32(id, std::uint32_t(i + 1));
        last = body.size();
        appendChunk(body, "labl", id + zstring(m.label));
        if (!m.note.isEmpty()) {
            last = body.size();
            appendChunk(body, "note", id + zstring(m.note));
        }
        if (m.length > 0 || !m.text.isEmpty()) {
            last = body.size();
            QByteArray ltxt = id;
            append32(ltxt, std::uint32_t(m.length));
            ltxt.append("rgn ", 4);
            ltxt.append(QByteArray(8, '\0'));  // country, language, dialect, code page
            if (!m.text.isEmpty())
                ltxt.append(zstring(m.text));
            appendChunk(body, "ltxt", ltxt);
        }
    }
    // libsndfile stores added chunks padded to four bytes and then misreads its own padding
    // as a sub-chunk; two more NULs at the end of the last text keep the list a multiple of four.
    if (body.size() % 4 != 0 && last >= 0) {
        const std::uint32_t size = le32(body.constData() + last + 4) + 2;
        char c[4];
        qToLittleEndian(size, c);
        body.replace(last + 4, 4, c, 4);
        body.append(QByteArray(2, '\0'));
    }
    QByteArray b;
    appendChunk(b, "LIST", body);
    return b;
}

namespace {

struct MarkerInfo {
    QString label, note, text;
    std::int64_t length = 0;
};

// A cue chunk's points (id, position), read a block at a time: a file may hold millions.
std::vector<std::pair<std::uint32_t, std::int64_t>> readCues(QIODevice& in, std::int64_t size)
{
    std::vector<std::pair<std::uint32_t, std::int64_t>> cues;
    const QByteArray head = in.read(4);
    if (head.size() != 4)
        return cues;
    const std::int64_t count = std::min({std::int64_t(le32(head.constData())), (size - 4) / 24, kMaxCuePoints});
    cues.reserve(std::size_t(count));
    constexpr std::int64_t kBlock = 4096;
    for (std::int64_t done = 0; done < count;) {
        const std::int64_t n = std::min(kBlock, count - done);
        const QByteArray block = in.read(n * 24);
        if (block.size() != n * 24)
            break;
        for (std::int64_t i = 0; i < n; ++i) {
            const char* p = block.constData() + i * 24;
            cues.emplace_back(le32(p), std::int64_t(le32(p + 20)));
        }
        done += n;
    }
    return cues;
}

// The labels, notes and region texts of an "adtl" list, one sub-chunk at a time.
void readLabels(QIODevice& in, std::int64_t size, std::unordered_map<std::uint32_t, MarkerInfo>& infos)
{
    if (size < 4 || in.read(4) != "adtl")
        return;
    std::int64_t at = 4;
    while (at + 8 <= size) {
        const QByteArray header = in.read(8);
        if (header.size() != 8)
            return;
        const QByteArray subId = header.left(4);
        const std::int64_t subSize = le32(header.constData() + 4);
        if (subSize < 4 || subSize > size - at - 8 || subSize > kMaxChunk)
            return;
        const QByteArray sb = in.read(subSize + (subSize % 2 && at + 8 + subSize < size ? 1 : 0)).left(subSize);
        if (sb.size() != subSize)
            return;
        at += 8 + subSize + (subSize % 2);
        if (subId != "labl" && subId != "note" && subId != "ltxt")
            continue;
        MarkerInfo& info = infos[le32(sb.constData())];
        if (subId == "labl")
            info.label = textAt(sb, 4);
        else if (subId == "note")
            info.note = textAt(sb, 4);
        else if (sb.size() >= 20) {
            info.length = le32(sb.constData() + 4);
            info.text = textAt(sb, 20);
        }
    }
}

} // namespace

std::vector<WavMarker> readWavMarkers(QIODevice& in)
{
    std::vector<WavMarker> result;
    if (!in.seek(0))
        return result;
    const QByteArray head = in.read(12);
    if (head.size() != 12 || !head.startsWith("RIFF") || head.mid(8, 4) != "WAVE")
        return result;
    const std::int64_t fileEnd = std::min<std::int64_t>(in.size(), 8 + std::int64_t(le32(head.constData() + 4)));
    std::vector<std::pair<std::uint32_t, std::int64_t>> cues;  // id, position
    std::unordered_map<std::uint32_t, MarkerInfo> infos;
    std::int64_t at = 12;
    while (at + 8 <= fileEnd) {
        if (!in.seek(at))
            break;
        const QByteArray header = in.read(8);
        if (header.size() != 8)
            break;
        const std::int64_t size = le32(header.constData() + 4);
        const QByteArray id = header.left(4);
        const std::int64_t bodyStart = at + 8;
        at = bodyStart + size + (size % 2);
        if (bodyStart + size > fileEnd)
            continue;
        if (id == "cue " && size >= 4)
            cues = readCues(in, size);
        else if (id == "LIST")
            readLabels(in, size, infos);
    }
    result.reserve(cues.size());
    for (const auto& [id, position] : cues) {
        WavMarker m;
        m.position = position;
        if (const auto it = infos.find(id); it != infos.end()) {
            m.label = it->second.label;
            m.note = it->second.note;
            m.text = it->second.text;
            m.length = it->second.length;
        }
        result.push_back(std::move(m));
    }
    return result;
}

} // namespace audioeditor
