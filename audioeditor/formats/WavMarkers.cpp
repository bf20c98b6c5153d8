#include "audioeditor/formats/WavMarkers.h"

#include "platform/riff/Riff.h"

#include <QIODevice>
#include <QtEndian>

#include <algorithm>
#include <unordered_map>

namespace audioeditor {

namespace {

constexpr std::int64_t kMaxChunk = 16 * 1024 * 1024;  // one label never needs more
// Far more markers than any view can show; a cue chunk's count beyond it is not believed.
constexpr std::int64_t kMaxCuePoints = std::int64_t(1) << 24;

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

QByteArray cueChunk(const std::vector<Marker>& markers)
{
    gui::ByteWriter body;
    body.u32le(std::uint32_t(markers.size()));
    for (std::size_t i = 0; i < markers.size(); ++i) {
        const auto pos = std::uint32_t(markers[i].position);
        body.u32le(std::uint32_t(i + 1)).u32le(pos).bytes("data", 4).u32le(0).u32le(0).u32le(pos);
    }
    return riff::chunk("cue ", body.data());
}

QByteArray adtlListChunk(const std::vector<Marker>& markers)
{
    QByteArray body("adtl", 4);
    qsizetype last = -1;  // where the last sub-chunk starts
    for (std::size_t i = 0; i < markers.size(); ++i) {
        const Marker& m = markers[i];
        const QByteArray id = gui::ByteWriter().u32le(std::uint32_t(i + 1)).take();
        last = body.size();
        body += riff::chunk("labl", id + zstring(m.label));
        if (!m.note.isEmpty()) {
            last = body.size();
            body += riff::chunk("note", id + zstring(m.note));
        }
        if (m.length > 0 || !m.text.isEmpty()) {
            last = body.size();
            gui::ByteWriter ltxt;
            ltxt.bytes(id).u32le(std::uint32_t(m.length)).bytes("rgn ", 4);
            ltxt.zeros(8);  // country, language, dialect, code page
            if (!m.text.isEmpty())
                ltxt.bytes(zstring(m.text));
            body += riff::chunk("ltxt", ltxt.data());
        }
    }
    // libsndfile stores added chunks padded to four bytes and then misreads its own padding
    // as a sub-chunk; two more NULs at the end of the last text keep the list a multiple of four.
    if (body.size() % 4 != 0 && last >= 0) {
        const std::uint32_t size = std::uint32_t(riff::chunkAt(gui::ByteView(body), last)->size + 2);
        body.replace(last + 4, 4, gui::ByteWriter().u32le(size).data());
        body.append(QByteArray(2, '\0'));
    }
    return riff::chunk("LIST", body);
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

// The labels, notes and region texts of an "adtl" list (the device at its body), one
// sub-chunk at a time.
void readLabels(QIODevice& in, const riff::Chunk& list, std::unordered_map<std::uint32_t, MarkerInfo>& infos)
{
    if (list.size < 4 || in.read(4) != "adtl")
        return;
    const std::int64_t end = list.body() + list.size;
    riff::ChunkReader subs(in, list.body() + 4, end);
    while (const std::optional<riff::Chunk> sub = subs.next()) {
        if (sub->size < 4 || sub->body() + sub->size > end || sub->size > kMaxChunk)
            return;
        const QByteArray sb = in.read(sub->size);
        if (sb.size() != sub->size)
            return;
        if (!sub->is("labl") && !sub->is("note") && !sub->is("ltxt"))
            continue;
        MarkerInfo& info = infos[le32(sb.constData())];
        if (sub->is("labl"))
            info.label = textAt(sb, 4);
        else if (sub->is("note"))
            info.note = textAt(sb, 4);
        else if (sb.size() >= 20) {
            info.length = le32(sb.constData() + 4);
            info.text = textAt(sb, 20);
        }
    }
}

} // namespace

std::vector<Marker> readWavMarkers(QIODevice& in)
{
    std::vector<Marker> result;
    if (!in.seek(0))
        return result;
    const QByteArray headBytes = in.read(riff::kFormHeaderSize);
    const gui::ByteView head(headBytes);
    if (!riff::isWave(head))
        return result;
    const std::int64_t fileEnd = riff::formEnd(head, in.size());
    std::vector<std::pair<std::uint32_t, std::int64_t>> cues;  // id, position
    std::unordered_map<std::uint32_t, MarkerInfo> infos;
    riff::ChunkReader chunks(in, riff::kFormHeaderSize, fileEnd);
    while (const std::optional<riff::Chunk> c = chunks.next()) {
        if (c->body() + c->size > fileEnd)
            continue;
        if (c->is("cue ") && c->size >= 4)
            cues = readCues(in, c->size);
        else if (c->is("LIST"))
            readLabels(in, *c, infos);
    }
    result.reserve(cues.size());
    for (const auto& [id, position] : cues) {
        Marker m;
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
